// The best score survives a reload, at a phone's landscape and portrait size side by side: the
// game's bot plays a short game that clears gates and keeps a best score in IndexedDB; after a
// reload a game by touch ends on a game-over screen that shows it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { sleep } from './devtools.mjs';
import {
  enterGame, gameErrors, orientationOf, phonePage, playByBot, playByTouch, servedPage, withBrowser,
} from './play.mjs';

const served = servedPage();

describe("the bot's best score after a reload", { concurrency: true }, () => {
  for (const [width, height] of [[844, 390], [390, 844]]) {
    const orientation = orientationOf(width, height);
    test(`${orientation} ${width}x${height}`, { timeout: 900000 }, (t) => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, width, height);
      const best = (await playByBot(page, served.address, `game-${orientation}`)).state.BestScore;
      assert.ok(best > 0, `the bot's game kept a best score (${best})`);
      t.diagnostic(`best score before the reload: ${best}`);
      assert.deepEqual(gameErrors(page), []);

      await sleep(1000); // the store's save to IndexedDB ends
      await page.open(served.address);
      await enterGame(page, width, height, `title-reloaded-${orientation}`);
      // A game over shows the best score kept in the store: the one from before the reload,
      // unless this game beat it.
      const kept = (await playByTouch(page, width, height)).over;
      assert.equal(kept.state.BestScore, Math.max(best, kept.state.Score),
        `the best score survives a reload (${kept.state.BestScore} after ${best}, this game ${kept.state.Score})`);
      assert.deepEqual(gameErrors(page), []);
    }));
  }
});
