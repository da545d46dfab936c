// The web game in a real browser: Debian's chromium, headless, on the built site served from 127.0.0.1.
// Plays it as a phone would (touches at a pixel ratio of 3), checks what it draws, saves and keeps, and
// writes the figures of the run to a report beside the screenshots.
//
//   node tests/web/smoke.mjs SITE-FOLDER ARTEFACTS-FOLDER [NATIVE-SIDEARM]
//
// With the native game given, it also runs the same recorded runs natively (headless) to compare the
// world's frame time and the determinism of the state.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Browser } from './browser.mjs';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [site, artefacts, native] = process.argv.slice(2).map((p) => resolve(p));
if (!site || !artefacts) {
  console.error('usage: node tests/web/smoke.mjs SITE-FOLDER ARTEFACTS-FOLDER [NATIVE-SIDEARM]');
  process.exit(2);
}
const fixtures = resolve(here, '..', 'fixtures', 'levels');
mkdirSync(artefacts, { recursive: true });

// ---- The site, as a static host serves it; /fixtures/ holds the recorded runs ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json' };
const server = createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  let root = site, path = decodeURIComponent(url.pathname);
  if (path.startsWith('/fixtures/')) { root = fixtures; path = path.slice('/fixtures'.length); }
  if (path === '/') path = '/index.html';
  const file = normalize(join(root, path));
  if (!file.startsWith(root) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  // A page that profiles is cross-origin isolated, for the browser's fine clock (without it, timings come
  // in steps of 0.1 ms, too coarse for the phases of a frame). The game needs no isolation itself.
  if (url.searchParams.has('profile')) {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
  }
  res.writeHead(200, headers);
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = 'http://127.0.0.1:' + server.address().port;

// ---- Checks, collected rather than thrown, so one report shows every fault ----
const results = [];
const report = { figures: {} };
function check(name, ok, detail = '') {
  results.push({ name, ok: !!ok, detail });
  console.log((ok ? 'ok   ' : 'FAIL ') + name + (detail ? ': ' + detail : ''));
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A colour close to another, per channel.
const near = (a, b, tol = 40) => a.every((v, i) => Math.abs(v - b[i]) <= tol);

// The page's canvas in CSS pixels of a 1280x720-laid-out screen: the scenes' layout, scaled to fit the height.
function layout(width, height) {
  const s = Math.min(width / 1280, height / 720);
  return { s, x: (ux) => ux * s, y: (uy) => height - uy * s, w: width / s };
}

const phone = { width: 844, height: 390, scale: 3, mobile: true, touch: true };
// Replays at a pixel ratio of 1: without a GPU the browser's own compositing of a canvas of 2532x1170 pixels,
// outside the game's main thread, holds headless chromium to a few frames a second; the fixed frame time
// keeps a replay the same at any rate.
const replay = { width: 844, height: 390, scale: 1, mobile: true, touch: true };
const state = (page) => page.eval('sidearmPage.state()');
const play = (query = '') => origin + '/index.html' + query;

async function started(page, what) {
  await page.until('window.sidearmPage && sidearmPage.firstFrameMs !== null', 20000, what + ': first frame');
}

const browser = await Browser.launch();
try {
  // ---- 1. The menu draws, on a phone's screen, with no error ----
  {
    const page = await browser.page(phone);
    await page.goto(play());
    await started(page, 'menu');
    report.figures.firstFrameMs = await page.eval('sidearmPage.firstFrameMs');
    await sleep(800);
    const shot = await page.screenshot();
    writeFileSync(join(artefacts, 'menu-844x390@3.png'), shot);
    const img = decodePng(shot);
    check('the menu draws at the pixel ratio', img.width === 844 * 3 && img.height === 390 * 3, img.width + 'x' + img.height);
    const canvas = await page.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]');
    check('the canvas has the screen\'s own pixels', canvas[0] === 2532 && canvas[1] === 1170, canvas.join('x'));
    // PLAY, the orange button at the middle of the menu.
    const L = layout(844, 390);
    const playPixel = img.pixel(Math.round(L.x(L.w / 2) * 3), Math.round(L.y(260) * 3));
    check('PLAY is drawn where the menu puts it', near(playPixel, [217, 130, 43]), "rgb " + playPixel.join(','));
    const s = await state(page);
    check('the menu is the first scene', s && s.scene === 'Menu', JSON.stringify(s));
    check('the console has no errors', page.problems.length === 0, page.problems.join(' | '));
    check('the first frame is within 2 s of the page\'s load', report.figures.firstFrameMs <= 2000,
      Math.round(report.figures.firstFrameMs) + ' ms');

    // ---- 2. A touch on PLAY starts b1; touches on the controls walk and fire, at once ----
    const audio = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
    const silent = await page.eval(audio);
    await page.tap(L.x(L.w / 2), L.y(260));
    await page.until('sidearmPage.state() && sidearmPage.state().scene === "b1"', 5000, 'b1 after PLAY');
    check('a touch on PLAY starts b1', true);
    const sounding = await page.until(`(${audio}) === "running" && "running"`, 3000, 'the sound after the first touch').catch(() => 'not running');
    check('the sound waits for the first touch, and starts with it', silent === 'suspended' && sounding === 'running', silent + ' -> ' + sounding);
    const whole = await page.eval('document.fullscreenElement ? document.fullscreenElement.tagName : "none"');
    check('the first touch takes the whole screen', whole === 'HTML', whole);
    await sleep(4500);  // the level's countdown
    const before = await state(page);
    // The walk-left button, bottom left, held while a second finger taps fire, bottom right. Left, toward the
    // wall the level starts at: walking right, a slow machine's taps took long enough for the soldier to
    // reach the first pit before the last one.
    const left = { x: L.x(90), y: L.y(80), id: 1 }, fire = { x: L.x(L.w - 240), y: L.y(80), id: 2 };
    await page.touch('touchStart', [left]);
    const rounds = (st) => parseInt(st.texts.AmmoText, 10);
    const full = rounds(before);
    for (let i = 0; i < 6; ++i) {
      await page.touch('touchStart', [left, fire]);
      await page.until(`parseInt(sidearmPage.state().texts.AmmoText, 10) <= ${full - i - 1}`, 3000, 'shot ' + (i + 1)).catch(() => {});
      await page.touch('touchEnd', [fire]);  // the points a touchEnd names are the ones lifted
      await sleep(150);
    }
    const after = await state(page);
    await page.touch('touchEnd', [left]);
    writeFileSync(join(artefacts, 'b1-touch-844x390@3.png'), await page.screenshot());
    check('holding walk-left walks', before.player && after.player && after.player[0] < before.player[0] - 0.5,
      JSON.stringify([before.player, after.player]));
    const shots = full - rounds(after);
    check('a second finger fires again and again while the first walks', shots === 6, shots + ' of 6 taps fired');
    check('no console errors in b1', page.problems.length === 0, page.problems.join(' | '));
    await page.close();
  }

  // ---- 3. b1's recorded winning run (about 70 s), given as to --input, wins and writes "bwin"; a reload keeps it ----
  {
    const page = await browser.page(replay);
    await page.goto(play('?scene=b1&input=/fixtures/b1-input.json&seconds=80'));
    await page.until('sidearmPage.finished', 180000, 'the b1 replay to end');
    const end = await state(page);
    check('the recorded run of b1 wins', end.store.bwin >= 1 && page.problems.length === 0,
      JSON.stringify(end.store) + ' ' + page.problems.join(' | '));
    report.figures.saveLatencyMs = await page.eval('Math.max(0, ...sidearmPage.saveLatencies)');
    await sleep(1000);  // the bound
    await page.goto(play());
    await started(page, 'menu after the win');
    const kept = await state(page);
    check('a reload keeps "bwin" and the coins', kept.store.bwin === end.store.bwin && kept.store.cointp === end.store.cointp &&
      end.store.cointp > 0, JSON.stringify([end.store, kept.store]));

    // A commit is in IndexedDB within the bound: "Free +100", then a reload one bound later.
    const L = layout(844, 390);
    await sleep(500);
    const coins = (await state(page)).store.cointp;
    await page.tap(L.x(L.w / 2 + 120), L.y(135));  // "Free +100", third of the four under PLAY
    await page.until(`sidearmPage.state().store.cointp === ${coins + 100}`, 3000, 'the free coins');
    const t = Date.now();
    await page.until('sidearmPage.saveLatencies.length > 0', 3000, 'the copy to IndexedDB');
    await sleep(Math.max(0, 1000 - (Date.now() - t)));
    await page.reload();
    await started(page, 'menu after the free coins');
    const again = await state(page);
    check('a reload one bound after a commit keeps it', again.store.cointp === coins + 100, coins + ' -> ' + again.store.cointp);

    // Closing the page: the game commits through its hook and the page copies at once, without waiting.
    await page.eval('window.dispatchEvent(new Event("pagehide")), 1');
    const [syncs, flushes] = await page.eval('[sidearmPage.syncs.slice(-1)[0], sidearmPage.flushes]');
    check('hiding the page commits and copies at once', syncs === 'hidden' && flushes === 1 && page.problems.length === 0,
      syncs + ', ' + flushes + ' commit ' + page.problems.join(' | '));
    const latencies = await page.eval('sidearmPage.saveLatencies');
    report.figures.saveLatencyMs = Math.max(report.figures.saveLatencyMs, ...latencies);
    check('saves reach IndexedDB within 1 s of the commit', report.figures.saveLatencyMs <= 1000,
      Math.round(report.figures.saveLatencyMs) + ' ms at most');

    // ---- 4. Offline: the service worker has kept the game ----
    await page.until('navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => true)', 20000, 'the worker');
    await page.until('caches.keys().then(k => k.length > 0)', 20000, 'the offline copy');
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload();
    await started(page, 'offline start');
    check('with no network the game starts from the offline copy', (await state(page)).scene === 'Menu');
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.close();
  }

  // ---- 5. Portrait: a card asks to turn the phone ----
  {
    const page = await browser.page({ width: 390, height: 844, scale: 3, mobile: true, touch: true });
    await page.goto(play());
    await started(page, 'portrait');
    await sleep(300);
    const shot = await page.screenshot();
    writeFileSync(join(artefacts, 'portrait-390x844@3.png'), shot);
    const shown = await page.eval('getComputedStyle(document.getElementById("turn")).display');
    check('portrait shows the "turn your phone" card', shown === 'flex', shown);
    await page.close();
  }

  // ---- 5b. A notch: the safe area the page reports keeps the HUD clear of it ----
  {
    const page = await browser.page(phone);
    // As a phone's browser reports env(safe-area-inset-*) for a notch on the left and a bar at the bottom.
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `document.addEventListener('DOMContentLoaded', () => {
      const s = document.getElementById('safe-area').style; s.paddingLeft = '44px'; s.paddingBottom = '20px'; });` });
    await page.goto(play('?scene=b1&no-worker'));
    await started(page, 'notch');
    await sleep(800);
    writeFileSync(join(artefacts, 'b1-notch-844x390@3.png'), await page.screenshot());
    const st = await state(page);
    const units = (css) => (css * 3) / (1170 / 720);  // CSS pixels to UI units at this screen
    check('the notch\'s insets reach the UI canvas\'s safe area', st.safe && Math.abs(st.safe[0] - units(44)) < 1 &&
      Math.abs(st.safe[1] - units(20)) < 1 && Math.abs(st.safe[2] - (st.canvas[0] - units(44))) < 1, JSON.stringify(st.safe));
    await page.close();
  }

  // ---- 6. Private mode: no IndexedDB, the game plays with one notice ----
  {
    const page = await browser.page(phone);
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: 'Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("blocked", "SecurityError"); } });' });
    await page.goto(play('?no-worker'));
    await started(page, 'private mode');
    const notice = await page.eval('document.getElementById("notice").textContent');
    check('private mode plays, with a notice that progress is not kept',
      /not let the game keep your progress/.test(notice) && page.problems.length === 0, notice + ' ' + page.problems.join(' | '));
    await page.close();
  }

  // ---- 7. Bad input gets one clear error, on the page and in the console ----
  {
    const page = await browser.page(phone);
    await page.goto(play('?scene=nowhere&no-worker'));
    await page.until('sidearmPage.finished', 20000, 'the refused scene');
    const text = await page.eval('document.body.classList.contains("failed") && document.getElementById("error-text").textContent');
    check('a scene that cannot load shows its error on the page and in the console',
      text && /nowhere/.test(text) && page.problems.some((p) => /nowhere/.test(p)), String(text));
    await page.close();
  }

  // ---- 8. Figures: b20's recorded run, drawn (the main thread's time a frame), and headless in the page
  // (the world's frame) against the native headless frame of the same run ----
  {
    const page = await browser.page(replay);
    await page.goto(play('?scene=b20&input=/fixtures/b20-input.json&seconds=30&mute&no-worker'));
    await page.until('sidearmPage.finished', 180000, 'the b20 replay');
    report.figures.webDrawnFrame = await page.eval('sidearmPage.frames');
    check('b20\'s recorded run plays to its end on the page', report.figures.webDrawnFrame && page.problems.length === 0,
      page.problems.join(' | '));
    // Long enough for the browser to have compiled the game's hot code at its best.
    await page.goto(play('?headless&scene=b20&input=/fixtures/b20-input.json&seconds=120&no-worker'));
    await page.until('sidearmPage.finished', 180000, 'the headless b20 replay');
    const headless = await page.eval('sidearmPage.frames');
    report.figures.webWorldFrameUs = headless.meanMs * 1000;
    await page.close();  // the native runs below have the machine to themselves
    if (native) {
      // Measured as the page's is: the whole step (the frame driver around the World's frame), here from
      // the run's time less that of the same run stopped before its first frame; the best of three each.
      const run = (limit) => {
        const dir = mkdtempSync(join(tmpdir(), 'sidearm-native-'));
        const t = process.hrtime.bigint();
        const out = execFileSync(native, ['--headless', '--scene', 'b20', '--input', join(fixtures, 'b20-input.json'), ...limit,
          '--profile', '--data-dir', dir], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
        const ms = Number(process.hrtime.bigint() - t) / 1e6;
        rmSync(dir, { recursive: true, force: true });
        return { ms, out };
      };
      const best = (limit) => [0, 1, 2, 3, 4].map(() => run(limit)).sort((a, b) => a.ms - b.ms)[0];
      const whole = best(['--seconds', '120']), none = best(['--frames', '0']);
      report.figures.nativeWorldFrameUs = ((whole.ms - none.ms) * 1000) / 7200;
      report.figures.nativeProfileFrameUs = worldFrame(whole.out);  // the World's frame alone, by its profile
      report.figures.worldFrameRatio = report.figures.webWorldFrameUs / report.figures.nativeWorldFrameUs;
      // Against the World's frame alone (no frame driver) natively: the harder bound.
      report.figures.worldFrameRatioToProfile = report.figures.webWorldFrameUs / report.figures.nativeProfileFrameUs;
      console.log(`figure: b20's step ${report.figures.webWorldFrameUs.toFixed(1)} us on the web, ` +
        `${report.figures.nativeWorldFrameUs.toFixed(1)} us natively: ${report.figures.worldFrameRatio.toFixed(2)}x (aim: at most 2x); ` +
        `${report.figures.worldFrameRatioToProfile.toFixed(2)}x the native World frame of its profile ` +
        `(${report.figures.nativeProfileFrameUs.toFixed(1)} us)`);
    }
  }

  // ---- 9. Determinism: the same recorded run gives the same state on the web as natively ----
  if (native) {
    const page = await browser.page(replay);
    // From no saves, as the native run starts from an empty data folder.
    await page.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    await page.goto(play('?headless&scene=b1&input=/fixtures/b1-input.json&seconds=14&dump=/dump.json&no-worker'));
    await page.until('sidearmPage.finished', 60000, 'the headless b1 replay');
    const webDump = await page.eval('FS.readFile("/dump.json", { encoding: "utf8" })');
    const dir = mkdtempSync(join(tmpdir(), 'sidearm-native-'));
    execFileSync(native, ['--headless', '--scene', 'b1', '--input', join(fixtures, 'b1-input.json'), '--seconds', '14',
      '--dump', join(dir, 'dump.json'), '--data-dir', dir], { stdio: 'ignore' });
    const nativeDump = readFileSync(join(dir, 'dump.json'), 'utf8');
    rmSync(dir, { recursive: true, force: true });
    const hash = (t) => createHash('sha256').update(t).digest('hex').slice(0, 16);
    report.figures.determinism = { web: hash(webDump), native: hash(nativeDump), firstDifference: firstDifference(webDump, nativeDump) };
    writeFileSync(join(artefacts, 'b1-web-dump.json'), webDump);
    check('b1\'s recorded run ends in the same state on the web as natively', webDump === nativeDump,
      report.figures.determinism.firstDifference || '');
    await page.close();
  }

  // ---- The download ----
  let gz = 0;
  for (const f of ['sidearm.wasm', 'sidearm.js', 'sidearm.data']) gz += gzipSync(readFileSync(join(site, f)), { level: 9 }).length;
  report.figures.downloadGzipBytes = gz;
  check('the download (wasm, script, data) is at most 4 MB gzipped', gz <= 4 * 1024 * 1024, (gz / 1048576).toFixed(2) + ' MB');
} catch (e) {
  check('the smoke run', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
}

// The world's frame of a --profile report, drawing aside, in microseconds.
function worldFrame(text) {
  const head = /profile: (\d+) frames, ([\d.]+) ms in frames/.exec(text);
  const draw = /\n\s*draw\s+([\d.]+) ms/.exec(text);
  if (!head) return 0;
  return ((parseFloat(head[2]) - (draw ? parseFloat(draw[1]) : 0)) * 1000) / parseInt(head[1], 10);
}

// Where two dumps first part: the line and both texts of it.
function firstDifference(a, b) {
  if (a === b) return null;
  const la = a.split('\n'), lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); ++i)
    if (la[i] !== lb[i]) return 'line ' + (i + 1) + ': web ' + JSON.stringify(la[i]) + ', native ' + JSON.stringify(lb[i]);
  return null;
}

report.results = results;
writeFileSync(join(artefacts, 'report.json'), JSON.stringify(report, null, 2) + '\n');
const failed = results.filter((r) => !r.ok).length;
console.log(JSON.stringify(report.figures, null, 2));
console.log(`web: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
