// The frame governor side by side in one run: the desktop window (offscreen, the software GL
// driver with two threads) at 1280x720 and 1920x1080, and the page in the machine's chromium at
// 390x844 CSS pixels with one and three device pixels a CSS pixel, each under smooth edges AUTO
// with the game's bot playing. Prints each one's median and p99 frame intervals and the quality
// the governor settled on. KELPIRA_BINARY and KELPIRA_WEB_ROOT point it at another build, to
// measure one from before. Run by `make bench-governor`.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, sleep, waitFor } from './devtools.mjs';
import { startProxy } from './proxy.mjs';

const repo = new URL('../..', import.meta.url).pathname;
const binary = process.env.KELPIRA_BINARY ?? join(repo, 'build/release/kelpira');
const root = process.env.KELPIRA_WEB_ROOT ?? join(repo, 'build/web');
const seconds = Number(process.env.KELPIRA_BENCH_SECONDS ?? 20);

const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
};
const figures = (values) => `median ${percentile(values, 0.5).toFixed(2)} ms, p99 ${percentile(values, 0.99).toFixed(2)} ms`;
const lastChoice = (lines) =>
  lines.filter((line) => line.includes('frame governor:')).pop()?.replace(/.*frame governor: /, '') ??
  'no change: 4 samples a pixel, full resolution';

// Uncapped, as --benchmark draws: every frame's time is its cost.
function desktop(width, height) {
  const data = mkdtempSync(join(tmpdir(), 'kelpira-governor-'));
  try {
    const run = spawnSync(binary, ['--benchmark', '--verbose', '--scene', '2', '--seed', '3', '--autoplay',
      '--frames', String(seconds * 60), '--size', `${width}x${height}`, '--data-dir', data], {
      encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', LP_NUM_THREADS: '2' },
    });
    const summary = /frame median ([\d.]+) ms, p99 ([\d.]+) ms/.exec(run.stderr + run.stdout);
    const lines = (run.stderr + run.stdout).split('\n');
    console.log(`desktop ${width}x${height}: ` +
      (summary ? `frame median ${summary[1]} ms, p99 ${summary[2]} ms` : `no summary (status ${run.status})`) +
      `; governor: ${lastChoice(lines)}`);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

async function page(address, width, height, density) {
  const browser = await Browser.launch();
  try {
    await playPage(await browser.newPage(), address, width, height, density);
  } finally {
    await browser.close();
  }
}

async function playPage(tab, address, width, height, density) {
  await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: density, mobile: true });
  await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await tab.send('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.kelpiraIntervals = [];
    (function tick(last) { requestAnimationFrame((now) => { if (last) kelpiraIntervals.push(now - last); tick(now); }); })(0);` });
  await tab.open(`${address}?args=--autoplay%20--verbose%20--seed%203`);
  const state = 'JSON.parse(UTF8ToString(Module._kelpira_state()))';
  await waitFor('a game', async () =>
    (await tab.evaluate(`typeof Module === 'object' && Module.calledRun && ${state}.scene === 2`)), 60000, 50);
  await tab.evaluate('kelpiraIntervals.length = 0');
  await sleep(seconds * 1000);
  const intervals = await tab.evaluate('kelpiraIntervals');
  const canvas = await tab.evaluate("(({ width, height }) => `${width}x${height}`)(document.getElementById('canvas'))");
  console.log(`page ${width}x${height} at DPR ${density} (canvas ${canvas}): frame interval ${figures(intervals)}; ` +
    `governor: ${lastChoice(tab.console)}`);
}

desktop(1280, 720);
desktop(1920, 1080);
const proxy = await startProxy({ root });
try {
  for (const density of [1, 3])
    await page(proxy.address, 390, 844, density);
} finally {
  await proxy.stop();
}
