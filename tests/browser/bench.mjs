// Frame times of the browser build in the machine's chromium: the game's bot plays for 30 s at
// 1280x720, and the page reports how long each frame's step took and how far apart the frames
// came. Prints the first frame's time, medians and 99th percentiles, and the page's download:
// each file's size as built and compressed (goal: .wasm and data under 5 MB together, compressed).
// Run by `make bench-web`.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { Browser, sleep, waitFor } from './devtools.mjs';
import { servePage } from './serve.mjs';

const root = process.env.KELPIRA_WEB_ROOT ?? new URL('../../build/web', import.meta.url).pathname;
const seconds = Number(process.env.KELPIRA_BENCH_SECONDS ?? 30);
const [width, height] = (process.env.KELPIRA_BENCH_SIZE ?? '1280x720').split('x').map(Number);

const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
};
const summary = (name, values) =>
  `${name}: median ${percentile(values, 0.5).toFixed(2)} ms, p99 ${percentile(values, 0.99).toFixed(2)} ms over ${values.length} frames`;

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
function reportSizes() {
  let wasmAndData = 0;
  for (const name of ['index.wasm', 'index.data', 'index.js', 'index.html']) {
    const bytes = readFileSync(join(root, name));
    const gzip = gzipSync(bytes, { level: 9 }).length, brotli = brotliCompressSync(bytes).length;
    if (name === 'index.wasm' || name === 'index.data') wasmAndData += gzip;
    console.log(`${name}: ${megabytes(bytes.length)}, gzip ${megabytes(gzip)}, brotli ${megabytes(brotli)}`);
  }
  console.log(`.wasm and data, gzip: ${megabytes(wasmAndData)} (goal: under 5 MB)`);
}

reportSizes();
const server = await servePage(root, '127.0.0.1', 0);
const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  await page.emulate(width, height);
  // Frame intervals as the page sees them, from before the game's first frame.
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.kelpiraIntervals = [];
    (function tick(last) { requestAnimationFrame((now) => { if (last) kelpiraIntervals.push(now - last); tick(now); }); })(0);` });
  const opened = Date.now();
  await page.open(`http://127.0.0.1:${server.address().port}/?args=--autoplay%20--seed%203`);
  const ready = "typeof Module === 'object' && Module.calledRun";
  await waitFor('the first frame', async () =>
    (await page.evaluate(`${ready} && JSON.parse(UTF8ToString(Module._kelpira_state())).frame >= 1`)), 30000, 10);
  console.log(`first frame: ${Date.now() - opened} ms after the page was asked for`);
  await waitFor('a game', async () =>
    (await page.evaluate(`JSON.parse(UTF8ToString(Module._kelpira_state())).scene === 2`)), 30000);
  await page.evaluate('UTF8ToString(Module._kelpira_take_frame_times()); kelpiraIntervals.length = 0');
  await sleep(seconds * 1000);
  const steps = JSON.parse(await page.evaluate('UTF8ToString(Module._kelpira_take_frame_times())'));
  const intervals = await page.evaluate('kelpiraIntervals');
  const state = JSON.parse(await page.evaluate('UTF8ToString(Module._kelpira_state())')).state;
  console.log(`${seconds} s of autoplay at ${width}x${height} (${state.ClearedWaypoints} gates in the last game)`);
  console.log(summary('step (game and drawing)', steps));
  console.log(summary('frame interval', intervals));
} finally {
  await browser.close();
  server.close();
}
