// A phone player's visit, each case in a browser of its own, side by side: the phone turned
// sideways mid-game, the tab hidden mid-game, settings read back after a reload, and a browser
// whose storage ends with the visit saying so on the title.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { waitFor } from './devtools.mjs';
import {
  capture, enterGame, gameErrors, phonePage, Scene, servedPage, untilState, untilStored, withBrowser,
} from './play.mjs';

const served = servedPage();
const botGame = () => `${served.address}?args=--autoplay%20--short-games%20--seed%207`;

// The screen the page reports, each text as one line (a narrow screen breaks them).
async function screenOf(page) {
  const screen = JSON.parse(await page.evaluate('UTF8ToString(Module._kelpira_screen())'));
  for (const control of screen.controls ?? []) control.name = control.name.replaceAll('\n', ' ');
  screen.texts = (screen.texts ?? []).map((text) => text.replaceAll('\n', ' '));
  return screen;
}
const named = (screen, name) => screen.controls.find((c) => c.name === name);
const drew = (screen, name) => Boolean(named(screen, name));
const wrote = (screen, text) => screen.texts.some((shown) => shown.includes(text));

// Waits for the page to draw what `shows` (a test of its reported screen) looks for.
async function untilScreen(page, what, shows) {
  let last = null;
  return waitFor(what, async () => {
    last = await screenOf(page);
    return last.controls && shows(last) ? last : null;
  }, 60000).catch((error) => {
    const drawn = [...(last?.controls?.map((c) => c.name) ?? []), ...(last?.texts ?? [])];
    throw new Error(`${error.message}; the page drew ${JSON.stringify(drawn)}`);
  });
}

// Taps the middle of a control (its rectangle in game pixels).
async function tapControl(page, screen, name) {
  const control = named(screen, name);
  assert.ok(control, `"${name}" is not among ${JSON.stringify(screen.controls.map((c) => c.name))}`);
  const [x, y, width, height] = control.rect.map((v) => v / screen.pointScale);
  await page.tap(x + width / 2, y + height / 2);
}

// Past the photosensitivity notice (shown until it has been seen once) and the splash.
const toTitle = async (page, width, height) => {
  await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);
  const notice = (s) => wrote(s, 'PHOTOSENSITIVITY NOTICE');
  if (notice(await untilScreen(page, 'the splash drawn', (s) => s.controls.length + s.texts.length > 0))) {
    await page.tap(width / 2, height / 2);
    await untilScreen(page, 'the notice gone', (s) => !notice(s));
  }
  await page.tap(width / 2, height / 2);
  await untilState(page, 'the title', (s) => s.scene === Scene.Title, 60);
  return untilScreen(page, 'the title', (s) => drew(s, 'gear'));
};

// Every sound the page's OpenAL plays now.
const soundsPlaying = 'Object.values(AL.currentCtx.sources).filter((source) => source.state === 0x1012).length';

function expectControlsOnScreen(screen, what) {
  for (const control of screen.controls) {
    const [x, y, width, height] = control.rect;
    assert.ok(x >= -0.5 && y >= -0.5 && x + width <= screen.width + 0.5 && y + height <= screen.height + 0.5,
      `${what}: "${control.name}" at ${control.rect} leaves the ${screen.width}x${screen.height} screen`);
  }
}

