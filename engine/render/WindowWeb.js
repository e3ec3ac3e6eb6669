// The page's side of the browser window (WindowWeb.cpp). The page's fullscreen is the whole
// document's, so the canvas keeps filling what it is shown in.
mergeInto(LibraryManager.library, {
  roadhaul_set_fullscreen: function(on) {
    const d = document;
    const el = d.documentElement;
    const now = d.fullscreenElement || d.webkitFullscreenElement;
    try {
      let p = null;
      if (on && !now) p = el.requestFullscreen ? el.requestFullscreen() : el.webkitRequestFullscreen();
      else if (!on && now) p = d.exitFullscreen ? d.exitFullscreen() : d.webkitExitFullscreen();
      if (p && p.catch) p.catch(() => {});
    } catch (e) {
      // outside a gesture the browser says no: the next press asks again
    }
  },
  roadhaul_is_fullscreen: function() {
    return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0;
  },
});
