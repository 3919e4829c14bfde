// The page's online client against a real score service (Redis, kelpira-scores and the proxy that
// serves the page, started by the test): the name screen by touch and the page's keyboard, the
// bot's game found on the service's board and on the page's own board overlay, the name changed
// from the board by the page's keyboard alone; and a score made while the service is away that is
// kept through a reload and sent once the service is back.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { sleep, waitFor } from './devtools.mjs';
import { Scene, phonePage, root, untilState, withBrowser } from './play.mjs';
import { startScores } from './scores.mjs';

const Width = 844;
const Height = 390;

const screenOf = async (page) => JSON.parse(await page.evaluate('UTF8ToString(Module._kelpira_screen())'));
const args = (...words) => `?args=${encodeURIComponent(words.join(' '))}`;
const botGame = ['--autoplay', '--short-games', '--seed', '7'];

// The page's lines since `from` that say so.
const linesSince = (page, from, pattern) => page.console.slice(from).filter((line) => pattern.test(line));

async function textsShown(page, what, predicate) {
  return waitFor(what, async () => {
    const screen = await screenOf(page);
    return screen.texts && predicate(screen.texts) ? screen.texts : null;
  }, 60000);
}

// From the splash to the title, then the title's bottom-right corner button: the leaderboard.
async function openBoardFromTitle(page) {
  await untilState(page, 'the splash', (s) => s.scene === Scene.Splash, 120);
  await page.tap(Width / 2, Height / 2);
  await untilState(page, 'the title', (s) => s.scene === Scene.Title, 60);
  await sleep(1500); // the title's buttons fade in
  const screen = await screenOf(page);
  const corners = screen.controls.filter((c) => c.op === 'button' && c.name === '');
  const [x, y, width, height] = corners.reduce((a, b) => (b.rect[0] > a.rect[0] ? b : a)).rect;
  await page.tap((x + width / 2) / screen.pointScale, (y + height / 2) / screen.pointScale);
}

const boxShown = (page) => page.evaluate(
  "(() => { const box = document.getElementById('kelpira-text'); return !!box && box.style.display === 'block'; })()");

async function typeName(page, name) {
  await page.evaluate("(() => { const box = document.getElementById('kelpira-text'); box.value = ''; box.focus(); })()");
  await page.send('Input.insertText', { text: name });
}

async function pressReturn(page) {
  for (const type of ['keyDown', 'keyUp'])
    await page.send('Input.dispatchKeyEvent', { type, key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
  await sleep(300);
}

describe('the online board in the page', { concurrency: true }, () => {
  test("a name given by touch and the page's keyboard, the bot's game on the service's board and the page's",
    { timeout: 900000 }, () => withBrowser({}, async (browser) => {
      const scores = await startScores({ root });
      try {
        const page = await phonePage(browser, Width, Height);
        await page.open(`${scores.address}${args('--scores-url', scores.origin)}`);
        // The board, the first time it opens, asks for the name in the page's own text box.
        await openBoardFromTitle(page);
        await waitFor('the name box', () => boxShown(page), 30000);
        await typeName(page, 'Ada Web');
        await textsShown(page, 'the typed name', (texts) => texts.includes('Ada Web_'));
        // "OK", under the box, by touch.
        await page.tap(Width * (0.15 + 0.33 / 2), Height * (0.55 + 0.12 / 2));
        await waitFor('the name box to go', async () => !(await boxShown(page)), 30000);
        // The page signed in as it started: the player has no score yet.
        await textsShown(page, 'the online board, before any score', (texts) => texts.includes('You: no score yet'));

        // The bot's game, on a reload that names no service: the page remembers it.
        await page.open(`${scores.address}${args(...botGame)}`);
        const over = await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 420);
        assert.ok(over.state.Score > 0, `the bot's game scored (${over.state.Score})`);
        const entry = await waitFor('the score on the service\'s board', async () =>
          (await scores.board()).find((e) => e.name.startsWith('Ada Web') && e.score >= over.state.Score), 60000);
        assert.equal(entry.rank, 1);

        // The page's own board overlay shows the service's entry.
        await page.open(scores.address);
        await openBoardFromTitle(page);
        const shown = await textsShown(page, 'the entry on the page\'s board',
          (texts) => texts.some((t) => t.includes(entry.shown ?? entry.name)));
        assert.ok(shown.includes(entry.score.toLocaleString('en-US')), `the board shows ${entry.score}: ${shown}`);
        assert.ok(shown.some((t) => t.startsWith('You: 1.')), `the board shows the player's own rank: ${shown}`);

        // Return on the board changes the name; the page's keyboard types it and its Return takes it.
        await pressReturn(page);
        await waitFor('the name box again', () => boxShown(page), 30000);
        await typeName(page, 'Ada Two');
        await pressReturn(page);
        await waitFor('the new name on the service\'s board', async () =>
          (await scores.board()).some((e) => e.name === 'Ada Two' && e.score === entry.score), 60000);
      } finally {
        await scores.stop();
      }
    }));

  test('a score made while the service is away waits through a reload and is sent once it is back',
    { timeout: 900000 }, () => withBrowser({}, async (browser) => {
      const scores = await startScores({ root });
      try {
        await scores.stopService(); // the proxy stays, and answers for the service that is not there
        const page = await phonePage(browser, Width, Height);
        await page.open(`${scores.address}${args(...botGame, '--scores-url', scores.origin)}`);
        const over = await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 420);
        // The score goes into the outbox; the bot's Return takes the name the screen offers, and the
        // client tries to sign in for it.
        const atGameOver = page.console.length;
        await waitFor('a try for the score', async () =>
          linesSince(page, atGameOver, /sign-in failed/).length > 0, 60000);
        const best = over.state.BestScore;
        assert.ok(best > 0, `the bot's game scored (${best})`);
        await sleep(1500); // the store's save to IndexedDB ends

        // A reload, on a page that plays no game: the score is still waiting, and tried again.
        const reloaded = page.console.length;
        await page.open(scores.address);
        await waitFor('a try after the reload', async () =>
          linesSince(page, reloaded, /sign-in failed/).length > 0, 120000);
        assert.deepEqual(await scores.board(), []);

        await scores.startService();
        const entry = await waitFor('the waiting score on the board', async () =>
          (await scores.board()).find((e) => e.score === best), 120000);
        assert.equal(entry.name, 'Player');
        assert.deepEqual(linesSince(page, 0, /token/i), [], 'no line speaks of the token');
      } finally {
        await scores.stop();
      }
    }));
});
