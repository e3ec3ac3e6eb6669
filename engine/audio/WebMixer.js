// The browser keeps sound suspended until a gesture: each of these resumes OpenAL's contexts.
mergeInto(LibraryManager.library, {
  roadhaul_resume_sound_on_gesture: function() {
    const resume = () => {
      if (typeof AL === 'undefined' || !AL.contexts) return;
      for (const id in AL.contexts) {
        const c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state !== 'running') c.audioCtx.resume().catch(() => {});
      }
    };
    for (const type of ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerdown'])
      window.addEventListener(type, resume, {capture: true, passive: true});
  },
});
