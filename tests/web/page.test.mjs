// The browser build played as a person on a phone would: headless chromium at 390 x 844 with touch, driving the
// page served from build/web. Run by scripts/web/test.sh (part of ./test).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const shots = join(h.root, 'build', 'web-test', 'shots');
mkdirSync(shots, { recursive: true });
let server;
let browser;

before(async () => {
  server = await h.serve();
  browser = await h.launch();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

const played = (list, kind) => list.filter((e) => e.event === kind);

test('by touch: the intro plays, the menu opens, START, a leaf answered, back and a hidden page pause', async (t) => {
  const context = await h.phone(browser);
  const page = await h.open(context, `${server.url}?trace&seed=11`);

  await t.test('the intro plays, then the menu opens', async () => {
    await page.waitForTimeout(4000);
    await page.screenshot({ path: join(shots, 'intro.png') });
    const menu = await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
    // The intro runs its nine seconds before the menu, in real time.
    assert.ok(menu.time >= 8.5, `the menu opened at ${menu.time} s`);
    assert.ok(played(await h.events(page), 'sound').some((e) => e.name.startsWith('voices/Welcome')));
    await page.waitForTimeout(700);
    await page.screenshot({ path: join(shots, 'menu.png') });
  });

  let turn;
  await t.test('START by a touch begins a game', async () => {
    await h.touch(page, '_MenuMainStartButton');
    turn = await h.until(page, (l) => played(l, 'turn')[0], 'turn', 20);
    assert.ok(played(await h.events(page), 'click').some((e) => e.object === '_MenuMainStartButton'));
  });

  await t.test('a touch on the matching leaf answers right', async () => {
    // The first turn's hint panel freezes the game until it is closed.
    const hint = await h.until(page, (l) => played(l, 'tutorial').find((e) => e.opened), 'hint panel', 20);
    assert.equal(hint.state, 0);
    await page.waitForTimeout(300);
    await h.touch(page, '_TutorialGotItButton');
    await h.until(page, (l) => played(l, 'tutorial').find((e) => !e.opened), 'hint closed', 10);
    await page.waitForTimeout(200);
    await page.screenshot({ path: join(shots, 'turn.png') });
    if (turn.answer === -1) await h.touch(page, '_GoCollider');
    else await h.touch(page, '', turn.leaves.indexOf(turn.answer));
    const answer = await h.until(page, (l) => played(l, 'answer')[0], 'answer', 10);
    assert.equal(answer.correct, true);
  });

  await t.test("the browser's back gesture is the back key: it pauses the game", async () => {
    // The back key pauses only while a turn can be answered: a second of game time after it is built, counted on the
    // clock's own text (a loaded machine draws fewer frames a second, so a wall-clock wait can fall short).
    await h.until(page, (l) => {
      const turn = played(l, 'turn')[1];
      return turn && l.filter((e) => e.event === 'text' && e.object === '_TimerText' && e.frame > turn.frame).length >= 2;
    }, 'a second into the second turn', 20);
    await page.goBack();
    await h.until(page, h.shown('_PauseContainer'), 'pause screen', 10);
    await page.waitForTimeout(600);
    await h.touch(page, '_PauseContinueButton');
    await h.until(page, (l) => l.find((e) => e.event === 'screen' && e.container === '_PauseContainer' &&
      !e.active), 'pause closed', 10);
  });

  await t.test('the page hidden pauses the game, as a lost focus does', async () => {
    const pausesBefore = played(await h.events(page), 'screen')
      .filter((e) => e.container === '_PauseContainer' && e.active).length;
    await page.waitForTimeout(2000);
    // Headless pages stay visible; the page is told what a phone's browser tells it when it goes to the back.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    // No animation frame comes to a hidden page: the pause happens inside the event.
    const list = await h.events(page);
    const pauses = played(list, 'screen').filter((e) => e.container === '_PauseContainer' && e.active);
    assert.equal(pauses.length, pausesBefore + 1, 'the hidden page did not pause');
    // Shown again, the game waits on its pause screen.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(1000);
    const after = played(await h.events(page), 'screen').filter((e) => e.container === '_PauseContainer');
    assert.equal(after.at(-1).active, true, 'the pause screen closed by itself');
    await page.screenshot({ path: join(shots, 'hidden-paused.png') });
  });
  await context.close();
});

test('a seeded bot game is won, plays as headless, and a reload finds the completed clover', async (t) => {
  const context = await h.phone(browser);
  // Stepped: 1/60 s a frame as headless, four frames an animation frame.
  const page = await h.open(context, `${server.url}?autoplay&seed=11&games=1&no-intro&trace&step=4`);
  let browserTrace;

  await t.test('the bot wins the game', async () => {
    await page.waitForFunction(() => window.pebbleEnded !== undefined, null, { timeout: 90000 });
    assert.equal(await page.evaluate(() => window.pebbleEnded), 0);
    const line = page.lines.find((l) => l.startsWith('game 1:'));
    assert.match(line ?? '', /completed clovers before 0, leaves 4, .* won/);
    browserTrace = await h.events(page);
    await page.screenshot({ path: join(shots, 'won.png') });
  });

  await t.test('the same seed plays the same turns, answers and scores as headless', () => {
    const data = mkdtempSync(join(tmpdir(), 'pebble-web-'));
    try {
      const traceFile = join(data, 'trace.jsonl');
      execFileSync(join(h.root, 'build', 'release', 'pebbleton'), ['--headless', '--autoplay', '--seed', '11',
        '--games', '1', '--no-intro', '--data-dir', data, '--trace', traceFile], { stdio: 'ignore' });
      const headless = readFileSync(traceFile, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
      const plays = (list) => list.filter((e) => e.event === 'turn' || e.event === 'answer')
        .map(({ frame, event, center, leaves, answer, correct, score, streak, time_left: left }) =>
          ({ frame, event, center, leaves, answer, correct, score, streak, left }));
      const expected = plays(headless);
      assert.ok(expected.length > 10, 'the headless game played too few turns');
      assert.deepEqual(plays(browserTrace), expected);
    } finally {
      rmSync(data, { recursive: true, force: true });
    }
  });

  await t.test('every save is stored in the browser, and a reload finds the completed clover', async () => {
    const list = await h.events(page);
    const lastSave = list.map((e) => e.event).lastIndexOf('save');
    assert.ok(lastSave >= 0);
    // Stored is said once the browser's storage has the data folder, after the save.
    await h.until(page, (l) => l.slice(lastSave).find((e) => e.event === 'stored' && e.ok), 'stored', 10);
    await page.goto(`${server.url}?autoplay&seed=12&games=1&no-intro&step=4`);
    page.lines.length = 0;
    await page.waitForFunction(() => window.pebbleEnded !== undefined, null, { timeout: 120000 });
    assert.match(page.lines.find((l) => l.startsWith('game 1:')) ?? '', /completed clovers before 1, leaves 5,/);
  });
  await context.close();
});

test('a second tab on the same record is told and does not start', async () => {
  const context = await h.phone(browser);
  const first = await h.open(context, `${server.url}?no-intro&trace`);
  await h.until(first, h.shown('_MenuMainContainer'), 'main menu', 30);
  const second = await h.open(context, `${server.url}?no-intro&trace`);
  await second.waitForFunction(() => window.pebbleSecondCopy === true, null, { timeout: 30000 });
  assert.match(await second.textContent('#note'), /already open in another tab/);
  assert.equal(await second.evaluate(() => window.pebbleFirstFrameAt), undefined);
  await context.close();
});

// The page's options go through the command line's parser, which refuses by throwing: the page must catch it.
test('a refused page option is named in one line, as on the command line', async () => {
  const context = await h.phone(browser);
  const page = await h.open(context, `${server.url}?seed=x&games=0`);
  const said = "pebbleton: --seed expects a whole number from 0 up, got 'x'";
  for (let waited = 0; !page.lines.includes(said) && waited < 30000; waited += 100) await page.waitForTimeout(100);
  assert.ok(page.lines.includes(said), page.lines.join('\n'));
  assert.deepEqual(page.lines.filter((l) => l.startsWith('pageerror') || l.startsWith('pebbleton:')), [said]);
  await context.close();
});

test('a browser that refuses storage plays on in memory and says so once', async () => {
  const context = await h.phone(browser);
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function refuse() {
      throw new DOMException('refused', 'QuotaExceededError');
    };
  });
  const page = await h.open(context, `${server.url}?no-intro&trace`);
  await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
  const note = await page.textContent('#note');
  assert.match(note, /does not store the game/);
  assert.equal(note.match(/does not store the game/g).length, 1);
  await context.close();
});

test('after the first visit the page starts offline', async () => {
  const context = await h.phone(browser);
  const page = await h.open(context, `${server.url}?no-intro`);
  await page.waitForFunction(() => window.pebbleFirstFrameAt !== undefined, null, { timeout: 30000 });
  // The worker took over before the program and the pack loaded, and kept them as they passed.
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.pebbleFirstFrameAt !== undefined, null, { timeout: 30000 });
  await context.close();
});

