// The page's side of the web backend and of the page's program, linked in with --js-library: the back gesture
// (the page counts them), the Web Audio output, the wake lock, and what the page is told (the first frame, a
// storage write wanted now, the run's end) or asked (the stepped clock).
mergeInto(LibraryManager.library, {
  pebble_web_take_backs: function () {
    const n = Module.pebbleBacks | 0;
    Module.pebbleBacks = 0;
    return n;
  },

  pebble_web_audio_open: function (pBuffer, pFrames, pRate) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    let ctx;
    try {
      ctx = new Context({ sampleRate: pRate, latencyHint: 'interactive' });
    } catch (e) {
      return;
    }
    // A script processor runs on this thread, where the mixer is: the page has no threads to share it with.
    const node = ctx.createScriptProcessor(pFrames, 0, 2);
    node.onaudioprocess = (ev) => {
      const out = ev.outputBuffer;
      const n = Math.min(out.length, pFrames);
      _pebble_web_mix(n);
      const mixed = HEAPF32.subarray(pBuffer >> 2, (pBuffer >> 2) + 2 * n);
      const left = out.getChannelData(0);
      const right = out.getChannelData(1);
      for (let i = 0; i < n; i++) {
        left[i] = mixed[2 * i];
        right[i] = mixed[2 * i + 1];
      }
    };
    node.connect(ctx.destination);
    Module.pebbleAudio = ctx;
    // Browsers let sound start only inside a gesture; every one tries until it runs.
    const start = () => {
      if (ctx.state !== 'running' && !document.hidden) ctx.resume();
    };
    for (const type of ['touchend', 'mousedown', 'keydown', 'pointerup']) {
      document.addEventListener(type, start, true);
    }
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) ctx.suspend();
      else if (Module.pebbleAudioStarted) ctx.resume();
    });
    ctx.onstatechange = () => {
      if (ctx.state === 'running') Module.pebbleAudioStarted = true;
    };
  },

  pebble_web_audio_running: function () {
    return Module.pebbleAudio && Module.pebbleAudio.state === 'running' ? 1 : 0;
  },

  pebble_web_keep_awake: function (pOn) {
    if (!navigator.wakeLock) return;
    if (pOn && !Module.pebbleWakeLock) {
      navigator.wakeLock.request('screen').then((lock) => { Module.pebbleWakeLock = lock; }, () => {});
    } else if (!pOn && Module.pebbleWakeLock) {
      Module.pebbleWakeLock.release();
      Module.pebbleWakeLock = null;
    }
  },

  pebble_web_open_url: function (pAddress) {
    // No opener: the game's page cannot be reached from the one it opens.
    window.open(UTF8ToString(pAddress), '_blank', 'noopener,noreferrer');
  },

  pebble_web_step: function () {
    return Module.pebbleStep | 0;
  },

  pebble_web_first_frame: function () {
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  pebble_web_persist: function () {
    if (Module.pebblePersist) Module.pebblePersist();
  },

  pebble_web_ended: function (pExitCode) {
    if (Module.onGameEnded) Module.onGameEnded(pExitCode);
  },
});
