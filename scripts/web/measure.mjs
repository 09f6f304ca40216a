// Measures the browser build's first visit in headless chromium at 390 x 844: the bytes it transfers (as sent,
// compressed) and the time from navigation to the intro's first frame, beside a page that only clears a WebGL 2
// canvas (bench/web/floor.html) loaded the same way. The figures go in docs/performance.md.
// Usage: node scripts/web/measure.mjs [RUNS]   (after scripts/web/build.sh and scripts/web/test.sh's install)
import { join } from 'node:path';
import { spawn } from 'node:child_process';

import * as h from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] ?? 5);

// The server counts the bytes of every response body it sends (compressed as sent), the service worker's included.
function serveFolder(folder) {
  const server = spawn(process.execPath, [join(h.root, 'scripts', 'web', 'serve.mjs'), folder, '--count'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const served = { url: '', sent: 0, stop: () => server.kill() };
  return new Promise((resolve) => {
    let pending = '';
    server.stdout.on('data', (chunk) => {
      pending += chunk;
      const lines = pending.split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const sent = /^sent (\d+) /.exec(line);
        if (sent) served.sent += Number(sent[1]);
        const found = /http:\/\/[^ ]+\//.exec(line);
        if (found) {
          served.url = found[0];
          resolve(served);
        }
      }
    });
  });
}

// A first visit: a new profile's context, the transfer counted until the first frame, or with the service worker
// until it has made its offline copy.
async function visit(browser, served, url, withWorker) {
  const context = await h.phone(browser);
  const page = await context.newPage();
  const before = served.sent;
  await page.goto(url);
  await page.waitForFunction(() => window.pebbleFirstFrameAt !== undefined, null, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.pebbleFirstFrameAt);
  if (withWorker) await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);
  await context.close();
  return { firstFrame, bytes: served.sent - before };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const game = await serveFolder(join(h.root, 'build', 'web'));
const floor = await serveFolder(join(h.root, 'bench', 'web'));
const browser = await h.launch();
const gameRuns = [];
const floorRuns = [];
for (let i = 0; i < runs; i++) {
  floorRuns.push(await visit(browser, floor, `${floor.url}floor.html`, false));
  gameRuns.push(await visit(browser, game, `${game.url}?no-offline`, false));
}
const withWorker = await visit(browser, game, game.url, true);
await browser.close();
game.stop();
floor.stop();
const ms = (list) => list.map((r) => r.firstFrame.toFixed(0)).join(', ');
console.log(`floor page, first frame: median ${median(floorRuns.map((r) => r.firstFrame)).toFixed(0)} ms (${ms(floorRuns)})`);
console.log(`game, intro's first frame: median ${median(gameRuns.map((r) => r.firstFrame)).toFixed(0)} ms (${ms(gameRuns)})`);
console.log(`game, first visit transferred up to the first frame: ${(median(gameRuns.map((r) => r.bytes)) / 1e6).toFixed(2)} MB`);
console.log(`game, first visit with the offline copy made: ${(withWorker.bytes / 1e6).toFixed(2)} MB, first frame ${withWorker.firstFrame.toFixed(0)} ms`);
