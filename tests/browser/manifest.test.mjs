// The page's web app manifest as the server sends it: the icons it lists are there, PNG images of
// the sizes it states, drawn by the game (the title's red to the corners, the grey rock in the
// middle), each usable whole or under a round mask.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodePng } from './png.mjs';
import { servedPage } from './play.mjs';

const served = servedPage();

async function fetched(url) {
  const response = await fetch(url);
  assert.equal(response.status, 200, `${url}: ${response.status}`);
  return response;
}

const pixelAt = ({ width, pixels }, x, y) => [...pixels.subarray((y * width + x) * 4, (y * width + x) * 4 + 4)];

test("the manifest's icons are there at the sizes it states", async () => {
  const page = await (await fetched(served.address)).text();
  const link = /<link rel="manifest" href="([^"]+)">/.exec(page);
  assert.ok(link, 'the page links its manifest');
  const manifestUrl = new URL(link[1], served.address);
  const manifest = await (await fetched(manifestUrl)).json();
  assert.deepEqual(manifest.icons.map((icon) => icon.sizes).sort(), ['192x192', '512x512']);
  for (const icon of manifest.icons) {
    const response = await fetched(new URL(icon.src, manifestUrl));
    assert.equal(response.headers.get('content-type'), 'image/png');
    assert.equal(icon.type, 'image/png');
    assert.deepEqual(icon.purpose.split(' ').sort(), ['any', 'maskable']);
    const image = decodePng(Buffer.from(await response.arrayBuffer()));
    assert.equal(`${image.width}x${image.height}`, icon.sizes, `${icon.src} is the size the manifest says`);
    const side = image.width;
    for (const [x, y] of [[0, 0], [side - 1, 0], [0, side - 1], [side - 1, side - 1]])
      assert.deepEqual(pixelAt(image, x, y), [255, 0, 0, 255], `${icon.src}: the title's red, opaque, at ${x},${y}`);
    const [r, g, b] = pixelAt(image, side / 2, side / 2);
    assert.ok(Math.abs(r - g) < 24 && Math.abs(g - b) < 24 && r > 20, `${icon.src}: the grey rock in the middle, not ${[r, g, b]}`);
  }
});