test('the canvas fills a portrait window, is letterboxed in landscape, and follows the turn', async () => {
  const context = await h.phone(browser);
  const page = await h.open(context, `${server.url}?no-intro&trace`);
  await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const box = c.getBoundingClientRect();
    return { left: box.left, width: box.width, height: box.height, buffer: [c.width, c.height] };
  });
  // The drawing buffer follows at the next animation frame.
  const settled = async (width, height) => {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      return Math.abs(c.width - c.getBoundingClientRect().width) < 1 && c.height === h && c.width <= w;
    }, [width, height]);
    return canvas();
  };
  const portrait = await canvas();
  assert.deepEqual([portrait.left, portrait.width, portrait.height], [0, h.PHONE.width, h.PHONE.height]);
  assert.deepEqual(portrait.buffer, [h.PHONE.width, h.PHONE.height]);

  const landscape = await settled(h.PHONE.height, h.PHONE.width);
  assert.ok(Math.abs(landscape.width - (h.PHONE.width * 9) / 16) < 1, `${landscape.width} wide`);
  assert.ok(Math.abs(landscape.left - (h.PHONE.height - landscape.width) / 2) < 1, 'not centred');
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(shots, 'landscape.png') });

  const back = await settled(h.PHONE.width, h.PHONE.height);
  assert.deepEqual(back.buffer, [h.PHONE.width, h.PHONE.height]);
  await context.close();
});

