// The page's online client against answers that are not the service's, from a fake service
// behind the deployment's proxy: an answer too long to read and one that trickles past the time a
// request has keep the score in the outbox, through a reload, until an answer of the service's own
// form counts it; then it is not sent again. The player's token never reaches the page's console.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { test } from 'node:test';
import { sleep, waitFor } from './devtools.mjs';
import { phonePage, root, untilState, withBrowser } from './play.mjs';
import { freePort, startProxy } from './proxy.mjs';

const Token = 'fake-token-that-must-stay-secret';

// Answers the sign-in and reads of a fake service, and each score report by the table of answers,
// one after another; the reports' bodies, in order.
async function fakeService(reportAnswers) {
  const reports = [];
  const json = (response, status, body) => {
    response.writeHead(status, { 'content-type': 'application/json' });
    response.end(JSON.stringify(body));
  };
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      if (request.method === 'POST' && request.url === '/v1/players')
        return json(response, 201, { player: 'ab12', token: Token });
      if (request.method === 'POST' && request.url.endsWith('/scores')) {
        reports.push(JSON.parse(body));
        return reportAnswers[Math.min(reports.length, reportAnswers.length) - 1](response, reports.at(-1));
      }
      json(response, 404, { error: 'no such entry' });
    });
  });
  const port = await freePort();
  await new Promise((done) => server.listen(port, '127.0.0.1', done));
  return { port, reports, stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }) };
}

const tooLong = (response) => {
  response.writeHead(200, { 'content-type': 'application/json' });
  response.end(JSON.stringify({ duplicate: false, best: 1, padding: 'x'.repeat(100000) }));
};
// A byte every half second: each read comes in time, the whole answer never does.
const trickling = (response) => {
  response.writeHead(200, { 'content-type': 'application/json' });
  const timer = setInterval(() => response.write(' '), 500);
  response.on('close', () => clearInterval(timer));
};
const counted = (response, report) => {
  response.writeHead(200, { 'content-type': 'application/json' });
  response.end(JSON.stringify({ duplicate: false, best: report.score, rank: 1 }));
};

test('answers too long or too slow keep the score until the service counts it', { timeout: 900000 },
  () => withBrowser({}, async (browser) => {
    const service = await fakeService([tooLong, trickling, counted]);
    const proxy = await startProxy({ root, upstream: `127.0.0.1:${service.port}` });
    try {
      const page = await phonePage(browser, 844, 390);
      const origin = new URL(proxy.address).origin;
      const args = encodeURIComponent(`--autoplay --short-games --seed 7 --scores-url ${origin}`);
      await page.open(`${proxy.address}?args=${args}`);
      await untilState(page, "the bot's game over", (s) => s.state.ShowGameOverGUI, 420);
      // The bot's Return takes the name the screen offers; the score goes, and its answer is too long.
      await waitFor('the too long answer', async () =>
        page.console.some((line) => line.includes('longer than 65536 bytes')), 60000);
      await sleep(1500); // the store's save to IndexedDB ends

      // A page that plays no game: the waiting score is sent again at once, and trickled at.
      const reloaded = page.console.length;
      await page.open(proxy.address);
      await waitFor('the request given up', async () =>
        page.console.slice(reloaded).some((line) => line.includes('took longer than 10000 ms')), 60000);
      await waitFor('the score counted', async () => service.reports.length >= 3, 90000);
      await sleep(17000); // longer than the next round's wait
      assert.equal(service.reports.length, 3, 'a counted score is not sent again');
      assert.ok(service.reports.every((report) => report.key === service.reports[0].key),
        'one score, sent three times under its key');
      assert.ok(service.reports[0].score > 0);
      assert.deepEqual(page.console.filter((line) => line.includes(Token)), []);
    } finally {
      await proxy.stop();
      await service.stop();
    }
  }));
