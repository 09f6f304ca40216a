// The page around the game: the options from the address, the player's data folder in the browser's storage, one
// tab at a time on it, the back gesture, and the offline copy.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const noteBox = document.getElementById('note');
  const said = new Set();
  // Each note is shown once a visit, however often its cause repeats.
  const say = (text) => {
    if (said.has(text)) return;
    said.add(text);
    noteBox.textContent = [...said].join(' ');
    noteBox.style.display = 'block';
  };

  // Page options carry the command line's names: ?autoplay&seed=7&games=1&no-intro&trace.
  const valued = ['seed', 'games', 'max-seconds', 'render-scale'];
  const flags = ['no-intro', 'use-items', 'verbose', 'stats'];
  // The data folder is the game's usual one below XDG_DATA_HOME (set before main), kept in IndexedDB; its log stays
  // in memory, below the home folder, so writing a line costs the storage nothing.
  const args = [];
  for (const [key, value] of params) {
    if (key === 'autoplay') args.push(value === '' ? '--autoplay' : `--autoplay=${value}`);
    else if (key === 'trace') args.push('--trace', '/trace.jsonl');
    else if (valued.includes(key)) args.push(`--${key}`, value);
    else if (flags.includes(key)) args.push(`--${key}`);
  }
  const step = Number(params.get('step') ?? 0);

  const storageRefused = () =>
    say('This browser does not store the game here, so progress lasts only while the page is open.');
  const Module = (window.Module = {
    canvas,
    pebbleBacks: 0,
    pebbleStep: Number.isInteger(step) && step > 0 && step <= 64 ? step : 0,
    pebbleStored: 0,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [mountData],
    onRuntimeInitialized: () => oneTabAtATime(start),
  });

  // The data folder lives in IndexedDB; the game reads and writes it in memory, and every change is written back.
  function mountData() {
    const FS = Module.FS;
    Module.ENV.XDG_DATA_HOME = '/data';
    FS.mkdir('/data');
    FS.mkdir('/data/pebbleton');
    FS.mount(FS.filesystems.IDBFS, {}, '/data/pebbleton');
    Module.addRunDependency('data');
    FS.syncfs(true, (err) => {
      if (err) storageRefused();
      Module.removeRunDependency('data');
    });
    let soon = false;
    const changed = (path) => {
      if (!path.startsWith('/data/') || soon) return;
      soon = true;
      setTimeout(() => {
        soon = false;
        Module.pebblePersist();
      }, 0);
    };
    // Every change of a file goes through one of these (the record's atomic replacement is a rename).
    const watch = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function watched(...call) {
        const result = original.apply(this, call);
        changed(String(pathOf(call) ?? ''));
        return result;
      };
    };
    watch('write', (call) => call[0] && call[0].path);
    watch('rename', (call) => call[1]);
    watch('unlink', (call) => call[0]);
    watch('truncate', (call) => call[0]);
    watch('ftruncate', () => '/data/');
  }

  let syncing = false;
  let again = false;
  Module.pebblePersist = () => {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) storageRefused();
      else Module.pebbleStored++;
      if (Module._pebble_web_stored) Module._pebble_web_stored(err ? 0 : 1);
      if (again) {
        again = false;
        Module.pebblePersist();
      }
    });
  };

  // A second tab on the same record is told, as a second copy on a data folder is, and does not start.
  function oneTabAtATime(run) {
    if (!navigator.locks) return run();
    navigator.locks.request('pebbleton-data', { ifAvailable: true }, (lock) => {
      if (!lock) {
        document.getElementById('loading').style.display = 'none';
        say('Pebbleton 3D is already open in another tab of this browser. Close it there to play here.');
        window.pebbleSecondCopy = true;
        return undefined;
      }
      run();
      return new Promise(() => {});  // held while this page lives
    });
  }

  function start() {
    // The back gesture pops a state of our own and comes back as the back key. Browsers skip a state pushed without
    // a gesture when going back, so it is pushed again at the next touch, click or key after each back.
    let trapped = false;
    const trap = () => {
      if (trapped) return;
      trapped = true;
      history.pushState({ pebbleton: true }, '');
    };
    for (const type of ['touchend', 'mouseup', 'keyup']) addEventListener(type, trap, true);
    addEventListener('popstate', () => {
      trapped = false;
      Module.pebbleBacks++;
    });
    Module.onFirstFrame = () => {
      window.pebbleFirstFrameAt = performance.now();
      document.getElementById('loading').style.display = 'none';
    };
    Module.onGameEnded = (code) => {
      window.pebbleEnded = code;
      say(code === 0 ? 'Thanks for playing. Reload the page to play again.' : 'The game stopped with an error.');
    };
    canvas.focus();
    Module.callMain(args);
  }

  // The page's trace, for tests and for anyone curious: ?trace, then pebbleTrace() in the console.
  window.pebbleTrace = () => {
    try {
      return Module.FS.readFile('/trace.jsonl', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  };

  // Where a person would touch, in the page's pixels: a button by its object's name, or the leaf of that index.
  window.pebbleLocate = (name, leaf = -1) => {
    if (!Module._pebble_web_locate) return null;
    const out = Module._malloc(8);
    try {
      const bytes = Module.lengthBytesUTF8(name) + 1;
      const text = Module._malloc(bytes);
      Module.stringToUTF8(name, text, bytes);
      const found = Module._pebble_web_locate(text, leaf, out);
      Module._free(text);
      if (!found) return null;
      const x = Module.HEAPF32[out >> 2], y = Module.HEAPF32[(out >> 2) + 1];
      const box = canvas.getBoundingClientRect();
      return { x: box.left + (x * box.width) / canvas.width, y: box.top + box.height - (y * box.height) / canvas.height };
    } finally {
      Module._free(out);
    }
  };

  // The program and the pack load through the offline copy's worker, which keeps them as they pass: on a first
  // visit the page waits for it a moment (it keeps only the page itself before it takes over).
  const offline = () => {
    if (!('serviceWorker' in navigator) || params.has('no-offline')) return Promise.resolve();
    const worker = navigator.serviceWorker;
    return worker.register('sw.js').then(() => {
      if (worker.controller) return undefined;
      return new Promise((resolve) => {
        worker.addEventListener('controllerchange', resolve, { once: true });
        setTimeout(resolve, 3000);
      });
    }, () => {});
  };
  const load = (src) =>
    new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(src));
      document.body.appendChild(script);
    });
  offline()
    .then(() => load('pack.js'))
    .then(() => load('pebbleton.js'))
    .catch(() => say('The game could not be loaded. Check the connection and reload the page.'));
})();
