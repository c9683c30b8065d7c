// The learner's side of the player in headless Chromium: areas, keys, questions, actions,
// scores and reports, each on slides of its own laid over the fixture export, with the page's
// clock faked so that waits, flashes and time limits are read at exact times.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeFixture } from './make-fixture.mjs';
import { launchHeadlessChromium } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const template = process.env.PELLORA_TEMPLATE || path.resolve(here, '../../../templates/html5/Standard');

let out;
let server;
let base;
let browser;
const reports = [];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const rect = (l, t, w, h) => ({ t, l, w, h });
const js = (tag) => ({ type: 14, dat: `window.__log.push(${JSON.stringify(tag)})` });

async function until(page, fn, what, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await page.evaluate(fn)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

async function settle(page) {
  await until(page, () => {
    const p = window.KXPlayer.player;
    return [...p.loads.keys()].every((k) => p.loaded.has(k));
  }, 'pictures');
}

// Opens a start page whose slides and options are replaced by the given ones. `window.open`
// is stubbed to record its calls; scripts of the slides log into `window.__log`. `extra.init`
// ([fn, arg]) runs before the page's scripts, `extra.data` is script added to data.js. A
// slide's `length`, when given, is how long the project counts it, as the export spaces the
// start times; its `duration` stays the stored one.
async function open(pageName, slides, options = {}, extra = {}) {
  const page = await browser.newPage({ viewport: { width: 800, height: 480 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.addInitScript(() => {
    window.__log = [];
    window.__opened = [];
    window.open = (...args) => { window.__opened.push(args); return null; };
    HTMLAnchorElement.prototype.click = function click() { window.__opened.push([this.getAttribute('href')]); };
  });
  if (extra.init) await page.addInitScript(...extra.init);
  const duration = slides.reduce((s, x) => s + (x.length ?? x.duration), 0);
  let start = 0;
  const all = slides.map(({ length, ...s }, i) => {
    const slide = { name: 'Slide ' + i, description: '', group: '', ...s, startTime: start };
    start += length ?? s.duration;
    return slide;
  });
  all.push({ id: 0, name: '', description: '', group: '', startTime: 0, duration, ctrls: [],
    media_stats: {}, clkSounds: [] });
  await page.route('**/player/data.js', async (route) => {
    const body = (await (await route.fetch()).text()) +
      `\nKX.slides = ${JSON.stringify(all)};\nObject.assign(KX.options, ${JSON.stringify(options)});\n` +
      (extra.data || '');
    await route.fulfill({ contentType: 'text/javascript', body });
  });
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.goto(base + pageName);
  await until(page, () => window.__kxPlayer && window.__kxPlayer.state === 'playing', 'the first slide');
  await settle(page);
  page.errors = errors;
  page.elapsed = 0;
  return page;
}

// Runs the page's clock to `ms`; `skip` jumps over the frames between, for long waits.
async function at(page, ms, skip = false) {
  assert.ok(ms >= page.elapsed, 'time runs forward only');
  await settle(page);
  if (skip) await page.clock.fastForward(ms - page.elapsed);
  else await page.clock.runFor(ms - page.elapsed);
  page.elapsed = ms;
  return page.evaluate(() => ({ slide: __kxPlayer.slide, time: __kxPlayer.time, state: __kxPlayer.state,
    waiting: __kxPlayer.waiting }));
}

const log = (page) => page.evaluate(() => window.__log);
const flashing = (page, id) => page.locator(`.kx-obj[data-id="${id}"]`).evaluate((el) => el.classList.contains('kx-flash'));

function clickArea(id, evt, r = rect(100, 100, 120, 60)) {
  return { id, kind: 11, type: 1, rect: r, startTime: 0, duration: -1, showMode: 15, evt };
}

function button(id, acts, extra = {}) {
  return { id, kind: 10, rect: rect(500, 300, 100, 30), startTime: 0, duration: -1, showMode: 15,
    evt: { mod: 4, submit: -1, pt: 1, 25: { all: { pt: 1, acts } } }, ...extra };
}

before(async () => {
  out = fs.mkdtempSync(path.join(process.env.PELLORA_FIXTURE_DIR || os.tmpdir(), 'html5-interact-'));
  makeFixture(template, out);
  server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (req.method === 'POST' && url.pathname === '/report') {
      const parts = [];
      req.on('data', (d) => parts.push(d));
      req.on('end', () => {
        reports.push({ type: req.headers['content-type'], body: Buffer.concat(parts).toString('utf8') });
        res.writeHead(204).end();
      });
      return;
    }
    const file = path.join(out, decodeURIComponent(url.pathname));
    if (!file.startsWith(out + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  // The browser's fetches reuse idle connections; a server closing one after its idle time
  // races such a reuse and resets it, and the page then waits for a script that never comes.
  server.keepAliveTimeout = 0;
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchHeadlessChromium();
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
  if (out) fs.rmSync(out, { recursive: true, force: true });
});

describe('tutorial', () => {
  test('stops at the wait, flashes the expected area after a wrong click, goes on after the right one', async () => {
    const slides = [{ id: 201, duration: 4000, ctrls: [
      clickArea(5, { atp: -1, startWait: 1000, mod: 0, submit: -1, pt: 1, 3: [{ val: '1', pt: 1, acts: [] }] }),
    ] }];
    const page = await open('tutorial.html', slides, { FlashABSpeed: 500 });
    assert.deepEqual(await at(page, 999), { slide: 0, time: 999, state: 'playing', waiting: [] });
    assert.deepEqual(await at(page, 2000), { slide: 0, time: 1000, state: 'playing', waiting: [5] });
    await page.locator('#kx-view').click({ position: { x: 400, y: 300 } });
    assert.equal(await flashing(page, 5), true);
    await at(page, 2499);
    assert.equal(await flashing(page, 5), true);
    await at(page, 2500);
    assert.equal(await flashing(page, 5), false);
    // A right click on the area is still a wrong answer to a left-click area.
    await page.locator('.kx-obj[data-id="5"]').click({ button: 'right' });
    assert.equal(await flashing(page, 5), true);
    assert.equal((await at(page, 2600)).time, 1000);
    await page.locator('.kx-obj[data-id="5"]').click();
    assert.equal(await flashing(page, 5), false);
    assert.deepEqual(await at(page, 2700), { slide: 0, time: 1100, state: 'playing', waiting: [] });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a miss shows its feedback and flashes the area; the right answer hides that feedback beside its praise', async () => {
    const note = (id, text) => ({ id, kind: 0, type: 7, rect: rect(300, 40, 200, 60), startTime: -1, duration: -1,
      showMode: 15, fshtml: text });
    // As a capture makes them: a praise shown by the right answer, an excuse by every miss, and
    // the last attempt's own acts, which the tutorial never reaches.
    const evt = { atp: 1, startWait: 500, mod: 0, submit: -1, pt: 1, 3: [{ val: '1', pt: 1, acts: [] }],
      23: { all: { pt: 0, acts: [{ type: 15, dat: 21 }] } },
      24: { '-2': { pt: 0, acts: [{ type: 15, dat: 22 }] }, '-1': { pt: 0, acts: [js('last attempt')] } } };
    const slides = [{ id: 215, duration: 4000,
      ctrls: [clickArea(5, evt), { ...note(21, 'Congratulations'), type: 6 }, note(22, 'Sorry')] }];
    const page = await open('tutorial.html', slides, { FlashABSpeed: 500 });
    const hidden = (id) => page.locator(`.kx-obj[data-id="${id}"]`).evaluate((el) => el.hidden);
    assert.deepEqual((await at(page, 600)).waiting, [5]);
    assert.deepEqual([await hidden(21), await hidden(22)], [true, true]);
    for (const t of [700, 800]) {
      await page.locator('#kx-view').click({ position: { x: 400, y: 300 } });
      assert.equal(await flashing(page, 5), true);
      assert.deepEqual([await hidden(21), await hidden(22)], [true, false]);
      assert.deepEqual((await at(page, t)).waiting, [5], 'still waiting after a miss');
    }
    await page.locator('.kx-obj[data-id="5"]').click();
    assert.deepEqual([await hidden(21), await hidden(22)], [false, true]);
    assert.equal(await flashing(page, 5), false);
    assert.deepEqual(await log(page), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('an area that waits at its own end stays shown and takes the click', async () => {
    const area = { ...clickArea(8, { atp: -1, startWait: 1000, mod: 0, submit: -1, pt: 1,
      3: [{ val: '1', pt: 1, acts: [js('hit')] }] }), duration: 1000 };
    const page = await open('tutorial.html', [{ id: 203, duration: 3000, ctrls: [area] }]);
    const shown = () => page.locator('.kx-obj[data-id="8"]').evaluate((el) => !el.hidden);
    assert.deepEqual(await at(page, 1500), { slide: 0, time: 1000, state: 'playing', waiting: [8] });
    assert.equal(await shown(), true);
    await page.locator('.kx-obj[data-id="8"]').click();
    assert.deepEqual(await log(page), ['hit']);
    assert.deepEqual(await at(page, 1600), { slide: 0, time: 1100, state: 'playing', waiting: [] });
    assert.equal(await shown(), false, 'gone once answered');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a captured step waits at its end with its caption whole, shows each miss its message, and its right click ends the lesson', async () => {
    // As a capture writes the last slide: 2000 ms stored, 3000 ms with the click's effect; the
    // area waits at that end, the caption lasts to it, the message comes on every miss.
    const fade = { type: 1, duration: 500, dir: 2 };
    const forward = { pt: 1, acts: [{ type: 7, dat: 1 }] };
    const area = { ...clickArea(1, { atp: 3, startWait: 3000, mod: 0, submit: -1, pt: 1,
      3: [{ val: '1', pt: 1, acts: [] }], 23: { all: forward }, 24: { '-1': forward, '-2': { pt: 1, acts: [{ type: 15, dat: 3 }] } } }),
    showMode: 3 };
    const caption = { id: 2, kind: 0, type: 0, rect: rect(300, 100, 250, 100), startTime: 0, duration: -1, showMode: 3,
      ineff: fade, outeff: fade, fshtml: 'Click on [=] button' };
    const message = { id: 3, kind: 0, type: 7, rect: rect(300, 250, 150, 80), startTime: -1, duration: 2000, showMode: 14,
      ineff: fade, outeff: fade, fshtml: 'Sorry, your answer is not correct' };
    const page = await open('tutorial.html', [{ id: 216, duration: 2000, length: 3000, ctrls: [area, caption, message] }]);
    const look = (id) => page.locator(`.kx-obj[data-id="${id}"]`).evaluate((el) => (el.hidden ? 'hidden' : getComputedStyle(el).opacity));
    assert.deepEqual(await at(page, 3500), { slide: 0, time: 3000, state: 'playing', waiting: [1] });
    assert.equal(await look(2), '1', 'the caption stays whole while the step waits');
    assert.equal(await look(3), 'hidden');
    for (const miss of [4000, 7000]) {
      await at(page, miss);
      await page.locator('#kx-view').click({ position: { x: 20, y: 20 } });
      await at(page, miss + 250);
      assert.ok(Number(await look(3)) > 0, 'the message fades in at ' + miss);
      await at(page, miss + 1000);
      assert.equal(await look(3), '1');
      await at(page, miss + 2000);
      assert.equal(await look(3), 'hidden', 'and goes after its 2000 ms');
      assert.equal(await look(2), '1');
    }
    await page.locator('.kx-obj[data-id="1"]').click();
    assert.equal((await at(page, 9100)).state, 'ended');
    assert.equal(await page.locator('.kx-end-text').textContent(), await page.evaluate(() => UI.text('EndTutorialMsg')));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a key area waiting for Ctrl+Delete takes no other key', async () => {
    const slides = [{ id: 202, duration: 2000, ctrls: [{
      id: 6, kind: 11, type: 2, rect: rect(100, 100, 120, 60), startTime: 0, duration: -1, showMode: 15,
      evt: { atp: -1, startWait: 0, mod: 0, submit: -1, pt: 1, 10: [{ val: '33554478', pt: 1, acts: [js('key')] }] },
    }] }];
    const page = await open('tutorial.html', slides, { FlashABSpeed: 500 });
    assert.deepEqual((await at(page, 300)).waiting, [6]);
    for (const wrong of ['Delete', 'Shift+Delete', 'Control+Shift+Delete', 'Alt+Delete', 'Control+Backspace', 'Control']) {
      await page.keyboard.press(wrong);
      assert.deepEqual((await at(page, page.elapsed + 1)).waiting, [6], wrong);
    }
    assert.deepEqual(await log(page), []);
    await page.keyboard.press('Control+Delete');
    assert.deepEqual(await log(page), ['key']);
    assert.deepEqual(await at(page, page.elapsed + 100), { slide: 0, time: 100, state: 'playing', waiting: [] });
    await page.close();
  });
});

// A multiple-choice question of two radio buttons, the first right, with a submit button.
function choiceQuestion(evt) {
  const answer = (id, checked) => ({
    id, kind: 5, startTime: 0, duration: -1, showMode: 15, reportid: 'q7_' + id,
    act: { id: id * 10 + 1, kind: 6, rect: rect(40, 40 + (id - 71) * 40, 20, 20), radio: true,
      ...(checked ? { checked: true } : {}), evt: { mod: 12, submit: -2, pt: 1 } },
    note: { id: id * 10 + 2, kind: 0, type: 1, rect: rect(70, 40 + (id - 71) * 40, 150, 20), fshtml: 'Answer ' + id },
  });
  return {
    id: 7, kind: 7, type: 1, reportid: 'q7', rect: rect(40, 40, 300, 200), startTime: 0, duration: -1, showMode: 15,
    evt, ctrls: [answer(71, true), answer(72, false), button(73, [{ type: 19, dat: 7 }], { rect: rect(40, 200, 100, 30) })],
  };
}

describe('test mode', () => {
  test('a two-attempt question answered wrong then right runs its results and passes, reported over HTTP', async () => {
    reports.length = 0;
    const evt = { atp: 2, startWait: 500, mod: 0, submit: -2, pt: 5,
      24: { 1: { pt: 0, acts: [js('24/1')] }, '-1': { pt: 0, acts: [js('24/last')] } },
      23: { all: { pt: 0, acts: [js('23')] } } };
    const page = await open('test.html', [{ id: 203, duration: 2000, ctrls: [choiceQuestion(evt)] }],
      { report_method: 2, report_format: 3, report_value: base + 'report', pass_condition: 0, pass_value: 80 });
    assert.deepEqual((await at(page, 600)).waiting, [7]);
    await page.locator('.kx-obj[data-id="721"] input').check();
    await page.locator('.kx-obj[data-id="73"]').click();
    assert.deepEqual(await log(page), ['24/1']);
    assert.deepEqual((await at(page, 700)).waiting, [7]);
    await page.locator('.kx-obj[data-id="711"] input').check();
    await page.locator('.kx-obj[data-id="73"]').click();
    assert.deepEqual(await log(page), ['24/1', '23']);
    assert.equal(await page.evaluate(() => __kxPlayer.score), 5);
    assert.equal((await at(page, 700 + 1500)).state, 'ended');
    assert.equal(await page.locator('.kx-report-result').textContent(), 'Passed');
    await until(page, () => true, 'nothing');
    const end = Date.now() + 10000;
    while (!reports.length && Date.now() < end) await sleep(20);
    assert.equal(reports.length, 1);
    assert.equal(reports[0].type, 'application/json');
    const report = JSON.parse(reports[0].body);
    assert.equal(report.passed, true);
    assert.equal(report.points, 5);
    assert.deepEqual(report.items.map((i) => [i.id, i.result, i.attempts]), [['q7', 'correct', 2]]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a time limit of 30 s runs the timeout result and the slide goes on', async () => {
    const evt = { atp: -1, startWait: 0, timeLimit: 30000, mod: 0, submit: -1, pt: 1,
      3: [{ val: '1', pt: 1, acts: [] }], 27: { all: { pt: 0, acts: [js('27')] } } };
    const page = await open('test.html', [{ id: 204, duration: 1000, ctrls: [clickArea(8, evt)] }]);
    assert.deepEqual(await at(page, 29999, true), { slide: 0, time: 0, state: 'playing', waiting: [8] });
    assert.deepEqual(await log(page), []);
    await at(page, 30000);
    assert.deepEqual(await log(page), ['27']);
    assert.deepEqual(await at(page, 30500), { slide: 0, time: 500, state: 'playing', waiting: [] });
    assert.equal((await at(page, 31000)).state, 'ended');
    assert.equal(await page.locator('.kx-report-result').textContent(), 'Failed');
    await page.close();
  });

  test('captured steps wait unseen: a click area shown only in demo and tutorial, a key area shown nowhere', async () => {
    const ok = { atp: 1, startWait: 0, mod: 0, submit: -1, pt: 1 };
    const click = { ...clickArea(8, { ...ok, 3: [{ val: '1', pt: 1, acts: [js('click')] }] }), showMode: 3 };
    const key = { id: 6, kind: 11, type: 2, rect: rect(100, 100, 120, 60), startTime: 0, duration: -1, showMode: 0,
      evt: { ...ok, 10: [{ val: '13', pt: 1, acts: [js('key')] }] } };
    const page = await open('test.html', [{ id: 205, duration: 1000, ctrls: [click] }, { id: 206, duration: 1000, ctrls: [key] }]);
    assert.deepEqual((await at(page, 100)).waiting, [8]);
    const area = page.locator('.kx-obj[data-id="8"]');
    assert.deepEqual(await area.evaluate((el) => [el.hidden, getComputedStyle(el).opacity]), [false, '0']);
    await area.click();
    assert.deepEqual(await log(page), ['click']);
    assert.deepEqual(await at(page, 1200), { slide: 1, time: 0, state: 'playing', waiting: [6] });
    await page.keyboard.press('Enter');
    assert.deepEqual(await log(page), ['click', 'key']);
    assert.equal((await at(page, 2300)).state, 'ended');
    assert.equal(await page.evaluate(() => __kxPlayer.score), 2);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a captured area whose pause lies past the slide waits at the slide\'s end', async () => {
    const evt = { atp: 1, startWait: 1115, mod: 0, submit: -1, pt: 1, 3: [{ val: '1', pt: 1, acts: [] }] };
    const page = await open('test.html', [{ id: 207, duration: 1000, ctrls: [clickArea(8, evt)] }]);
    assert.deepEqual(await at(page, 1500), { slide: 0, time: 1000, state: 'playing', waiting: [8] });
    await page.locator('.kx-obj[data-id="8"]').click();
    assert.equal((await at(page, 1600)).state, 'ended');
    assert.equal(await page.evaluate(() => __kxPlayer.score), 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a drop-down question scores only with the item at its choice', async () => {
    const question = {
      id: 9, kind: 7, type: 8, reportid: 'q9', rect: rect(40, 40, 300, 200), startTime: 0, duration: -1, showMode: 15,
      evt: { atp: 1, startWait: 0, mod: 0, submit: -2, pt: 3 },
      ctrls: [
        { id: 91, kind: 5, startTime: 0, duration: -1, showMode: 15, reportid: 'q9_91',
          act: { id: 911, kind: 9, rect: rect(40, 40, 150, 24), choice: 1, fshtml: '', evt: { mod: 12, submit: -2, pt: 1,
            12: [{ val: 'red', pt: 1, acts: [] }, { val: 'green', pt: 1, acts: [] }, { val: 'blue', pt: 1, acts: [] }] } },
          note: { id: 912, kind: 0, type: 1, rect: rect(200, 40, 100, 24), fshtml: 'Colour' } },
        button(92, [{ type: 19, dat: 0 }], { rect: rect(40, 200, 100, 30) }),
      ],
    };
    for (const [label, score] of [['red', 0], ['green', 3], ['blue', 0], [null, 0]]) {
      const page = await open('test.html', [{ id: 205, duration: 1000, ctrls: [question] }]);
      await at(page, 100);
      if (label) await page.locator('.kx-obj[data-id="911"] select').selectOption({ label });
      await page.locator('.kx-obj[data-id="92"]').click();
      assert.equal(await page.evaluate(() => __kxPlayer.score), score, String(label));
      // Nothing chosen is no answer: the question still waits for one.
      assert.deepEqual((await at(page, 200)).waiting, label ? [] : [9], String(label));
      await page.close();
    }
  });
});

describe('submitting', () => {
  const note = (id, text, duration) => ({ id, kind: 0, type: 9, rect: rect(360, 40, 200, 60), startTime: -1, duration,
    showMode: 15, fshtml: text });
  // A one-try question whose results show their messages and go forward, as the menus make it
  // with going to the next slide on.
  const evt = { atp: 1, startWait: 500, mod: 0, submit: -2, pt: 1,
    23: { all: { pt: 0, acts: [{ type: 15, dat: 81 }, { type: 7, dat: 1 }] } },
    24: { '-1': { pt: 0, acts: [{ type: 15, dat: 82 }, { type: 7, dat: 1 }] } },
    26: { all: { pt: 0, acts: [{ type: 15, dat: 83 }] } } };
  const slides = () => [{ id: 240, duration: 2000, ctrls: [choiceQuestion(evt), note(81, 'Congratulations', 1500),
    note(82, 'Sorry', -1), note(83, 'You must answer the question before continuing', 1000)] },
  { id: 241, duration: 1000, ctrls: [] }];
  const look = (page, id) => page.locator(`.kx-obj[data-id="${id}"]`).evaluate((el) => !el.hidden);
  const submit = (page) => page.locator('.kx-obj[data-id="73"]').click();

  test('with nothing chosen says an answer is needed and spends no try', async () => {
    const page = await open('test.html', slides());
    assert.deepEqual((await at(page, 600)).waiting, [7]);
    await submit(page);
    assert.deepEqual([await look(page, 83), await look(page, 82)], [true, false]);
    assert.deepEqual((await at(page, 700)).waiting, [7], 'still asking');
    await page.locator('.kx-obj[data-id="711"] input').check();
    await submit(page);
    assert.equal(await page.evaluate(() => __kxPlayer.score), 1, 'the one try was still there');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [what, id, pick, ms] of [['right', 81, '711', 1500], ['wrong', 82, '721', 2000]]) {
    test(`a ${what} answer's message is seen before the jump to the next slide`, async () => {
      const page = await open('test.html', slides());
      await at(page, 600);
      await page.locator(`.kx-obj[data-id="${pick}"] input`).check();
      await submit(page);
      assert.equal(await look(page, id), true);
      assert.deepEqual(await at(page, 600 + ms - 1), { slide: 0, time: 500, state: 'playing', waiting: [] });
      assert.equal(await look(page, id), true, 'still there to read');
      assert.deepEqual(await at(page, 600 + ms + 100), { slide: 1, time: 100, state: 'playing', waiting: [] });
      assert.equal((await at(page, 600 + ms + 1100)).state, 'ended');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('practice mode', () => {
  test('scores the miss after its attempts and goes on; the report goes by e-mail', async () => {
    const evt = { atp: 2, startWait: 0, mod: 0, submit: -1, pt: 2, 3: [{ val: '1', pt: 2, acts: [] }],
      24: { '-2': { pt: 0, acts: [js('all')] }, '-3': { pt: 0, acts: [js('not last')] }, '-1': { pt: 0, acts: [js('last')] } } };
    const page = await open('practice.html', [{ id: 208, duration: 1000, ctrls: [clickArea(12, evt)] }],
      { FlashABSpeed: 300, report_method: 1, report_format: 1, report_value: 'teacher@example.invalid', pass_value: 50 });
    await at(page, 100);
    const view = page.locator('#kx-view');
    await view.click({ position: { x: 400, y: 300 } });
    assert.equal(await flashing(page, 12), false);
    await view.click({ position: { x: 400, y: 300 } });
    assert.deepEqual(await log(page), ['all', 'not last', 'all', 'last']);
    assert.equal(await flashing(page, 12), false);
    assert.deepEqual((await at(page, 500)).waiting, []);
    assert.equal(await page.evaluate(() => __kxPlayer.score), 0);
    assert.equal((await at(page, 500 + 1000)).state, 'ended');
    assert.equal(await page.locator('.kx-report-result').textContent(), 'Failed');
    await page.locator('.kx-send-report').click();
    const [[href]] = await page.evaluate(() => window.__opened);
    assert.ok(href.startsWith('mailto:teacher@example.invalid?subject='), href);
    const body = decodeURIComponent(/body=([^&]*)/.exec(href)[1]);
    // id, result, the last response (a left click), attempts, points, ms from the wait to the miss.
    assert.equal(body.split('\n')[1], '12,incorrect,1,2,0,100');
    await page.close();
  });
});

describe('the last allowed try', () => {
  // As the menus make them: a caption, a click area or a text entry that waits at its end with
  // a failure caption shown by every miss, Continue on the right answer and on the last miss.
  const cont = { pt: 0, acts: [{ type: 2, dat: null }] };
  const sorry = { id: 3, kind: 0, type: 7, rect: rect(300, 250, 150, 80), startTime: -1, duration: 2000, showMode: 14,
    fshtml: 'Sorry, your answer is not correct' };
  const misses = { '-2': { pt: 0, acts: [{ type: 15, dat: 3 }] }, '-1': cont };
  const lessons = {
    'click area': [{ ...clickArea(1, { atp: 2, startWait: 1000, mod: 0, submit: -1, pt: 1,
      3: [{ val: '1', pt: 1, acts: [] }], 23: { all: cont }, 24: misses }), duration: 1000 }, sorry],
    'text entry': [{ id: 1, kind: 8, rect: rect(40, 200, 200, 30), startTime: 0, duration: 1000, showMode: 15, flags: 0,
      fshtml: '', evt: { atp: 2, startWait: 1000, mod: 0, submit: 13, pt: 1, 12: [{ val: 'hello', pt: 1, acts: [] }],
        23: { all: cont }, 24: misses } }, sorry],
  };
  for (const pageName of ['practice.html', 'test.html']) {
    for (const [what, ctrls] of Object.entries(lessons)) {
      test(`${pageName}: every try missed on a ${what} runs the last miss's acts, and the lesson goes on to its end`, async () => {
        const page = await open(pageName, [{ id: 220, duration: 1500, ctrls }, { id: 221, duration: 1000, ctrls: [] }]);
        assert.deepEqual((await at(page, 1100)).waiting, [1]);
        for (let i = 0; i < 2; ++i) {
          if (what === 'click area') await page.locator('#kx-view').click({ position: { x: 600, y: 30 } });
          else await page.locator('.kx-obj[data-id="1"] input').fill('nope' + i);
          if (what === 'text entry') await page.locator('.kx-obj[data-id="1"] input').press('Enter');
        }
        assert.deepEqual(await at(page, 1200), { slide: 0, time: 1100, state: 'playing', waiting: [] });
        assert.deepEqual(await at(page, 1700), { slide: 1, time: 100, state: 'playing', waiting: [] });
        assert.equal((await at(page, 2700)).state, 'ended');
        assert.equal(await page.locator('.kx-report-result').textContent(), 'Failed');
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});

describe('test time', () => {
  test('the test ends at its time limit with the report', async () => {
    const evt = { atp: -1, startWait: 0, mod: 0, submit: -1, pt: 1, 3: [{ val: '1', pt: 1, acts: [] }] };
    const slides = [{ id: 209, duration: 1000, ctrls: [clickArea(13, evt)] }, { id: 210, duration: 1000, ctrls: [] }];
    const page = await open('test.html', slides, { test_max_time: 1 });
    assert.equal((await at(page, 59000, true)).state, 'playing');
    assert.deepEqual(await at(page, 60000), { slide: 0, time: 0, state: 'ended', waiting: [] });
    assert.equal(await page.locator('.kx-report-result').textContent(), 'Failed');
    await page.close();
  });
});

describe('actions', () => {
  test('show, hide and open a page; the unnamed types are skipped', async () => {
    const note = { id: 3, kind: 0, type: 1, rect: rect(300, 40, 200, 60), startTime: -1, duration: -1, showMode: 15,
      fshtml: 'Note three' };
    const web = { url: 'https://example.invalid/page', specs: 'top=10,left=20,width=300,height=200', name: '_blank' };
    const slides = [{ id: 206, duration: 5000, ctrls: [
      note,
      button(10, [{ type: 17, dat: 4 }, { type: 15, dat: 3 }, { type: 13, dat: web }, js('after')]),
      button(11, [{ type: 16, dat: 3 }], { rect: rect(500, 200, 100, 30) }),
      button(17, [{ type: 7, dat: 2 }, js('not after a jump')], { rect: rect(500, 100, 100, 30) }),
    ] }, { id: 213, duration: 1000, ctrls: [] }, { id: 214, duration: 1000, ctrls: [] }];
    const page = await open('tutorial.html', slides);
    const noteHidden = () => page.locator('.kx-obj[data-id="3"]').evaluate((el) => el.hidden);
    await at(page, 100);
    assert.equal(await noteHidden(), true);
    await page.locator('.kx-obj[data-id="10"]').click();
    assert.equal(await noteHidden(), false);
    assert.deepEqual(await page.evaluate(() => window.__opened), [[web.url, '_blank', web.specs]]);
    assert.deepEqual(await log(page), ['after']);
    await page.locator('.kx-obj[data-id="11"]').click();
    assert.equal(await noteHidden(), true);
    await page.locator('.kx-obj[data-id="17"]').click();
    assert.equal((await at(page, 200)).slide, 2);
    assert.deepEqual(await log(page), ['after']);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('web page addresses', () => {
  test('only web, mail and relative addresses are opened, whatever a project stored', async () => {
    const web = (url) => ({ type: 13, dat: { url, specs: '', name: '_blank' } });
    const urls = ['javascript:window.__log.push("ran")', ' JavaScript:window.__log.push("ran")',
      'jav\tascript:window.__log.push("ran")', 'data:text/html,<script>1</script>', 'file:///etc/passwd',
      'page2.html', 'mailto:me@a.test', 'HTTPS://a.test/x'];
    const slides = [{ id: 215, duration: 5000, ctrls: [button(10, urls.map(web).concat([js('after')]))] }];
    const page = await open('tutorial.html', slides);
    await at(page, 100);
    await page.locator('.kx-obj[data-id="10"]').click();
    assert.deepEqual((await page.evaluate(() => window.__opened)).map((call) => call[0]),
      ['page2.html', 'mailto:me@a.test', 'HTTPS://a.test/x']);
    assert.deepEqual(await log(page), ['after']);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('answers', () => {
  test('a text box takes its answer on Enter, case-sensitive only when flagged', async () => {
    const cases = [
      // flags, typed, correct
      [0, 'Paris', true],
      [0, 'PARIS', true],
      [0, 'Lyon', false],
      [8, 'PARIS', false],
      [8, 'Paris', true],
    ];
    for (const [flags, typed, correct] of cases) {
      const box = { id: 14, kind: 8, rect: rect(40, 200, 200, 30), startTime: 0, duration: -1, showMode: 15, flags,
        fshtml: '', evt: { atp: 1, startWait: 0, mod: 0, submit: 13, pt: 4,
          12: [{ val: 'Paris', pt: 4, acts: [] }], 23: { all: { pt: 0, acts: [js('right')] } },
          24: { 1: { pt: 0, acts: [js('wrong')] } } } };
      const page = await open('test.html', [{ id: 211, duration: 1000, ctrls: [box] }]);
      await at(page, 100);
      const input = page.locator('.kx-obj[data-id="14"] input');
      await input.fill(typed);
      assert.deepEqual(await log(page), [], 'typing alone submits nothing');
      await input.press('Enter');
      const what = `${flags} ${typed}`;
      assert.deepEqual(await log(page), [correct ? 'right' : 'wrong'], what);
      assert.equal(await page.evaluate(() => __kxPlayer.score), correct ? 4 : 0, what);
      assert.deepEqual((await at(page, 200)).waiting, [], what);
      await page.close();
    }
  });

  test("the learner's answer goes into an XML report as text", async () => {
    reports.length = 0;
    const box = { id: 18, kind: 8, rect: rect(40, 200, 200, 30), startTime: 0, duration: -1, showMode: 15, flags: 0,
      reportid: 'name<box>', fshtml: '', evt: { atp: 1, startWait: 0, mod: 0, submit: 13, pt: 1, 12: [{ val: 'x', pt: 1, acts: [] }] } };
    const page = await open('test.html', [{ id: 215, duration: 500, ctrls: [box] }],
      { report_method: 2, report_format: 2, report_value: base + 'report' });
    await at(page, 100);
    await page.locator('.kx-obj[data-id="18"] input').fill('<b>&"</b>');
    await page.locator('.kx-obj[data-id="18"] input').press('Enter');
    assert.equal((await at(page, 600)).state, 'ended');
    const end = Date.now() + 10000;
    while (!reports.length && Date.now() < end) await sleep(20);
    assert.equal(reports[0].type, 'application/xml');
    assert.match(reports[0].body, /<report passed="false" percent="0" correct="0" total="1" points="0" maxpoints="1">/);
    assert.match(reports[0].body,
      /<interaction id="name&lt;box&gt;" result="incorrect" attempts="1" points="0" latency="\d+">&lt;b&gt;&amp;&quot;&lt;\/b&gt;<\/interaction>/);
    assert.equal(await page.locator('#kx-view b').count(), 0);
    await page.close();
  });

  test('hover areas run their roll-over and roll-out acts; check boxes their toggle acts', async () => {
    const hover = { id: 15, kind: 11, type: 3, rect: rect(100, 100, 100, 50), startTime: 0, duration: -1, showMode: 15,
      evt: { atp: -1, mod: 16 | 4, submit: -1, pt: 1, 6: { all: { pt: 1, acts: [js('over')] } },
        7: { all: { pt: 1, acts: [js('out')] } } } };
    const toggle = { id: 16, kind: 6, rect: rect(300, 100, 20, 20), startTime: 0, duration: -1, showMode: 15,
      evt: { atp: -1, mod: 4, submit: -1, pt: 1, 21: { all: { pt: 1, acts: [js('checked')] } } } };
    const page = await open('tutorial.html', [{ id: 212, duration: 2000, ctrls: [hover, toggle] }]);
    await at(page, 100);
    await page.locator('.kx-obj[data-id="15"]').hover();
    await page.mouse.move(600, 400);
    await page.locator('.kx-obj[data-id="16"] input').check();
    await page.locator('.kx-obj[data-id="16"] input').uncheck();
    assert.deepEqual(await log(page), ['over', 'out', 'checked']);
    assert.deepEqual((await at(page, 200)).waiting, []);
    await page.close();
  });
});

describe('hints', () => {
  test('a click area and a text entry show their hint message while the pointer is over them', async () => {
    const hint = (id, of, r) => ({ id, kind: 0, type: 1, rect: r, startTime: -1, duration: 2000, showMode: 15,
      fshtml: 'Hint for ' + of });
    const rollover = (note) => ({ 6: { all: { pt: 0, acts: [{ type: 15, dat: note }] } },
      7: { all: { pt: 0, acts: [{ type: 16, dat: note }] } } });
    const area = clickArea(1, { atp: 3, startWait: 500, mod: 0, submit: -1, pt: 1, 3: [{ val: '1', pt: 1, acts: [] }],
      ...rollover(3) }, rect(40, 40, 120, 60));
    const entry = { id: 2, kind: 8, rect: rect(40, 200, 200, 30), startTime: 0, duration: -1, showMode: 15, flags: 0,
      fshtml: '', evt: { atp: 3, mod: 0, submit: 13, pt: 1, 12: [{ val: 'hello', pt: 1, acts: [] }], ...rollover(4) } };
    const page = await open('tutorial.html', [{ id: 230, duration: 2000,
      ctrls: [area, entry, hint(3, 'the area', rect(300, 40, 200, 40)), hint(4, 'the entry', rect(300, 200, 200, 40))] }]);
    const hidden = (id) => page.locator(`.kx-obj[data-id="${id}"]`).evaluate((el) => el.hidden);
    await at(page, 600);
    assert.deepEqual([await hidden(3), await hidden(4)], [true, true]);
    await page.locator('.kx-obj[data-id="1"]').hover();
    await at(page, 700);
    assert.deepEqual([await hidden(3), await hidden(4)], [false, true]);
    await page.locator('.kx-obj[data-id="2"] input').hover();
    await at(page, 800);
    assert.deepEqual([await hidden(3), await hidden(4)], [true, false]);
    await page.mouse.move(790, 470);
    await at(page, 900);
    assert.deepEqual([await hidden(3), await hidden(4)], [true, true]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('texts', () => {
  test('accessible texts and typed answers stay text; only the note HTML is markup', async () => {
    const slides = [{ id: 207, duration: 3000, acctext: 'Slide &lt;i&gt;one&lt;/i&gt;', ctrls: [
      { id: 4, kind: 0, type: 1, rect: rect(40, 40, 200, 60), startTime: 0, duration: -1, showMode: 15,
        fshtml: '<b>Bold</b>', acctext: '&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;x&quot; &#60;img src=x onerror=alert(1)&#62;' },
      { id: 44, kind: 8, rect: rect(40, 200, 200, 30), startTime: 0, duration: -1, showMode: 15, flags: 0, fshtml: '',
        evt: { atp: 1, startWait: 2000, mod: 0, submit: 13, pt: 1, 12: [{ val: '<i>typed</i>', pt: 1, acts: [] }] } },
    ] }];
    const page = await open('demo.html', slides);
    const note = page.locator('.kx-obj[data-id="4"]');
    assert.equal(await note.getAttribute('aria-label'), '<b>Bold</b> & "x" <img src=x onerror=alert(1)>');
    assert.equal(await page.getAttribute('#kx-view', 'aria-label'), 'Slide <i>one</i>');
    assert.equal(await note.locator('.kx-text b').count(), 1);
    assert.equal(await page.locator('#kx-view img[src="x"], #kx-view i').count(), 0);
    // The demonstration types the answer and does not wait for it.
    await at(page, 500);
    assert.equal(await page.locator('.kx-obj[data-id="44"] input').inputValue(), '<i>ty');
    assert.deepEqual(await at(page, 2500), { slide: 0, time: 2500, state: 'playing', waiting: [] });
    assert.equal(await page.locator('.kx-obj[data-id="44"] input').inputValue(), '<i>typed</i>');
    assert.equal(await page.locator('#kx-view i').count(), 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// The player's side of SCORM against a stand-in for the facade of SCOFunctions.js that logs
// every call: what a resumed attempt is given back, and what the player saves.
describe('LMS link', () => {
  const courseSlides = () => [
    { id: 301, duration: 1000, ctrls: [] },
    { id: 302, duration: 1000, ctrls: [clickArea(5, { atp: 1, startWait: 0, mod: 0, submit: -1, pt: 1,
      3: [{ val: '1', pt: 1, acts: [] }] })] },
    { id: 303, duration: 1000, ctrls: [] },
  ];
  function facade(state, limit = 4096) {
    return [({ state, limit }) => {
      window.__scorm = [];
      window.KXScorm = {
        start: () => state,
        suspendLimit: () => limit,
        saveProgress: (location, data) => window.__scorm.push(['save', location, data]),
        recordInteraction: (a) => window.__scorm.push(['answer', a.id, a.response, a.correct]),
        finish: (result) => window.__scorm.push(['finish', result]),
        close: (suspend) => window.__scorm.push(['close', suspend]),
      };
    }, { state, limit }];
  }
  const scormCalls = (page) => page.evaluate(() => window.__scorm);
  const saved = JSON.stringify({ s: 2, a: [['1:5', 'correct', 1, 1, '1']] });

  test('a resumed attempt starts at the slide left, and only when the saved state makes sense', async () => {
    // The state given, the slide it opens at and the state saved there at once.
    const cases = [
      [{ entry: 'resume', location: '2', suspendData: saved }, 2, saved],
      [{ entry: 'resume', location: '1', suspendData: '{"s":' }, 1, '{"s":1,"a":[]}'],
      [{ entry: 'resume', location: '9', suspendData: '{"s":7,"a":"x"}' }, 0, '{"s":0,"a":[]}'],
      [{ entry: 'ab-initio', location: '', suspendData: saved }, 0, '{"s":0,"a":[]}'],
    ];
    for (const [state, slide, first] of cases) {
      const page = await open('test.html', courseSlides(), {}, { init: facade(state), data: 'KX.page.scorm = true;' });
      assert.equal((await at(page, 0)).slide, slide, JSON.stringify(state));
      assert.deepEqual((await scormCalls(page))[0], ['save', String(slide), first]);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  test('the answer restored from a suspended attempt counts at the end', async () => {
    const page = await open('test.html', courseSlides(), { pass_value: 80 },
      { init: facade({ entry: 'resume', location: '2', suspendData: saved }), data: 'KX.page.scorm = true;' });
    assert.equal((await at(page, 1500)).state, 'ended');
    const calls = await scormCalls(page);
    assert.deepEqual(calls.slice(-2), [['finish', { raw: 100, min: 0, max: 100, passed: true }], ['close', false]]);
    assert.equal(calls.filter((c) => c[0] === 'answer').length, 0, 'not recorded again');
    await page.close();
  });

  test('answers are recorded once and the saved state always fits the LMS', async () => {
    const page = await open('test.html', courseSlides(), {},
      { init: facade({ entry: 'ab-initio', location: '', suspendData: '' }, 30), data: 'KX.page.scorm = true;' });
    assert.deepEqual((await at(page, 1500)).waiting, [5]);
    await page.locator('.kx-obj[data-id="5"]').click();
    assert.equal((await at(page, 3500)).state, 'ended');
    const calls = await scormCalls(page);
    assert.deepEqual(calls.filter((c) => c[0] === 'answer'), [['answer', '5', '1', true]]);
    for (const [kind, , data] of calls.filter((c) => c[0] === 'save')) {
      assert.ok(data.length <= 30, kind + ' ' + data);
      assert.equal(typeof JSON.parse(data).s, 'number');
    }
    assert.deepEqual(calls.slice(-2), [['finish', { raw: 100, min: 0, max: 100, passed: true }], ['close', false]]);
    await page.close();
  });

  test('a page exported without SCORM leaves even a present facade alone', async () => {
    const page = await open('test.html', courseSlides(), {}, { init: facade({ entry: 'resume', location: '2', suspendData: saved }) });
    assert.equal((await at(page, 0)).slide, 0);
    assert.deepEqual(await scormCalls(page), []);
    await page.close();
  });
});
