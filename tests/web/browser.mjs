// Debian's chromium, headless, driven through the DevTools protocol over a pipe (--remote-debugging-pipe:
// the browser reads commands on its fd 3 and writes replies on fd 4, each a JSON text ended by a NUL).
// Plain node: no package beyond the browser.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class Browser {
  static async launch({ binary = 'chromium', extraArgs = [] } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'sidearm-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile, '--remote-debugging-pipe',
      // A page in a background tab still gets its animation frames.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      ...extraArgs];
    // The browser's sandbox refuses to start as root; only then is it turned off.
    if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
    const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child, profile);
    child.stderr.on('data', (d) => { b.stderr += d.toString(); });
    await b.send('Browser.getVersion');
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      let end;
      while ((end = pending.indexOf(0)) >= 0) {
        const text = pending.subarray(0, end).toString();
        pending = pending.subarray(end + 1);
        this.dispatch(JSON.parse(text));
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const w = this.waiting.get(msg.id);
      if (!w) return;
      this.waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(w.method + ': ' + msg.error.message));
      else w.resolve(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  on(fn) { this.listeners.push(fn); }

  // A fresh page (its own tab) of a given size and pixel ratio, with its console collected.
  async page({ width, height, scale = 1, mobile = false, touch = false }) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    this.on((msg) => { if (msg.sessionId === sessionId) page.event(msg); });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Log.enable');
    await page.size({ width, height, scale, mobile });
    if (touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch (e) { /* gone */ }
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
    this.child.kill('SIGKILL');
    await this.exited;
    // The browser's helpers may still be writing their last files into the profile as they go.
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (e) {
      console.warn('browser: the profile ' + this.profile + ' stays: ' + e.message);
    }
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];   // every console line: {level, text}
    this.problems = [];  // errors: console.error, uncaught exceptions, failed loads
    this.loadWaiters = [];
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  event(msg) {
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.console.push({ level: msg.params.type, text });
      if (msg.params.type === 'error' || msg.params.type === 'assert') this.problems.push('console: ' + text);
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      this.problems.push('exception: ' + (d.exception && d.exception.description ? d.exception.description : d.text));
    } else if (msg.method === 'Log.entryAdded' && msg.params.entry.level === 'error') {
      this.problems.push('browser: ' + msg.params.entry.text + (msg.params.entry.url ? ' (' + msg.params.entry.url + ')' : ''));
    } else if (msg.method === 'Page.loadEventFired') {
      for (const w of this.loadWaiters.splice(0)) w();
    }
  }

  async size({ width, height, scale = 1, mobile = false }) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: scale, mobile,
      screenOrientation: width >= height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
    });
  }

  async goto(url) {
    const loaded = new Promise((r) => this.loadWaiters.push(r));
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = new Promise((r) => this.loadWaiters.push(r));
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error('page: ' + (r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text));
    return r.result.value;
  }

  // Wait until the expression is true in the page; its last value, or an error after timeoutMs.
  async until(expression, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out after ' + timeoutMs + ' ms waiting for ' + (what || expression));
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async screenshot() {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(r.data, 'base64');
  }

  // Touches, in CSS pixels from the top left: points is a list of {x, y, id}.
  async touch(type, points) {
    await this.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async tap(x, y, holdMs = 80) {
    await this.touch('touchStart', [{ x, y, id: 1 }]);
    await new Promise((r) => setTimeout(r, holdMs));
    await this.touch('touchEnd', []);
  }

  async close() { await this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}
