// The page's replays against a service that counts a report only once it has played its replay,
// with the page's own build under Node: the bot's game in the page reaches the board, and the
// replay the board gives for it is the page's.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { waitFor } from './devtools.mjs';
import { phonePage, root, untilState, withBrowser } from './play.mjs';
import { Board, startScores } from './scores.mjs';

const pagePlayer = new URL('../../build/web-cmake/node/kelpira-node.js', import.meta.url).pathname;
const args = (...words) => `?args=${encodeURIComponent(words.join(' '))}`;

test("the bot's game in the page is counted once the page's build has played its replay",
  { timeout: 900000 }, () => withBrowser({}, async (browser) => {
    const scores = await startScores({ root, pagePlayer });
    try {
      const page = await phonePage(browser, 844, 390);
      await page.open(`${scores.address}${args('--autoplay', '--short-games', '--seed', '11',
        '--scores-url', scores.origin)}`);
      const over = await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 420);
      assert.ok(over.state.Score > 0, `the bot's game scored (${over.state.Score})`);
      // The bot's Return takes the name the screen offers; the report waits for its verdict.
      const entry = await waitFor('the verified score on the board', async () =>
        (await scores.board()).find((e) => e.score === over.state.Score), 120000);
      const answer = await fetch(`${scores.address}v1/boards/${Board}/players/${entry.player}/replay`);
      assert.equal(answer.status, 200);
      const replay = Buffer.from(await answer.arrayBuffer());
      assert.ok(replay.includes(Buffer.from('web-1')), "the board's replay is the page's build's");
    } finally {
      await scores.stop();
    }
  }));