test('the first finger is the finger: a second one on START while it is down is ignored', async () => {
  const context = await h.phone(browser);
  const page = await h.open(context, `${server.url}?no-intro&trace`);
  await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
  await page.waitForTimeout(600);
  const start = await page.evaluate(() => window.pebbleLocate('_MenuMainStartButton'));
  const cdp = await context.newCDPSession(page);
  const touches = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })),
  });
  const first = [20, 20, 1];  // on the backdrop, no button
  const second = [start.x, start.y, 2];
  await touches('touchStart', [first]);
  await touches('touchStart', [first, second]);
  await touches('touchEnd', [first]);
  await touches('touchEnd', []);
  await page.waitForTimeout(500);
  const clicked = (l) => l.find((e) => e.event === 'click' && e.object === '_MenuMainStartButton');
  assert.equal(clicked(await h.events(page)), undefined, 'the second finger pressed START');
  // Once both have lifted, a finger on START is the finger.
  await touches('touchStart', [second]);
  await touches('touchEnd', []);
  await h.until(page, clicked, 'START pressed', 5);
  await context.close();
});

test('with a mouse and keys as on the desktop: a click starts a game, Escape on the menu quits', async () => {
  const context = await browser.newContext({ viewport: h.PHONE });
  const page = await h.open(context, `${server.url}?no-intro&trace`);
  await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
  await page.waitForTimeout(600);
  await page.keyboard.press('Escape');
  const quit = await h.until(page, (l) => l.find((e) => e.event === 'quit'), 'quit', 10);
  assert.equal(quit.by, 'back');
  await page.waitForFunction(() => window.pebbleEnded === 0, null, { timeout: 10000 });
  assert.match(await page.textContent('#note'), /Thanks for playing/);

  await page.reload();
  await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
  await page.waitForTimeout(600);
  const start = await page.evaluate(() => window.pebbleLocate('_MenuMainStartButton'));
  await page.mouse.click(start.x, start.y);
  await h.until(page, (l) => l.find((e) => e.event === 'click' && e.object === '_MenuMainStartButton'), 'START', 5);
  await context.close();
});

test('without a pointer: the keys move the focus and press, and so does a gamepad read through the browser', async () => {
  const context = await browser.newContext({ viewport: h.PHONE });
  // A standard-layout pad the page reads as it would a real one: buttons 0 A, 1 B, 12 to 15 the D-pad.
  await context.addInitScript(() => {
    const pad = {
      id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const page = await h.open(context, `${server.url}?no-intro&trace`);
  await h.until(page, h.shown('_MenuMainContainer'), 'main menu', 30);
  await page.waitForTimeout(600);
  const clicked = (name, after = 0) => (l) =>
    l.find((e) => e.event === 'click' && e.object === name && e.via === 'ui' && e.frame > after);

  // The first key shows the focus on START; Tab moves it on to SETTINGS, Enter presses it, Escape comes back.
  for (const key of ['Tab', 'Tab', 'Enter']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(150);
  }
  const settings = await h.until(page, clicked('_MenuMainSettingsButton'), 'SETTINGS by the keys', 10);
  await h.until(page, h.shown('_SettingsContainer'), 'settings', 5);
  await page.keyboard.press('Escape');
  const menu = await h.until(page, (l) => l.find((e) => e.event === 'back' && e.frame > settings.frame), 'back', 5);

  // The pad: the focus is back at the top (START); the D-pad's down takes it to the row below, A presses, B is back.
  // Each button is held until the game has seen it: a loaded machine may draw few frames a second.
  const hold = async (button, seen, what) => {
    await page.evaluate((b) => { window.testPad.buttons[b].pressed = true; window.testPad.buttons[b].value = 1; }, button);
    const found = await h.until(page, seen, what, 10);
    await page.evaluate((b) => { window.testPad.buttons[b].pressed = false; window.testPad.buttons[b].value = 0; }, button);
    return found;
  };
  const focused = (name, after) => (l) => l.find((e) => e.event === 'focus' && e.object === name && e.frame > after);
  const top = await h.until(page, focused('_MenuMainStartButton', menu.frame - 1), 'the focus back on START', 10);
  await hold(13, focused('_MenuMainSettingsButton', top.frame), 'the focus moved down by the pad');
  const again = await hold(0, clicked('_MenuMainSettingsButton', menu.frame), 'SETTINGS by the pad');
  await hold(1, (l) => l.find((e) => e.event === 'back' && e.frame > again.frame && e.action === 'menu'), 'back by B');
  assert.deepEqual(page.lines.filter((line) => line.startsWith('pageerror')), []);
  await context.close();
});
