// The page served as a deployment serves it: nginx with the repo's config (scripts/run-proxy) on a
// free loopback port, with a folder of its own, passing /v1/ on to `upstream` when one is given.
// With `online`, the proxy tells the page that its score service is there (PROXY_ONLINE).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep } from './devtools.mjs';

const runProxy = new URL('../../scripts/run-proxy', import.meta.url).pathname;

export function freePort() {
  return new Promise((done, failed) => {
    const probe = createServer();
    probe.once('error', failed);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

export const accepts = (port) => new Promise((done) => {
  const socket = connect(port, '127.0.0.1');
  socket.once('connect', () => { socket.destroy(); done(true); });
  socket.once('error', () => done(false));
});

// { address, stop() }. A port taken between the probe and nginx's start is tried again.
export async function startProxy({ root, upstream = '127.0.0.1:9', online = false }) {
  for (let attempt = 0; ; ++attempt) {
    const port = await freePort();
    const folder = mkdtempSync(join(tmpdir(), 'kelpira-proxy-'));
    const nginx = spawn('bash', [runProxy], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, PROXY_LISTEN: `127.0.0.1:${port}`, PROXY_UPSTREAM: upstream, PROXY_ROOT: root,
             PROXY_DIR: folder, PROXY_WORKERS: '1', PROXY_ONLINE: online ? '1' : '0' },
    });
    let errors = '';
    nginx.stderr.on('data', (chunk) => { errors += chunk; });
    const ended = new Promise((done) => nginx.once('exit', done));
    let exited = false;
    ended.then(() => { exited = true; });
    const stop = async () => {
      if (!exited) nginx.kill('SIGTERM');
      await ended;
      rmSync(folder, { recursive: true, force: true });
    };
    for (let wait = 0; wait < 200 && !exited && !(await accepts(port)); ++wait) await sleep(50);
    if (!exited) return { address: `http://127.0.0.1:${port}/`, port, stop };
    await stop();
    if (attempt >= 3 || !/Address already in use/.test(errors)) throw new Error(`nginx did not start:\n${errors}`);
  }
}
