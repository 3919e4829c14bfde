// The page's store under the browser's storage faults, each case in a browser of its own, side by
// side: IndexedDB wiped while the page is open, a quota too small for a save, and IndexedDB that
// throws when opened. Nothing the game wrote may be lost while the page is open, and what IndexedDB
// holds must come to match the page's store again once the browser lets it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { waitFor } from './devtools.mjs';
import {
  enterGame, gameErrors, phonePage, playByTouch, servedPage, storedAsInPage, untilStored, withBrowser,
} from './play.mjs';

const served = servedPage();

const retries = (page) => page.console.filter((line) => line.includes('it is tried again'));
const origin = () => new URL(served.address).origin;

describe('storage faults', { concurrency: true }, () => {
  test('IndexedDB wiped while the page is open is made anew and written in full by the next save',
    { timeout: 600000 }, () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 844, 390);
      await page.open(served.address);
      await enterGame(page, 844, 390);
      await untilStored(page, 'the first save');
      await page.send('Storage.clearDataForOrigin', { origin: origin(), storageTypes: 'indexeddb' });
      await playByTouch(page, 844, 390); // its game over writes the score
      await untilStored(page, 'the store written again after the wipe');
      assert.deepEqual(gameErrors(page), []);
    }));

  test('a save over the quota is reported and tried again until it goes through', { timeout: 600000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 844, 390);
      await page.open(served.address);
      await page.send('Storage.overrideQuotaForOrigin', { origin: origin(), quotaSize: 1 });
      await enterGame(page, 844, 390);
      await waitFor('a failed save reported', async () => retries(page).length >= 2, 120000);
      assert.equal((await page.evaluate(storedAsInPage)).same, false, 'nothing fits in the quota');
      await page.send('Storage.overrideQuotaForOrigin', { origin: origin() });
      await untilStored(page, 'the store saved once the quota allows it');
      assert.deepEqual(gameErrors(page), []);
    }));

  test('IndexedDB that throws when opened leaves a store for the visit, said once', { timeout: 300000 },
    () => withBrowser({}, async (browser) => {
      const page = await phonePage(browser, 844, 390,
        "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };");
      await page.open(served.address);
      await enterGame(page, 844, 390);
      await playByTouch(page, 844, 390);
      assert.equal(page.console.filter((line) => line.includes('keeps no storage')).length, 1, page.console.join('\n'));
      assert.deepEqual(gameErrors(page), []);
    }));
});
