// What the page's tests share: the build served on a free port, Debian's chromium headless with WebGL 2 through
// SwiftShader, a phone-sized touch page, and the page's trace read as events.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, '..', '..');
const require = createRequire(join(root, 'build', 'web-test', 'package.json'));
const { chromium } = require('playwright-core');

export const PHONE = { width: 390, height: 844 };

export function findChromium() {
  if (process.env.PEBBLE_CHROMIUM) return process.env.PEBBLE_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (folder && existsSync(join(folder, name))) return join(folder, name);
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium), nor PEBBLE_CHROMIUM');
}

// Serves build/web; resolves to the address once the server says it.
export function serve() {
  const server = spawn(process.execPath, [join(root, 'scripts', 'web', 'serve.mjs'), join(root, 'build', 'web')], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const found = /http:\/\/[^ ]+\//.exec(said);
      if (found) resolve({ url: found[0], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

export async function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
}

// A phone's page: 390 x 844 CSS pixels, touch, one device pixel a CSS pixel (SwiftShader draws every one).
export async function phone(browser) {
  const context = await browser.newContext({ viewport: PHONE, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  return context;
}

export async function open(context, url) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`pageerror: ${error.message}`));
  await page.goto(url);
  return page;
}

export async function events(page) {
  const text = await page.evaluate(() => window.pebbleTrace());
  return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

// Polls the page's trace until pFind returns something for its events; returns that.
export async function until(page, find, what, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = find(await events(page));
    if (found) return found;
    if (Date.now() > end) {
      throw new Error(`no ${what} within ${seconds} s; the page said:\n${page.lines.slice(-20).join('\n')}`);
    }
    await page.waitForTimeout(100);
  }
}

export async function touch(page, name, leaf = -1) {
  const point = await page.evaluate(([n, l]) => window.pebbleLocate(n, l), [name, leaf]);
  if (!point) throw new Error(`${name || `leaf ${leaf}`} is not on the screen`);
  await page.touchscreen.tap(point.x, point.y);
  return point;
}

export const shown = (container) => (list) =>
  list.find((e) => e.event === 'screen' && e.container === container && e.active);
