// Takes an exported lesson as a learner does, in headless Chromium with the page's clock faked:
// tutorial.html, practice.html and test.html, each that the export has, from the first slide
// to the end. At every wait for the learner the slide's instructions shown in that mode are
// whole on the screen; a miss shows the failure messages the object shows in that mode, none
// of them over the spot to click or over an instruction; then the right answer. axe-core checks the page at each
// miss. Exits non-zero with the reason on the first failed check; otherwise prints
// one line of JSON: per mode the waits ({slide, id, time}) and the end state. With --miss-all,
// practice and test miss every try a click area or a text entry allows, and the lesson has to
// go on from there.
// Usage: node lesson-walk.mjs <export folder> [--miss-all]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { seriousViolations } from '../../templates/html5/axe.mjs';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';

const out = path.resolve(process.argv[2]);
const MODES = { 'tutorial.html': 2, 'practice.html': 4, 'test.html': 8 };
const STEP_MS = 100;
const missAll = process.argv.includes('--miss-all');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function serve() {
  const server = http.createServer((req, res) => {
    const file = path.join(out, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(out + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  server.keepAliveTimeout = 0;
  return server;
}

const state = (page) => page.evaluate(() => ({ slide: __kxPlayer.slide, time: __kxPlayer.time,
  state: __kxPlayer.state, waiting: __kxPlayer.waiting }));

// How an object stands on the page: 'hidden', or its opacity.
const look = (page, id) => page.locator(`.kx-obj[data-id="${id}"]`).first()
  .evaluate((el) => (el.hidden ? 'hidden' : getComputedStyle(el).opacity));

function walk(ctrls, fn) {
  for (const c of ctrls || []) {
    fn(c);
    walk(c.ctrls, fn);
    for (const part of [c.note, c.act]) if (part) walk([part], fn);
  }
}

function find(ctrls, id) {
  let found = null;
  walk(ctrls, (c) => { if (c.id === id && !found) found = c; });
  return found;
}

const overlap = (a, b) => a.l < b.l + b.w && b.l < a.l + a.w && a.t < b.t + b.h && b.t < a.t + a.h;

// A point of the view that no object of the slide covers.
function freePoint(slide, size) {
  const rects = [];
  walk(slide.ctrls, (c) => { if (c.rect) rects.push(c.rect); });
  for (let y = 5; y < size.h; y += 10) {
    for (let x = 5; x < size.w; x += 10) {
      if (!rects.some((r) => x >= r.l - 2 && x <= r.l + r.w + 2 && y >= r.t - 2 && y <= r.t + r.h + 2)) return { x, y };
    }
  }
  throw new Error('no free place on slide ' + slide.name);
}

// The learner's two answers to an interaction: a miss and the right one.
function answers(page, obj, slide, size) {
  const el = (id) => page.locator(`.kx-obj[data-id="${id}"]`).first();
  if (obj.kind === 11 && obj.type === 1) {
    const at = freePoint(slide, size);
    return {
      miss: () => page.locator('#kx-view').click({ position: at }),
      right: () => el(obj.id).click(),
    };
  }
  if (obj.kind === 8) {
    const input = el(obj.id).locator('input, textarea');
    return {
      miss: async () => { await input.fill('not the answer'); await input.press('Enter'); },
      right: async () => { await input.fill(String(obj.evt['12'][0].val)); await input.press('Enter'); },
    };
  }
  if (obj.kind === 7) {
    const toggles = [];
    walk(obj.ctrls, (c) => { if (c.kind === 6) toggles.push(c); });
    let submit = null;
    walk(obj.ctrls, (c) => {
      const acts = c.kind === 10 && c.evt && c.evt['25'] && c.evt['25'].all ? c.evt['25'].all.acts : [];
      if (acts.some((a) => a.type === 19)) submit = c;
    });
    assert.ok(toggles.length && submit, `question ${obj.id}: its choices and its Submit button`);
    const wrong = toggles.find((t) => !t.checked);
    const pick = async (chosen) => {
      for (const t of toggles) await el(t.id).locator('input').setChecked(chosen.includes(t));
      await el(submit.id).click();
    };
    return { miss: () => pick([wrong]), right: () => pick(toggles.filter((t) => t.checked)) };
  }
  throw new Error(`no learner's answer for an object of kind ${obj.kind}, type ${obj.type}`);
}

async function takeWait(page, name, s) {
  const mode = MODES[name];
  const { slide, size } = await page.evaluate((i) => ({ slide: KX.slides[i], size: KX.page }), s.slide)
    .then((r) => ({ slide: r.slide, size: { w: r.size.width, h: r.size.height } }));
  const id = s.waiting[0];
  const obj = find(slide.ctrls, id);
  const where = `${name} slide ${s.slide} (${slide.name}), object ${id}`;
  const shownIn = (c) => c.showMode === undefined || (c.showMode & mode) !== 0;
  // The instructions: the slide's captions that show from its start to its end in this mode.
  const captions = slide.ctrls.filter((c) => c.kind === 0 && (c.type === 0 || c.type === 2) && c.startTime >= 0 &&
    c.duration === -1 && shownIn(c));
  const wholeCaptions = async (when) => {
    for (const c of captions) assert.equal(await look(page, c.id), '1', `${where}: caption ${c.id} ${when}`);
  };
  await wholeCaptions('while the slide waits');
  // What a miss shows: the objects the "incorrect" results show, those seen in this mode.
  const messages = [];
  for (const entry of Object.values((obj.evt && obj.evt['24']) || {})) {
    for (const a of entry.acts || []) {
      const target = a.type === 15 ? find(slide.ctrls, a.dat) : null;
      if (target && shownIn(target)) messages.push(target);
    }
  }
  const answer = answers(page, obj, slide, size);
  const tries = obj.evt && obj.evt.atp;
  if (missAll && mode >= 4 && (obj.kind === 11 || obj.kind === 8) && tries > 0) {
    for (let i = 0; i < tries; ++i) {
      assert.ok((await state(page)).waiting.includes(id), `${where}: waits for try ${i + 1} of ${tries}`);
      await answer.miss();
    }
    assert.ok(!(await state(page)).waiting.includes(id), `${where}: waits no more after the last try`);
    return;
  }
  await answer.miss();
  const stillWaiting = (await state(page)).waiting.includes(id);
  for (const m of messages) {
    assert.notEqual(await look(page, m.id), 'hidden', `${where}: message ${m.id} on a miss`);
    if (obj.kind === 11) assert.ok(!overlap(m.rect, obj.rect), `${where}: message ${m.id} covers the spot to click`);
  }
  if (!stillWaiting) return;
  await page.clock.runFor(600);
  for (const m of messages) assert.ok(Number(await look(page, m.id)) > 0, `${where}: message ${m.id} shows`);
  await wholeCaptions('beside the message');
  // Both read: no message drawn over an instruction, as the page lays them out.
  const box = (objId) => page.locator(`.kx-obj[data-id="${objId}"]`).first().boundingBox();
  for (const m of messages) {
    const drawn = await box(m.id);
    for (const c of captions) {
      const caption = await box(c.id);
      if (!drawn || !caption) continue;
      assert.ok(!(drawn.x < caption.x + caption.width && caption.x < drawn.x + drawn.width &&
        drawn.y < caption.y + caption.height && caption.y < drawn.y + drawn.height),
      `${where}: message ${m.id} ${JSON.stringify(drawn)} over caption ${c.id} ${JSON.stringify(caption)}`);
    }
  }
  assert.deepEqual(await seriousViolations(page, page.clock), [], `${where}: critical or serious for assistive technology`);
  await answer.right();
}

async function play(browser, base, name) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.goto(base + name);
  const loadEnd = Date.now() + 20000;
  while ((await page.evaluate(() => window.__kxPlayer && window.__kxPlayer.state)) !== 'playing') {
    assert.ok(Date.now() < loadEnd, `${name}: the first slide never played`);
    await sleep(50);
  }
  const waits = [];
  const taken = new Set();
  // A lesson that never ends (a slide restarting for ever) is given three times its length.
  const length = await page.evaluate(() => KX.slides[KX.slides.length - 1].duration);
  const steps = Math.ceil((3 * length) / STEP_MS) + 100;
  let s = await state(page);
  for (let step = 0; step < steps && s.state !== 'ended'; ++step) {
    if (s.state === 'loading') await sleep(20);
    const key = s.slide + ':' + s.waiting[0];
    if (s.waiting.length && !taken.has(key)) {
      taken.add(key);
      waits.push({ slide: s.slide, id: s.waiting[0], time: s.time });
      await takeWait(page, name, s);
    } else {
      await page.clock.runFor(STEP_MS);
    }
    s = await state(page);
  }
  assert.equal(s.state, 'ended', `${name}: the lesson reaches its end (${JSON.stringify(s)})`);
  assert.deepEqual(errors, [], `${name}: page errors`);
  await page.close();
  return { waits, state: s.state };
}

const server = serve();
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
const result = {};
try {
  const base = `http://127.0.0.1:${server.address().port}/`;
  for (const name of Object.keys(MODES)) {
    if (fs.existsSync(path.join(out, name))) result[name.replace('.html', '')] = await play(browser, base, name);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(result));
