// A score service of the test's own: a private Redis and kelpira-scores (the release build's) on
// free loopback ports, served with the page through the deployment's proxy (scripts/run-proxy),
// so that the page reaches /v1/ on its own origin. The service can be stopped and started again
// on the same port and the same Redis, as a service that goes away and comes back.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep } from './devtools.mjs';
import { accepts, freePort, startProxy } from './proxy.mjs';

const service = process.env.KELPIRA_SCORES_BINARY
  ?? new URL('../../build/release/scores/kelpira-scores', import.meta.url).pathname;
const verifierBinary = new URL('../../build/release/scores/kelpira-verify', import.meta.url).pathname;
export const Board = 'CgkI8KelpiraHighSc';

// A child process that must accept connections on port before the wait ends.
async function started(what, command, args, port) {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  const ended = new Promise((done) => child.once('exit', done));
  let exited = false;
  ended.then(() => { exited = true; });
  for (let wait = 0; wait < 200 && !exited && !(await accepts(port)); ++wait) await sleep(50);
  if (exited || !(await accepts(port))) {
    child.kill('SIGKILL');
    throw new Error(`${what} did not start:\n${errors}`);
  }
  return async () => {
    if (!exited) child.kill('SIGTERM');
    await ended;
  };
}

// { address (the page's), origin, board(), startService(), stopService(), stop() }. With
// pagePlayer (the page's build for Node), the service counts a report once a kelpira-verify
// worker beside it has played its replay. With `online`, the proxy tells the page that the
// service is on its origin, as a deployment does.
export async function startScores({ root, pagePlayer, online = false }) {
  if (!existsSync(service)) throw new Error(`no ${service}: build the release build (make build) first`);
  const folder = mkdtempSync(join(tmpdir(), 'kelpira-scores-'));
  const redisPort = await freePort();
  const stopRedis = await started('redis-server', 'redis-server',
    ['--port', `${redisPort}`, '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no', '--dir', folder],
    redisPort);
  const servicePort = await freePort();
  let stopService = null;
  const scores = {
    async startService() {
      stopService = await started('kelpira-scores', service, ['--listen', `127.0.0.1:${servicePort}`,
        '--redis', `127.0.0.1:${redisPort}`, '--trusted-proxy', '127.0.0.1', '--access-log', 'off',
        ...(pagePlayer ? ['--verify-replays'] : [])], servicePort);
    },
    async stopService() {
      if (stopService) await stopService();
      stopService = null;
    },
    // The game's board as the service gives it to anyone: its top entries.
    async board() {
      const answer = await fetch(`${scores.address}v1/boards/${Board}?top=10`);
      return answer.ok ? (await answer.json()).entries : [];
    },
  };
  await scores.startService();
  const verifier = pagePlayer
    ? spawn(verifierBinary, ['--redis', `127.0.0.1:${redisPort}`, '--page-player', pagePlayer], { stdio: 'inherit' })
    : null;
  const proxy = await startProxy({ root, upstream: `127.0.0.1:${servicePort}`, online });
  scores.address = proxy.address;
  scores.origin = new URL(proxy.address).origin;
  scores.stop = async () => {
    await proxy.stop();
    if (verifier) {
      verifier.kill('SIGTERM');
      await new Promise((done) => (verifier.exitCode !== null ? done() : verifier.once('exit', done)));
    }
    await scores.stopService();
    await stopRedis();
    rmSync(folder, { recursive: true, force: true });
  };
  return scores;
}
