// A small client of chromium's DevTools protocol: starts the machine's own chromium headless
// (never a downloaded one), opens pages, sends commands and collects console lines.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import WebSocket from 'ws';

// Sound plays without a gesture unless a test asks for the browser's own rule.
const anySound = '--autoplay-policy=no-user-gesture-required';
const chromiumFlags = [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  anySound, '--remote-debugging-port=0',
  // A closed network: nothing of the browser's own reaches out.
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--no-default-browser-check', '--disable-quic', '--disable-features=Translate',
  // Frames keep coming while the page is not in front.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

export class Browser {
  // soundAfterGesture: audio starts only after a tap or a key, as in a browser as shipped.
  static async launch({ soundAfterGesture = false } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'kelpira-chromium-'));
    const own = chromiumFlags.filter((flag) => !(soundAfterGesture && flag === anySound));
    const flags = [...own, `--user-data-dir=${profile}`, 'about:blank'];
    if (process.getuid?.() === 0) flags.unshift('--no-sandbox'); // chromium refuses root otherwise
    const process_ = spawn(process.env.CHROMIUM ?? 'chromium', flags, { stdio: ['ignore', 'ignore', 'pipe'] });
    const endpoint = await new Promise((found, failed) => {
      let text = '';
      const timer = setTimeout(() => failed(new Error(`chromium gave no DevTools address:\n${text}`)), 30000);
      process_.stderr.on('data', (chunk) => {
        text += chunk;
        const match = /DevTools listening on (ws:\/\/\S+)/.exec(text);
        if (match) {
          clearTimeout(timer);
          found(match[1]);
        }
      });
      process_.once('exit', (code) => failed(new Error(`chromium ended (${code}):\n${text}`)));
    });
    const socket = new WebSocket(endpoint, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    await new Promise((open, failed) => { socket.once('open', open); socket.once('error', failed); });
    return new Browser(process_, socket, profile);
  }

  constructor(process_, socket, profile) {
    this.process = process_;
    this.socket = socket;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Set();
    socket.on('message', (data) => this.receive(JSON.parse(data)));
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) call.failed(new Error(`${call.method}: ${message.error.message}`));
      else call.done(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((done, failed) => this.waiting.set(id, { method, done, failed }));
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    return page;
  }

  // Asks chromium to quit (its helper processes end with it), then removes its profile.
  async close() {
    const ended = new Promise((done) => this.process.once('exit', done));
    await Promise.race([this.send('Browser.close').catch(() => {}), sleep(5000)]);
    const timer = setTimeout(() => this.process.kill('SIGKILL'), 10000);
    if (this.process.exitCode === null && this.process.signalCode === null) await ended;
    clearTimeout(timer);
    this.socket.close();
    for (let attempt = 0; ; ++attempt) {
      try {
        rmSync(this.profile, { recursive: true, force: true });
        return;
      } catch (error) {
        if (attempt >= 20) throw error;
        await sleep(250); // a last helper process may still be writing there
      }
    }
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = []; // every console line and uncaught error of the page, in order
    browser.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled')
        this.console.push(message.params.args.map((arg) => arg.value ?? arg.description ?? '').join(' '));
      if (message.method === 'Runtime.exceptionThrown')
        this.console.push(`uncaught: ${message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text}`);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // A phone-like screen of CSS pixels that takes touches.
  async emulate(width, height) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  async open(url) {
    await this.send('Page.navigate', { url });
  }

  async reload() {
    this.console.length = 0;
    await this.send('Page.reload', { ignoreCache: false });
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  async touch(type, points) {
    await this.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async tap(x, y) {
    await this.touch('touchStart', [{ x, y, id: 1 }]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls fn (async) until it returns a true value; that value, or an error naming what was awaited.
export async function waitFor(what, fn, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}
