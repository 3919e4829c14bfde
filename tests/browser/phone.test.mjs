// The page on a phone of three device pixels to a CSS pixel, upright and sideways, with a notch and
// a home bar (safe-area insets): the screen the game is given, every control's rectangle inside the
// safe area and a finger wide, no QUIT in the pause, the settings' vibration row, a buzz for each
// life lost. Screenshots of each screen go to $KELPIRA_CAPTURES when it is set.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { waitFor } from './devtools.mjs';
import { capture, gameErrors, playByBot, Scene, servedPage, untilState, withBrowser } from './play.mjs';

const served = servedPage();
const Density = 3;
const Finger = 44; // CSS pixels

// Every buzz the page asks for, by its length.
const countedVibrations = `
  window.kelpiraBuzzes = [];
  Object.defineProperty(navigator, 'vibrate', { value: (ms) => { kelpiraBuzzes.push(ms); return true; } });`;

async function phone(browser, width, height, insets) {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: Density, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: countedVibrations });
  return page;
}

const screenOf = async (page) => JSON.parse(await page.evaluate('UTF8ToString(Module._kelpira_screen())'));

// The screens a tap leads to, told apart by what the page reports the last frame drew.
const drew = (screen, name) => (screen.controls ?? []).some((c) => c.name === name);
const Shows = {
  title: (s) => drew(s, 'gear') && !drew(s, 'BACK') && !drew(s, 'leaderboard backdrop'),
  settings: (s) => drew(s, 'BACK') && drew(s, 'GAME'),
  gameSettings: (s) => drew(s, 'BACK') && drew(s, 'VIBRATION ON'),
  leaderboard: (s) => drew(s, 'leaderboard backdrop'),
  pause: (s) => drew(s, 'RESUME'),
  game: (s) => drew(s, 'life') && !drew(s, 'RESUME'),
  advert: (s) => drew(s, 'house card'),
  gameOver: (s) => !drew(s, 'house card'),
};

// Waits for the page to show the screen `what` (a name of Shows); what it reported then. A busy
// machine may take seconds to draw the frame a tap leads to.
const untilScreen = (page, what) => {
  let last = null;
  return waitFor(`the ${what}`, async () => {
    last = await screenOf(page);
    return Shows[what](last) ? last : null;
  }, 60000).catch((error) => {
    throw new Error(`${error.message}; the page drew ${JSON.stringify(last?.controls?.map((c) => c.name))}`);
  });
};

// CSS pixels of a rectangle the game gives in its own pixels, `scale` of them a CSS pixel.
const css = ([x, y, width, height], scale) => ({ x: x / scale, y: y / scale, width: width / scale, height: height / scale });

function expectInside(what, rect, safe, width, height) {
  const slack = 0.5;
  assert.ok(rect.x >= safe.left - slack && rect.y >= safe.top - slack &&
    rect.x + rect.width <= width - safe.right + slack && rect.y + rect.height <= height - safe.bottom + slack,
  `${what} at ${JSON.stringify(rect)} leaves the safe area ${JSON.stringify(safe)} of ${width}x${height}`);
}

// The game's buttons and its gear and life icons this frame: inside the safe area, each a finger
// wide; the controls by name.
async function checkControls(page, screenName, width, height, safe) {
  const screen = await screenOf(page);
  const controls = screen.controls.filter((c) => c.op === 'button' || ['gear', 'life'].includes(c.name));
  for (const control of controls) {
    const rect = css(control.rect, screen.pointScale);
    expectInside(`${screenName}: ${control.op} "${control.name}"`, rect, safe, width, height);
    if (control.name !== 'life')
      assert.ok(rect.width >= Finger - 0.5 && rect.height >= Finger - 0.5,
        `${screenName}: ${control.op} "${control.name}" is ${rect.width}x${rect.height} CSS px`);
  }
  return controls;
}

// Taps the middle of a rectangle of CSS pixels, then waits for the screen the tap leads to.
async function tapAt(page, rect, leadsTo) {
  await page.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
  return untilScreen(page, leadsTo);
}

