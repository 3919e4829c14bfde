// The page's drawing buffer: a pixel a device pixel up to about a megapixel, however dense the
// screen, and never fewer than a pixel a CSS pixel.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { gameErrors, servedPage, untilState, withBrowser } from './play.mjs';

const served = servedPage();

describe('the drawing buffer', { concurrency: true }, () => {
  const cases = [
    [390, 844, 1, '390x844'],
    [390, 844, 3, '680x1471'],
    [844, 390, 3, '1471x680'],
    [1280, 720, 2, '1333x750'],
  ];
  for (const [width, height, density, expected] of cases) {
    test(`${width}x${height} CSS pixels at density ${density} draw ${expected}`, { timeout: 300000 }, () =>
      withBrowser({}, async (browser) => {
        const page = await browser.newPage();
        await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: density, mobile: true });
        await page.open(served.address);
        await untilState(page, 'a drawn frame', (now) => now.frame >= 1, 120);
        const drawn = await page.evaluate(
          "(({ width, height }) => `${width}x${height}`)(document.getElementById('canvas'))");
        assert.equal(drawn, expected);
        assert.deepEqual(gameErrors(page), []);
      }));
  }
});
