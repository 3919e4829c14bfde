// The browser build played in chromium at a landscape and a portrait phone size: touches through
// the splash and the title into a game, steered by touch until it ends, then a short game of the
// game's own bot that clears gates, and its best score kept in IndexedDB across a reload. Then
// the page without storage or wake lock, the wake lock itself, and the sound's start on a tap.
// Screenshots go to $KELPIRA_CAPTURES when it is set.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Browser, sleep, waitFor } from './devtools.mjs';
import { decodePng, pictureStats } from './png.mjs';
import { servePage } from './serve.mjs';

const root = process.env.KELPIRA_WEB_ROOT ?? new URL('../../build/web', import.meta.url).pathname;
const captures = process.env.KELPIRA_CAPTURES;
const Scene = { Splash: 0, Title: 1, Game: 2 };
let server, address;

before(async () => {
  server = await servePage(root, '127.0.0.1', 0);
  address = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server.close());

async function state(page) {
  const text = await page.evaluate(
    "typeof Module === 'object' && Module.calledRun ? UTF8ToString(Module._kelpira_state()) : '{}'");
  return JSON.parse(text);
}

async function untilState(page, what, predicate, seconds) {
  let last = null;
  return waitFor(what, async () => {
    last = await state(page);
    return last.state && predicate(last) ? last : null;
  }, seconds * 1000).catch((error) => {
    throw new Error(`${error.message}; the page's state was ${JSON.stringify(last)}`);
  });
}

async function capture(page, name) {
  const png = await page.screenshot();
  if (captures) {
    mkdirSync(captures, { recursive: true });
    writeFileSync(join(captures, `${name}.png`), png);
  }
  return pictureStats(decodePng(png));
}

// Taps through the splash and the title; what the title showed, and its capture under that name.
async function enterGame(page, width, height, captureName = 'title') {
  await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 30);
  await page.tap(width / 2, height / 2);
  await untilState(page, 'the title', (s) => s.scene === Scene.Title, 15);
  await sleep(1500); // the title's texts fade in
  const title = await capture(page, captureName);
  await page.tap(width / 2, height * 0.45);
  await untilState(page, 'a game', (s) => s.scene === Scene.Game, 15);
  return title;
}

// Holds a touch on one half of the screen for a while; whether the craft reported steering that
// way meanwhile (it does so on one life; on two it rolls).
async function steer(page, width, height, side) {
  const x = side === 'left' ? width * 0.2 : width * 0.8;
  await page.touch('touchStart', [{ x, y: height * 0.5, id: 1 }]);
  let seen = false;
  for (let i = 0; i < 4; ++i) {
    await sleep(100);
    const now = (await state(page)).state;
    seen ||= side === 'left' ? now.SteeringLeft : now.SteeringRight;
  }
  await page.touch('touchEnd', []);
  return seen;
}

// Fingers on both sides at once steer nowhere (one touch steers), so the craft meets the next
// obstacles as it is.
// Each hold takes new finger ids: the browser may still count an earlier hold's as down.
let nextFinger = 10;
async function holdStill(page, width, height) {
  const finger = (x, y) => ({ x: width * x, y: height * y, id: nextFinger++ });
  await page.touch('touchStart', [finger(0.1, 0.5), finger(0.9, 0.5), finger(0.5, 0.3)]);
}

// Lets the craft meet obstacles unsteered until one life is left, steers by held touches, side
// after side, until it reports steering (it does so on one life), then lets it crash; the
// game-over state and whether it steered.
async function playByTouch(page, width, height) {
  await untilState(page, 'the start', (s) => s.state.Started, 15);
  let steered = false;
  const end = Date.now() + 120000;
  for (let turn = 0; Date.now() < end; ++turn) {
    const now = (await state(page)).state;
    if (now.GameOver) break;
    if (now.Life === 1 && !steered) {
      steered = await steer(page, width, height, turn % 2 ? 'right' : 'left');
      continue;
    }
    await holdStill(page, width, height);
    await sleep(300);
    await page.touch('touchEnd', []);
  }
  const over = await untilState(page, 'the game-over screen', (s) => s.state.ShowGameOverGUI, 15);
  return { over, steered };
}

// The game's bot steers (as touches) through a short game that clears gates and ends by the bot's
// own slips (the test's touches cannot make it lose: they go into the same input as the bot's);
// the best score that game over kept.
async function playByBot(page, orientation) {
  await page.open(`${address}?args=--autoplay%20--short-games%20--seed%207`);
  await untilState(page, 'gates cleared', (s) => s.scene === Scene.Game && s.state.ClearedWaypoints >= 3, 60);
  await capture(page, `game-${orientation}`);
  const over = await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 120);
  return over.state.BestScore;
}