const sizes = [
  { width: 390, height: 844, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
  { width: 844, height: 390, insets: { top: 0, bottom: 21, left: 47, right: 47 } },
];

describe('a phone', { concurrency: true }, () => {
  for (const { width, height, insets } of sizes) {
    const name = width > height ? 'landscape' : 'portrait';
    test(`${width}x${height} at ${Density} pixels a CSS pixel with a notch, ${name}`, { timeout: 900000 },
      () => withBrowser({}, async (browser) => {
        const page = await phone(browser, width, height, insets);
        await page.open(served.address);
        await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);

        // The drawing buffer stops at about a megapixel: fewer game pixels a CSS pixel than the density.
        const screen = await screenOf(page);
        const scale = screen.pointScale;
        assert.ok(scale > 1 && scale < Density, `${scale} game pixels a CSS pixel`);
        assert.ok(Math.abs(screen.width - width * scale) <= 1 && Math.abs(screen.height - height * scale) <= 1,
          `${screen.width}x${screen.height} game pixels for ${width}x${height} CSS pixels at ${scale}`);
        assert.ok(screen.width * screen.height <= 1.01e6, `a ${screen.width}x${screen.height} drawing buffer`);
        assert.deepEqual(screen.safeArea.map((v) => Math.round(v / scale)), [insets.left, insets.top, insets.right, insets.bottom],
          'the page gives the game its safe-area insets');
        const button = await page.evaluate(
          "JSON.parse(JSON.stringify(document.getElementById('fullscreen').getBoundingClientRect()))");
        expectInside('the fullscreen button', button, insets, width, height);
        assert.ok(button.width >= Finger && button.height >= Finger, `the fullscreen button is ${button.width}x${button.height}`);

        await page.tap(width / 2, height / 2); // past the notice
        await page.tap(width / 2, height / 2);
        await untilState(page, 'the title', (s) => s.scene === Scene.Title, 60);
        await untilScreen(page, 'title');
        await capture(page, `title-${name}`);
        const title = await checkControls(page, 'title', width, height, insets);

        await tapAt(page, css(title.find((c) => c.name === 'gear').rect, scale), 'settings');
        await capture(page, `settings-${name}`);
        const settings = await checkControls(page, 'settings', width, height, insets);
        // The settings' game page offers to turn vibration off.
        await tapAt(page, css(settings.find((c) => c.name === 'GAME').rect, scale), 'gameSettings');
        const game = await checkControls(page, 'game settings', width, height, insets);
        await tapAt(page, css(game.find((c) => c.name === 'BACK').rect, scale), 'settings');
        await tapAt(page, css(settings.find((c) => c.name === 'BACK').rect, scale), 'title');

        // The title's bottom-right corner button: the leaderboard.
        const corners = title.filter((c) => c.op === 'button' && c.name === '').map((c) => css(c.rect, scale));
        await tapAt(page, corners.reduce((a, b) => (b.x > a.x ? b : a)), 'leaderboard');
        await capture(page, `leaderboard-${name}`);
        await tapAt(page, { x: 0, y: 0, width, height }, 'title'); // closes it

        await page.tap(width / 2, height * 0.45);
        await untilState(page, 'a game', (s) => s.scene === Scene.Game, 60);
        // A page that loses focus pauses: no QUIT, a page cannot end itself.
        await page.evaluate("window.dispatchEvent(new Event('blur'))");
        await untilScreen(page, 'pause');
        await capture(page, `pause-${name}`);
        const pause = await checkControls(page, 'pause', width, height, insets);
        assert.deepEqual(pause.map((c) => c.name), ['RESUME', 'SETTINGS', 'RESTART', 'TITLE']);
        await tapAt(page, css(pause.find((c) => c.name === 'RESUME').rect, scale), 'game');
        await untilState(page, 'the start', (s) => s.state.Started, 60);
        await capture(page, `game-${name}`);
        await checkControls(page, 'game', width, height, insets);

        // The game's bot plays a short game to its end: both lives lost.
        const over = await playByBot(page, served.address, `game-bot-${name}`);
        assert.ok(over.state.ShowGameOverGUI);
        const buzzes = await page.evaluate('kelpiraBuzzes');
        assert.ok(buzzes.filter((ms) => ms === 120).length >= 2, `a buzz for each life lost: ${buzzes}`);
        // Every game over brings the house advert, which closes by itself.
        await untilScreen(page, 'advert');
        await untilScreen(page, 'gameOver');
        await capture(page, `game-over-${name}`);
        await checkControls(page, 'game over', width, height, insets);
        assert.deepEqual(gameErrors(page), []);
      }));
  }
});
