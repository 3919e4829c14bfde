// The browser build in the machine's chromium, served by the deployment's proxy: the page's files
// as built and as sent (brotli, gzip); the first frame's time on a first visit over two throttled
// networks (DevTools: 1.6 Mbps with 150 ms round trips, 9 Mbps with 85 ms; goals 6 s and 2 s),
// the median of three runs in fresh browsers; then the game's bot plays for 30 s at 1280x720 and
// the page reports how long each frame's step took and how far apart the frames came.
// Run by `make bench-web`.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, sleep, waitFor } from './devtools.mjs';
import { startProxy } from './proxy.mjs';

const root = process.env.KELPIRA_WEB_ROOT ?? new URL('../../build/web', import.meta.url).pathname;
const seconds = Number(process.env.KELPIRA_BENCH_SECONDS ?? 30);
const [width, height] = (process.env.KELPIRA_BENCH_SIZE ?? '1280x720').split('x').map(Number);
const networks = [{ name: '1.6 Mbps, 150 ms', bits: 1.6e6, latency: 150, goal: 6000 },
                  { name: '9 Mbps, 85 ms', bits: 9e6, latency: 85, goal: 2000 }];

const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
};
const summary = (name, values) =>
  `${name}: median ${percentile(values, 0.5).toFixed(2)} ms, p99 ${percentile(values, 0.99).toFixed(2)} ms over ${values.length} frames`;

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
function reportSizes() {
  const size = (name) => { try { return statSync(join(root, name)).size; } catch { return 0; } };
  let sent = 0;
  for (const name of readdirSync(root).filter((file) => /^index(\.[0-9a-f]{16})?\.(wasm|data|js|html)$/.test(file))) {
    sent += size(`${name}.br`);
    console.log(`${name}: ${megabytes(size(name))}, brotli ${megabytes(size(`${name}.br`))}, gzip ${megabytes(size(`${name}.gz`))}`);
  }
  console.log(`the page sent brotli: ${megabytes(sent)}`);
}

const firstFrame = "typeof Module === 'object' && Module.calledRun && JSON.parse(UTF8ToString(Module._kelpira_state())).frame >= 1";

// Milliseconds from asking for the page to its first frame, in a fresh browser on a throttled network.
async function firstVisit(address, network) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.emulate(844, 390);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: network.latency,
      downloadThroughput: network.bits / 8, uploadThroughput: network.bits / 8 });
    const opened = Date.now();
    await page.open(address);
    await waitFor('the first frame', () => page.evaluate(firstFrame), 120000, 20);
    return Date.now() - opened;
  } finally {
    await browser.close();
  }
}

async function framePacing(address) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.emulate(width, height);
    // Frame intervals as the page sees them, from before the game's first frame.
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
      window.kelpiraIntervals = [];
      (function tick(last) { requestAnimationFrame((now) => { if (last) kelpiraIntervals.push(now - last); tick(now); }); })(0);` });
    const opened = Date.now();
    await page.open(`${address}?args=--autoplay%20--seed%203`);
    await waitFor('the first frame', () => page.evaluate(firstFrame), 30000, 10);
    console.log(`first frame, unthrottled: ${Date.now() - opened} ms after the page was asked for`);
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
  }
}

reportSizes();
const proxy = await startProxy({ root });
try {
  for (const network of networks) {
    const times = [];
    for (let run = 0; run < 3; ++run) times.push(await firstVisit(proxy.address, network));
    console.log(`first frame, first visit, ${network.name}: median ${percentile(times, 0.5)} ms ` +
                `(runs ${times.join(', ')}; goal ${network.goal} ms)`);
  }
  await framePacing(proxy.address);
} finally {
  await proxy.stop();
}
