// What the browser test files share: the page served for the file, a browser of its own for each
// test, the game's state as the page reports it, and the ways a test plays: taps through the
// splash and the title, a game steered by touch, a short game of the game's own bot.
// Screenshots go to $KELPIRA_CAPTURES when it is set.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { Browser, sleep, waitFor } from './devtools.mjs';
import { decodePng, pictureStats } from './png.mjs';
import { startProxy } from './proxy.mjs';

export const root = process.env.KELPIRA_WEB_ROOT ?? new URL('../../build/web', import.meta.url).pathname;
const captures = process.env.KELPIRA_CAPTURES;
export const Scene = { Splash: 0, Title: 1, Game: 2 };

// The page's address for the tests of the calling file, served through the deployment's proxy on
// a free loopback port of its own from before its first test to after its last.
export function servedPage() {
  const served = { address: null };
  before(async () => {
    Object.assign(served, await startProxy({ root }));
  });
  after(() => served.stop());
  return served;
}

// Runs fn(browser) in a chromium of its own (own profile, own DevTools port), closed afterwards.
export async function withBrowser(options, fn) {
  const browser = await Browser.launch(options);
  try {
    return await fn(browser);
  } finally {
    await browser.close();
  }
}

// A page of a phone-like screen of width x height CSS pixels, with a script run before the page's
// own when one is given.
export async function phonePage(browser, width, height, script = null) {
  const page = await browser.newPage();
  await page.emulate(width, height);
  if (script) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
  return page;
}

export async function state(page) {
  const text = await page.evaluate(
    "typeof Module === 'object' && Module.calledRun ? UTF8ToString(Module._kelpira_state()) : '{}'");
  return JSON.parse(text);
}

// The time limits are guards against a page that stopped, generous because a machine busy with
// other work draws the page at a few frames a second.
export async function untilState(page, what, predicate, seconds) {
  let last = null;
  return waitFor(what, async () => {
    last = await state(page);
    return last.state && predicate(last) ? last : null;
  }, seconds * 1000).catch((error) => {
    throw new Error(`${error.message}; the page's state was ${JSON.stringify(last)}`);
  });
}

export async function capture(page, name) {
  const png = await page.screenshot();
  if (captures) {
    mkdirSync(captures, { recursive: true });
    writeFileSync(join(captures, `${name}.png`), png);
  }
  return pictureStats(decodePng(png));
}

// Taps through the splash and the title; what the title showed, and its capture under that name.
export async function enterGame(page, width, height, captureName = 'title') {
  await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);
  await page.tap(width / 2, height / 2);
  await untilState(page, 'the title', (s) => s.scene === Scene.Title, 60);
  await sleep(1500); // the title's texts fade in
  const title = await capture(page, captureName);
  await page.tap(width / 2, height * 0.45);
  await untilState(page, 'a game', (s) => s.scene === Scene.Game, 60);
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
export async function playByTouch(page, width, height) {
  await untilState(page, 'the start', (s) => s.state.Started, 60);
  let steered = false;
  const end = Date.now() + 300000;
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
  const over = await untilState(page, 'the game-over screen', (s) => s.state.ShowGameOverGUI, 60);
  return { over, steered };
}

// The game's bot steers (as touches) through a short game that clears gates and ends by the bot's
// own slips (the test's touches cannot make it lose: they go into the same input as the bot's);
// the state at its game over. A loaded machine draws fewer frames, so the game takes longer.
export async function playByBot(page, address, captureName) {
  await page.open(`${address}?args=--autoplay%20--short-games%20--seed%207`);
  await untilState(page, 'gates cleared', (s) => s.scene === Scene.Game && s.state.ClearedWaypoints >= 3, 240);
  await capture(page, captureName);
  return untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 300);
}

// Whether every file of the page's store folder is in IndexedDB with the same bytes (and how many).
export const storedAsInPage = `(async () => {
  const db = await new Promise((opened, failed) => {
    const request = indexedDB.open('/kelpira');
    request.onsuccess = () => opened(request.result);
    request.onerror = () => failed(request.error);
  });
  try {
    if (!db.objectStoreNames.contains('FILE_DATA')) return { same: false, files: 0 };
    const records = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    const names = FS.readdir('/kelpira').filter((name) => !name.startsWith('.'));
    for (const name of names) {
      const record = await new Promise((read) => { const r = records.get('/kelpira/' + name); r.onsuccess = () => read(r.result); });
      const bytes = FS.readFile('/kelpira/' + name);
      if (!record || !record.contents || record.contents.length !== bytes.length ||
          record.contents.some((byte, at) => byte !== bytes[at])) return { same: false, files: names.length };
    }
    return { same: names.length > 0, files: names.length };
  } finally {
    db.close();
  }
})()`;

// Waits until IndexedDB holds what the page's store folder holds.
export const untilStored = (page, what) => waitFor(what, async () => (await page.evaluate(storedAsInPage)).same, 120000, 500);

export const gameErrors = (page) =>
  page.console.filter((line) => /kelpira: (error|warning)|uncaught|Aborted/.test(line));

export const phoneSizes = [[1280, 720], [720, 1280]];
export const orientationOf = (width, height) => (width > height ? 'landscape' : 'portrait');