const gameErrors = (page) => page.console.filter((line) => /kelpira: (error|warning)|uncaught|Aborted/.test(line));

for (const [width, height] of [[1280, 720], [720, 1280]]) {
  const orientation = width > height ? 'landscape' : 'portrait';

  test(`games by touch and by the bot, then a reload, ${orientation} ${width}x${height}`, { timeout: 420000 }, async (t) => {
    const browser = await Browser.launch();
    try {
      const page = await browser.newPage();
      await page.emulate(width, height);
      const opened = Date.now();
      await page.open(address);
      await untilState(page, 'the first frame', (s) => s.frame >= 1, 30);
      t.diagnostic(`first frame ${Date.now() - opened} ms after the page was asked for`);

      // Touches: through the splash and the title into a game, steering both ways until it ends.
      const title = await enterGame(page, width, height, `title-${orientation}`);
      assert.ok(title.whiteShare > 0.005, `the title's texts are drawn (white share ${title.whiteShare})`);
      assert.ok(title.colourCount > 20, `the title's scene is drawn (${title.colourCount} colours)`);
      const byTouch = await playByTouch(page, width, height);
      assert.ok(byTouch.steered, 'held touches steered the craft');
      const best = await playByBot(page, orientation);
      assert.ok(best > 0, `the bot's game kept a best score (${best})`);
      t.diagnostic(`best score before the reload: ${best}`);
      assert.deepEqual(gameErrors(page), []);

      await sleep(1000); // the store's save to IndexedDB ends
      await page.open(address);
      await enterGame(page, width, height, `title-reloaded-${orientation}`);
      // A game over shows the best score kept in the store: the one from before the reload,
      // unless this game beat it.
      const kept = (await playByTouch(page, width, height)).over;
      assert.equal(kept.state.BestScore, Math.max(best, kept.state.Score),
        `the best score survives a reload (${kept.state.BestScore} after ${best}, this game ${kept.state.Score})`);
      await sleep(7000); // the house advert that a game over may bring closes by itself
      const gameOver = await capture(page, `game-over-${orientation}`);
      assert.ok(gameOver.whiteShare > 0.005, 'the game-over texts are drawn');
      assert.deepEqual(gameErrors(page), []);
    } finally {
      await browser.close();
    }
  });
}

test('a browser that refuses storage and has no wake lock plays with a store for the visit, and says so once', { timeout: 120000 }, async () => {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.emulate(1280, 720);
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: "Object.defineProperty(window, 'indexedDB', { value: undefined });" +
        "Object.defineProperty(navigator, 'wakeLock', { value: undefined });" });
    await page.open(address);
    await enterGame(page, 1280, 720);
    const refusals = page.console.filter((line) => line.includes('keeps no storage'));
    assert.equal(refusals.length, 1, page.console.join('\n'));
    assert.deepEqual(gameErrors(page), []);
  } finally {
    await browser.close();
  }
});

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

test('the page keeps the screen awake, and asks again when it is back in view', { timeout: 120000 }, async () => {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.emulate(720, 1280);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: countedWakeLock });
    await page.open(address);
    await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 30);
    assert.deepEqual(await page.evaluate('kelpiraLocks.asked'), ['screen']);
    await page.tap(360, 640);
    await page.evaluate("document.dispatchEvent(new Event('visibilitychange'))");
    assert.equal(await page.evaluate('kelpiraLocks.asked.length'), 1, 'a lock still held is not asked for again');
    await page.evaluate("kelpiraLocks.held[0].dispatchEvent(new Event('release'));" +
      "document.dispatchEvent(new Event('visibilitychange'))");
    assert.deepEqual(await page.evaluate('kelpiraLocks.asked'), ['screen', 'screen']);
    assert.deepEqual(gameErrors(page), []);
  } finally {
    await browser.close();
  }
});

// Every audio context the page makes, kept where the test can read its state.
const watchedAudio = `
  window.kelpiraAudio = [];
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(options) { super(options); kelpiraAudio.push(this); }
  };`;

test("a phone's first tap starts the sound", { timeout: 120000 }, async () => {
  const browser = await Browser.launch({ soundAfterGesture: true });
  try {
    const page = await browser.newPage();
    await page.emulate(720, 1280);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watchedAudio });
    await page.open(address);
    await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 30);
    const states = () => page.evaluate('kelpiraAudio.map((context) => context.state)');
    assert.deepEqual(await states(), ['suspended'], 'before a gesture the sound waits');
    await page.tap(360, 640);
    await waitFor('the sound to start', async () => (await states())[0] === 'running', 5000)
      .catch(async (error) => { throw new Error(`${error.message}: ${await states()}`); });
    assert.deepEqual(gameErrors(page), []);
  } finally {
    await browser.close();
  }
});