describe("a phone player's visit", { concurrency: true }, () => {
  test('turned sideways mid-game, the game goes on in the new shape to its end', { timeout: 600000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 390, 844);
      await page.open(botGame());
      const upright = await untilState(page, 'gates cleared upright',
        (s) => s.scene === Scene.Game && s.state.ClearedWaypoints >= 2, 240);
      assert.ok((await screenOf(page)).height > (await screenOf(page)).width);
      await page.send('Emulation.setDeviceMetricsOverride', {
        width: 844, height: 390, deviceScaleFactor: 1, mobile: true,
        screenOrientation: { type: 'landscapePrimary', angle: 90 } });
      const sideways = await untilScreen(page, 'the view turned sideways',
        (s) => s.width > s.height && drew(s, 'life'));
      assert.ok(Math.abs(sideways.width - 844 * sideways.pointScale) <= 1, `${sideways.width} game pixels across`);
      expectControlsOnScreen(sideways, 'sideways');
      const gameOn = await untilState(page, 'gates cleared sideways', (s) =>
        s.state.ClearedWaypoints > upright.state.ClearedWaypoints || s.state.GameOver, 240);
      const [before, after] = [upright.state.ClearedWaypoints, gameOn.state.ClearedWaypoints];
      assert.ok(after > before, `the same game cleared gates after the turn (${before} before, ${after} after)`);
      assert.equal(gameOn.scene, Scene.Game);
      await capture(page, 'game-turned-landscape');
      await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 300);
      expectControlsOnScreen(await screenOf(page), 'the game over');
      assert.deepEqual(gameErrors(page), []);
    }));

  test('a hidden tab pauses the game: its sound stops and it runs on no further', { timeout: 600000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 844, 390);
      await page.open(served.address);
      await enterGame(page, 844, 390, 'title-before-hiding'); // the player's game: no bot taps on
      await untilState(page, 'the start', (s) => s.state.Started, 60);
      await waitFor('a sound playing', async () => (await page.evaluate(soundsPlaying)) > 0, 60000);
      await page.evaluate(`Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'))`);
      await untilScreen(page, 'the pause menu', (s) => drew(s, 'RESUME'));
      const paused = await untilState(page, 'the pause', () => true, 10);
      await waitFor('every sound stopped', async () => (await page.evaluate(soundsPlaying)) === 0, 10000);
      // Frames go on drawing the pause; the game's time does not.
      const later = await untilState(page, 'frames drawn in the pause', (s) => s.frame >= paused.frame + 30, 60);
      for (const field of ['Score', 'ClearedWaypoints', 'Life', 'GameOver', 'LastWaypointPosition'])
        assert.deepEqual(later.state[field], paused.state[field], `${field} stays as it was when the tab was hidden`);
      assert.equal(await page.evaluate(soundsPlaying), 0);
      assert.deepEqual(gameErrors(page), []);
    }));

  test('settings changed on the title and in the settings are read back after a reload', { timeout: 600000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 390, 844);
      await page.open(served.address);
      const title = await toTitle(page, 390, 844);
      await tapControl(page, title, 'gear');
      await tapControl(page, await untilScreen(page, 'the settings', (s) => drew(s, 'GAME')), 'GAME');
      let settings = await untilScreen(page, "the game's settings", (s) => drew(s, 'STEERING NORMAL'));
      const changes = [['REDUCE FLASHING OFF', 'REDUCE FLASHING ON'], ['STEERING NORMAL', 'STEERING INVERTED']];
      for (const [row, changed] of changes) {
        await tapControl(page, settings, row);
        settings = await untilScreen(page, changed, (s) => drew(s, changed));
      }
      await tapControl(page, settings, 'BACK');
      await tapControl(page, await untilScreen(page, 'the settings', (s) => drew(s, 'GAME')), 'BACK');
      const back = await untilScreen(page, 'the title again', (s) => drew(s, 'gear') && wrote(s, 'NORMAL MODE'));
      // The mode selector: the widest of the title's buttons without a text.
      const selector = back.controls.filter((c) => c.op === 'button' && c.name === '')
        .reduce((a, b) => (b.rect[2] > a.rect[2] ? b : a));
      await page.tap((selector.rect[0] + selector.rect[2] / 2) / back.pointScale,
        (selector.rect[1] + selector.rect[3] / 2) / back.pointScale);
      await untilScreen(page, 'the next mode', (s) => wrote(s, 'WIREFRAME MODE 1'));
      await untilStored(page, 'the settings saved');

      await page.reload();
      const reloaded = await toTitle(page, 390, 844);
      assert.ok(wrote(reloaded, 'WIREFRAME MODE 1'), 'the mode chosen before the reload');
      await tapControl(page, reloaded, 'gear');
      await tapControl(page, await untilScreen(page, 'the settings', (s) => drew(s, 'GAME')), 'GAME');
      const kept = await untilScreen(page, "the game's settings after the reload",
        (s) => s.controls.some((c) => c.name.startsWith('STEERING')));
      assert.ok(drew(kept, 'REDUCE FLASHING ON') && drew(kept, 'STEERING INVERTED'),
        `the settings kept: ${kept.controls.map((c) => c.name)}`);
      assert.deepEqual(gameErrors(page), []);
    }));

  // What a browser whose storage does not last looks like to the page, from its start or from a
  // save that fails.
  const lastsForTheVisit = [
    { name: 'IndexedDB that throws when opened',
      script: "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };" },
    { name: 'a quota too small for a save', quota: 1 },
  ];
  for (const { name, script, quota } of lastsForTheVisit) {
    test(`${name}: the title says once that nothing is kept after the visit`, { timeout: 600000 },
      () => withBrowser({}, async (browser) => {
        const page = await phonePage(browser, 844, 390, script);
        const origin = new URL(served.address).origin;
        if (quota) await page.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: quota });
        await page.open(served.address);
        const said = (s) => wrote(s, 'NOTHING IS KEPT AFTER THIS VISIT');
        await toTitle(page, 844, 390);
        await untilScreen(page, 'the title saying so', said);
        await capture(page, `title-visit-only-${quota ? 'quota' : 'refused'}`);
        // Into a game and back to the title by the pause: said already, it is not said again.
        await page.tap(422, 390 * 0.45);
        await untilState(page, 'a game', (s) => s.scene === Scene.Game, 60);
        await page.evaluate("window.dispatchEvent(new Event('blur'))");
        const pause = await untilScreen(page, 'the pause menu', (s) => drew(s, 'TITLE'));
        await tapControl(page, pause, 'TITLE');
        await untilState(page, 'the title again', (s) => s.scene === Scene.Title, 60);
        const again = await untilScreen(page, 'the title drawn again', (s) => drew(s, 'gear'));
        assert.equal(said(again), false, 'said once only');
        assert.deepEqual(gameErrors(page), []);
      }));
  }
});
