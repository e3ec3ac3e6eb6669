// window.roadhaul: what the page's tests read (WebMain.cpp). Rectangles are in CSS pixels of the page.
mergeInto(LibraryManager.library, {
  roadhaul_publish_page_api: function() {
    const api = window.roadhaul = window.roadhaul || {};
    api.ready = false;
    api.scene = () => UTF8ToString(_roadhaul_scene());
    api.widgetRect = (name) => {
      const bytes = lengthBytesUTF8(name) + 1;
      const text = _malloc(bytes);
      stringToUTF8(name, text, bytes);
      const at = _roadhaul_widget_rect(text);
      _free(text);
      if (!at) return null;
      const f = HEAPF32.subarray(at >> 2, (at >> 2) + 4);
      const canvas = document.getElementById('canvas');
      const box = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
      return {x: box.left + f[0], y: box.top + f[1], width: f[2], height: f[3]};
    };
    // {pedals: [{control, x, y, width, height}], held: {forward, back, steer}} or null when hidden
    api.pedals = () => {
      const count = _malloc(4);
      const at = _roadhaul_pedals(count);
      const n = HEAP32[count >> 2];
      _free(count);
      if (!at) return null;
      const f = HEAPF32.subarray(at >> 2, (at >> 2) + n * 5 + 3);
      const names = ['forward', 'back', 'steerLeft', 'steerRight', 'handbrake'];
      const canvas = document.getElementById('canvas');
      const box = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
      const pedals = [];
      for (let i = 0; i < n; ++i) {
        const p = f.subarray(i * 5, i * 5 + 5);
        pedals.push({control: names[p[0]], x: box.left + p[1], y: box.top + p[2], width: p[3], height: p[4]});
      }
      return {pedals, held: {forward: f[n * 5], back: f[n * 5 + 1], steer: f[n * 5 + 2]}};
    };
  },
  roadhaul_mark_ready: function() {
    window.roadhaul.ready = true;
    if (Module.onGameReady) Module.onGameReady();
  },
});
