// A game played by touch at a landscape and a portrait phone size, side by side: taps through the
// splash and the title into a game, held touches that steer, until the game-over screen shows.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { sleep } from './devtools.mjs';
import {
  capture, enterGame, gameErrors, orientationOf, phonePage, phoneSizes, playByTouch, servedPage, untilState,
  withBrowser,
} from './play.mjs';

const served = servedPage();

describe('a game by touch', { concurrency: true }, () => {
  for (const [width, height] of phoneSizes) {
    const orientation = orientationOf(width, height);
    test(`${orientation} ${width}x${height}`, { timeout: 900000 }, (t) => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, width, height);
      const opened = Date.now();
      await page.open(served.address);
      await untilState(page, 'the first frame', (s) => s.frame >= 1, 120);
      t.diagnostic(`first frame ${Date.now() - opened} ms after the page was asked for`);

      const title = await enterGame(page, width, height, `title-${orientation}`);
      assert.ok(title.whiteShare > 0.005, `the title's texts are drawn (white share ${title.whiteShare})`);
      assert.ok(title.colourCount > 20, `the title's scene is drawn (${title.colourCount} colours)`);
      const byTouch = await playByTouch(page, width, height);
      assert.ok(byTouch.steered, 'held touches steered the craft');
      await sleep(7000); // the house advert that a game over may bring closes by itself
      const gameOver = await capture(page, `game-over-${orientation}`);
      assert.ok(gameOver.whiteShare > 0.005, 'the game-over texts are drawn');
      assert.deepEqual(gameErrors(page), []);
    }));
  }
});
