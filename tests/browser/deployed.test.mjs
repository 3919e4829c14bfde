// The page as the deployment serves it (`make serve-web`), with the score service behind its own
// origin, counting a report once its replay is played: opened with no address of a service, as a phone player opens it, its games reach the
// service's board. Pages
// served without the deployment's setting (every other file's) stay offline and say nothing.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { waitFor } from './devtools.mjs';
import { gameErrors, phonePage, root, untilState, withBrowser } from './play.mjs';
import { startScores } from './scores.mjs';

const pagePlayer = new URL('../../build/web-cmake/node/kelpira-node.js', import.meta.url).pathname;
const botGame = `?args=${encodeURIComponent('--autoplay --short-games --seed 7')}`;

describe('the deployed page', () => {
  test("sends the bot's game to the service on its origin with no address argument", { timeout: 900000 },
    () => withBrowser({}, async (browser) => {
      const scores = await startScores({ root, pagePlayer, online: true });
      try {
        const page = await phonePage(browser, 844, 390);
        await page.open(`${scores.address}${botGame}`);
        const over = await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 420);
        assert.ok(over.state.Score > 0, `the bot's game scored (${over.state.Score})`);
        const entry = await waitFor("the score on the service's board", async () =>
          (await scores.board()).find((e) => e.score === over.state.Score), 120000);
        assert.equal(entry.name, 'Player');
        assert.deepEqual(gameErrors(page), []);
      } finally {
        await scores.stop();
      }
    }));
});
