// The page around the game, each case in a browser of its own, side by side: the loading bar, a
// browser that refuses storage and has no wake lock, the wake lock itself, and the sound's start
// on a tap.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { waitFor } from './devtools.mjs';
import { enterGame, gameErrors, phonePage, Scene, servedPage, untilState, withBrowser } from './play.mjs';

const served = servedPage();

// A wake lock that counts its requests and that the test can drop, as the browser drops a real one
// when the page is hidden.
const countedWakeLock = `
  window.kelpiraLocks = { asked: [], held: [] };
  Object.defineProperty(navigator, 'wakeLock', { value: { request(type) {
    kelpiraLocks.asked.push(type);
    const sentinel = new EventTarget();
    kelpiraLocks.held.push(sentinel);
    return Promise.resolve(sentinel);
  } } });`;

// Every audio context the page makes, kept where the test can read its state.
const watchedAudio = `
  window.kelpiraAudio = [];
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(options) { super(options); kelpiraAudio.push(this); }
  };`;

// The loading bar's readings, each with the time it was seen, and when the WebAssembly's last
// byte came, as the page saw them.
const watchedBar = `
  window.kelpiraBar = [];
  (function look() {
    const bar = document.getElementById('bar');
    if (bar) kelpiraBar.push([performance.now(), Number(bar.getAttribute('aria-valuenow'))]);
    if (!bar || !document.getElementById('status').hidden) setTimeout(look, 10);
  })();`;

describe('the page', { concurrency: true }, () => {
  test('the loading bar fills with every byte, the WebAssembly too, and goes', { timeout: 300000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 844, 390, watchedBar);
      await page.send('Network.enable');
      await page.send('Network.emulateNetworkConditions',
        { offline: false, latency: 85, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
      await page.open(served.address);
      await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);
      const readings = await page.evaluate('kelpiraBar');
      const wasmEnd = await page.evaluate(
        "performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm')).responseEnd");
      const values = readings.map(([, value]) => value);
      assert.ok(values.some((value) => value > 0 && value < 100), `the bar moves (${values})`);
      assert.deepEqual(values, [...values].sort((a, b) => a - b), 'the bar never goes back');
      const full = readings.find(([, value]) => value === 100);
      assert.ok(full && full[0] >= wasmEnd - 20, `full only once the WebAssembly is in (${full?.[0]} against ${wasmEnd})`);
      assert.equal(await page.evaluate("document.getElementById('status').hidden"), true, 'the bar goes');
    }));

  test('a browser that refuses storage and has no wake lock plays with a store for the visit, and says so once',
    { timeout: 300000 }, () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 1280, 720,
        "Object.defineProperty(window, 'indexedDB', { value: undefined });" +
        "Object.defineProperty(navigator, 'wakeLock', { value: undefined });");
      await page.open(served.address);
      await enterGame(page, 1280, 720);
      const refusals = page.console.filter((line) => line.includes('keeps no storage'));
      assert.equal(refusals.length, 1, page.console.join('\n'));
      assert.deepEqual(gameErrors(page), []);
    }));

  test('the page keeps the screen awake, and asks again when it is back in view', { timeout: 300000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 720, 1280, countedWakeLock);
      await page.open(served.address);
      await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);
      assert.deepEqual(await page.evaluate('kelpiraLocks.asked'), ['screen']);
      await page.tap(360, 640);
      await page.evaluate("document.dispatchEvent(new Event('visibilitychange'))");
      assert.equal(await page.evaluate('kelpiraLocks.asked.length'), 1, 'a lock still held is not asked for again');
      await page.evaluate("kelpiraLocks.held[0].dispatchEvent(new Event('release'));" +
        "document.dispatchEvent(new Event('visibilitychange'))");
      assert.deepEqual(await page.evaluate('kelpiraLocks.asked'), ['screen', 'screen']);
      assert.deepEqual(gameErrors(page), []);
    }));

  test("a phone's first tap starts the sound", { timeout: 300000 },
    () => withBrowser({ soundAfterGesture: true }, async (browser) => {
      const page = await phonePage(browser, 720, 1280, watchedAudio);
      await page.open(served.address);
      await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);
      const states = () => page.evaluate('kelpiraAudio.map((context) => context.state)');
      assert.deepEqual(await states(), ['suspended'], 'before a gesture the sound waits');
      await page.tap(360, 640);
      await waitFor('the sound to start', async () => (await states())[0] === 'running', 5000)
        .catch(async (error) => { throw new Error(`${error.message}: ${await states()}`); });
      assert.deepEqual(gameErrors(page), []);
    }));
});
