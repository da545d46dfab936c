// The page around the game: reads the saves back from IndexedDB before the first frame, writes them back
// within a second of each commit and at once when the page is hidden, takes the screen on the first tap,
// starts the sound there too, and shows the game's one clear error when it cannot start.
'use strict';

(function () {
  // How long a commit may stay only in memory before it is copied to IndexedDB, in milliseconds.
  const SAVE_BOUND_MS = 1000;
  // Commits close together are copied once: the first waits this long for the rest.
  const SAVE_GATHER_MS = 100;
  const SAVES = '/save';

  const page = {
    firstFrameMs: null,
    savesKept: true,
    saveLatencies: [],
    flushes: 0,  // the game's commits on hiding
    syncs: [],  // why each copy to IndexedDB began: 'commit', 'hidden', 'queued', 'finished'

    printed: [],
    errors: [],
    running: false,
    finished: false,
    state: () => null,  // the game's state (scene, soldier, stored values), once it runs
    exitCode: null,
  };
  window.sidearmPage = page;

  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');

  function showNotice(text) {
    notice.textContent = text;
    notice.classList.add('shown');
    setTimeout(() => notice.classList.remove('shown'), 6000);
  }

  function fail(text) {
    document.getElementById('error-text').textContent = text;
    document.body.classList.add('failed');
  }

  // Options the page takes from its address, as the desktop game takes them from its command line:
  // index.html?scene=b2&mute. An input script is fetched first (?input=URL), as --input reads a file.
  const allowed = new Set(['headless', 'scene', 'frame-time', 'seed', 'seconds', 'frames', 'profile', 'show-fps', 'mute',
    'ad-delay', 'ad-show', 'ad-fail-load', 'ad-fail-show', 'dump']);
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const [key, value] of query) {
    if (!allowed.has(key)) continue;
    args.push('--' + key);
    if (value !== '') args.push(value);
  }
  const inputUrl = query.get('input');
  if (inputUrl) args.push('--input', '/input.json');

  // ---- Saves ----
  let syncing = false, again = false, timer = null, dirtySince = null;

  function sync(why) {
    if (!page.savesKept) return;
    page.syncs.push(why);
    if (timer !== null) { clearTimeout(timer); timer = null; }
    if (syncing) { again = true; return; }
    syncing = true;
    const since = dirtySince;
    dirtySince = null;
    fs().syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.warn('saves: writing to IndexedDB failed (' + why + '): ' + err);
      } else if (since !== null) {
        page.saveLatencies.push(performance.now() - since);
      }
      if (again) { again = false; sync('queued'); }
    });
  }

  // Called by the game after a commit that wrote something.
  function storeChanged() {
    if (dirtySince === null) dirtySince = performance.now();
    if (timer === null && !syncing) timer = setTimeout(() => sync('commit'), Math.min(SAVE_GATHER_MS, SAVE_BOUND_MS));
    else if (syncing) again = true;
  }

  // The game's own commit on hiding (registered from C++ as a function pointer and its context).
  let flushGame = null;
  function hidden() {
    if (flushGame) {
      flushGame();
      ++page.flushes;
    }
    sync('hidden');
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') hidden(); });
  window.addEventListener('pagehide', hidden);

  // The runtime's file system: exported on Module, or the script's own global.
  function fs() { return Module.FS || window.FS; }

  function mountSaves() {
    const FS = fs();
    FS.mkdir(SAVES);
    let blocked = false;
    try {
      if (!window.indexedDB) blocked = true;
    } catch (e) {
      blocked = true;  // some private modes throw on the very name
    }
    if (blocked) {
      savesLost();
      return;
    }
    FS.mount(Module.IDBFS || window.IDBFS, {}, SAVES);
    Module.addRunDependency('saves');
    FS.syncfs(true, (err) => {
      if (err) savesLost();
      Module.removeRunDependency('saves');
    });
  }

  function savesLost() {
    page.savesKept = false;
    console.warn('saves: IndexedDB is not available; progress will not be kept');
    showNotice('This browser does not let the game keep your progress (private mode?): it will be lost when you leave.');
  }

  function fetchInput() {
    Module.addRunDependency('input');
    fetch(inputUrl).then((r) => {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then((data) => {
      fs().writeFile('/input.json', new Uint8Array(data));
      Module.removeRunDependency('input');
    }).catch((e) => {
      fail('The input ' + inputUrl + ' cannot be read: ' + e.message);
      console.error('input ' + inputUrl + ': ' + e.message);
    });
  }

  // ---- The first tap: the whole screen, landscape, sound ----
  let tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
    const standalone = window.matchMedia('(display-mode: standalone)').matches ||
      window.matchMedia('(display-mode: fullscreen)').matches;
    const el = document.documentElement;
    if (!standalone && !document.fullscreenElement && el.requestFullscreen && matchMedia('(pointer: coarse)').matches) {
      el.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(() => {});  // not allowed here (a desktop, an embedded view): the page plays as it is
    }
  }
  for (const type of ['touchend', 'pointerup', 'keydown']) window.addEventListener(type, firstTap, { capture: true });

  // ---- The notch: the safe area in screen pixels, for the HUD ----
  function insets() {
    const s = getComputedStyle(document.getElementById('safe-area'));
    const r = window.devicePixelRatio || 1;
    const px = (v) => Math.round((parseFloat(v) || 0) * r);
    return [px(s.paddingLeft), px(s.paddingBottom), px(s.paddingRight), px(s.paddingTop)];
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountSaves].concat(inputUrl ? [fetchInput] : []),
    print: (text) => {
      page.printed.push(text);
      console.log(text);
    },
    printErr: (text) => {
      page.printed.push(text);
      // The game's own errors start "error:"; the rest of its stderr is its warnings and notes.
      if (/^error\b/.test(text)) {
        page.errors.push(text);
        console.error(text);
      } else {
        console.warn(text);
      }
    },
    setStatus: (text) => {
      if (text) document.getElementById('loading-text').textContent = text.replace(/\(\d+\/\d+\)/, '').trim() || 'Loading…';
    },
    onAbort: (what) => fail('The game stopped: ' + what),
    // After main: it handed the run to the page's frames (started), or it ended before the first frame, on
    // bad content or usage, whose error it has printed.
    postRun: [() => { if (!page.running && !page.finished) Module.sidearm.finished(-1); }],
    // Called by the game (src/platform/web/WebPage.cpp).
    sidearm: {
      started: () => {
        page.running = true;
        document.body.classList.add('running');
      },
      firstFrame: () => {
        // From the start of the page's navigation, as a player waits.
        if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
      },
      storeChanged: storeChanged,
      onHide: (flush) => { flushGame = flush; },
      insets: insets,
      onState: (fn) => { page.state = fn; },
      frameFigures: (frames, mean, p95) => { page.frames = { frames, meanMs: mean, p95Ms: p95 }; },
      finished: (code) => {
        page.finished = true;
        page.exitCode = code;
        sync('finished');
        if (code !== 0) fail(page.errors.length ? page.errors.join('\n') : 'The game stopped (' + code + ').');
        else document.body.classList.add('ended');
      },
    },
  };

  // Installable and playable offline: the service worker keeps the game once it has been here.
  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !query.has('no-worker')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch((e) => console.warn('offline copy: ' + e.message));
    });
  }
})();
