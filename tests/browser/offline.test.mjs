// After one visit the page starts and plays with no network (its service worker keeps the build's
// files), and a new build served later replaces the kept one. Each case serves a build of its own,
// published from the linked page by web/publish.mjs, through the deployment's proxy.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { waitFor } from './devtools.mjs';
import { gameErrors, phonePage, playByBot, untilState, withBrowser } from './play.mjs';
import { startProxy } from './proxy.mjs';

const linked = new URL('../../build/web-cmake/page', import.meta.url).pathname;
const publisher = new URL('../../web/publish.mjs', import.meta.url).pathname;

// Publishes the linked page into served/, the script changed by `mark` when one is given (another
// build); the name the game's script took.
function publish(folder, mark = null) {
  const from = join(folder, 'linked');
  rmSync(from, { recursive: true, force: true });
  cpSync(linked, from, { recursive: true });
  if (mark) appendFileSync(join(from, 'index.js'), `\n// ${mark}\n`);
  execFileSync('node', [publisher, from, join(folder, 'served')], { stdio: 'ignore' });
  return readdirSync(join(folder, 'served')).find((name) => /^index\.[0-9a-f]{16}\.js$/.test(name));
}

async function withServedBuild(fn) {
  const folder = mkdtempSync(join(tmpdir(), 'kelpira-build-'));
  try {
    const script = publish(folder);
    const proxy = await startProxy({ root: join(folder, 'served') });
    try {
      return await fn({ folder, script, proxy });
    } finally {
      await proxy.stop();
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const controlled = (page) => waitFor('the service worker to take the page', () =>
  page.evaluate('navigator.serviceWorker.controller !== null'), 60000);
const offline = (page, yes) => page.send('Network.emulateNetworkConditions',
  { offline: yes, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
const pageNames = (page, script) => page.evaluate(`document.documentElement.outerHTML.includes(${JSON.stringify(script)})`);

describe('offline', { concurrency: true }, () => {
  test('after one visit the page starts and plays a game with the server gone and the network off',
    { timeout: 900000 }, () => withServedBuild(({ proxy }) => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 844, 390);
      await page.send('Network.enable');
      await page.open(proxy.address);
      await untilState(page, 'the first frame', (s) => s.frame >= 1, 120);
      await controlled(page);
      await proxy.stop();
      await offline(page, true);
      const over = await playByBot(page, proxy.address, 'game-offline');
      assert.ok(over.state.ClearedWaypoints >= 3, `the offline game cleared gates (${over.state.ClearedWaypoints})`);
      assert.deepEqual(gameErrors(page), []);
    })));

  test('a new build served after a visit is the one that starts offline next', { timeout: 600000 },
    () => withServedBuild(({ folder, script, proxy }) => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 390, 844);
      await page.send('Network.enable');
      await page.open(proxy.address);
      await untilState(page, 'the first frame', (s) => s.frame >= 1, 120);
      await controlled(page);
      assert.ok(await pageNames(page, script), 'the first build started');

      const newScript = publish(folder, 'another build');
      assert.notEqual(newScript, script);
      await page.open(proxy.address);
      await untilState(page, 'the new build', (s) => s.frame >= 1, 120);
      assert.ok(await pageNames(page, newScript), 'the new build started once it was served');
      // The new build's worker keeps its files and lets the old ones go.
      const keptBuilds = () => page.evaluate("caches.keys().then((names) => names.filter((name) => name.startsWith('kelpira-')))");
      await waitFor('one kept build', async () => (await keptBuilds()).length === 1, 60000)
        .catch(async (error) => { throw new Error(`${error.message}: ${await keptBuilds()}\n${page.console.join('\n')}`); });

      await offline(page, true);
      await page.open(proxy.address);
      await untilState(page, 'the kept new build', (s) => s.frame >= 1, 120);
      assert.ok(await pageNames(page, newScript), 'offline, the new build starts');
      assert.deepEqual(gameErrors(page), []);
    })));
});
