// Plays the fixture export in headless Chromium with the page's clock faked, so every check
// reads the player at an exact time of the presentation.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { decodePng, makeFixture } from './make-fixture.mjs';
import { launchHeadlessChromium } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const template = process.env.PELLORA_TEMPLATE || path.resolve(here, '../../../templates/html5/Standard');
const referencePng = path.join(here, 'reference', 'slide0-600ms.png');

let out;
let server;
let base;
let browser;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(page, fn, what, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await page.evaluate(fn)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

// Waits, in real time, for every picture the player asked for, so that a slide change
// under the fake clock never waits for the disk.
async function settle(page) {
  await until(page, () => {
    const p = window.KXPlayer.player;
    return [...p.loads.keys()].every((k) => p.loaded.has(k));
  }, 'pictures');
}

async function open(url, given) {
  const page = given || await browser.newPage({ viewport: { width: 800, height: 480 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  // Paused from the start: only runFor moves the page's time.
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.goto(url);
  await until(page, () => window.__kxPlayer && window.__kxPlayer.state === 'playing', 'the first slide');
  await settle(page);
  page.errors = errors;
  page.elapsed = 0;
  return page;
}

// Runs the page's clock to `ms` after the first slide started.
async function at(page, ms) {
  assert.ok(ms >= page.elapsed, 'time runs forward only');
  await settle(page);
  await page.clock.runFor(ms - page.elapsed);
  page.elapsed = ms;
  return page.evaluate(() => ({ slide: __kxPlayer.slide, time: __kxPlayer.time, state: __kxPlayer.state }));
}

before(async () => {
  out = fs.mkdtempSync(path.join(process.env.PELLORA_FIXTURE_DIR || os.tmpdir(), 'html5-'));
  makeFixture(template, out);
  server = http.createServer((req, res) => {
    const file = path.join(out, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(out + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
      '.jpg': 'image/jpeg', '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg', '.mp4': 'video/mp4', '.webm': 'video/webm' };
    const body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Accept-Ranges': 'bytes' };
    // Media can seek only where the server answers byte ranges.
    const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range || '');
    if (range) {
      const start = range[1] ? Number(range[1]) : Math.max(0, body.length - Number(range[2]));
      const end = range[1] && range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
      res.writeHead(206, { ...headers, 'Content-Range': `bytes ${start}-${end}/${body.length}` });
      res.end(body.subarray(start, end + 1));
      return;
    }
    res.writeHead(200, headers);
    res.end(body);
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

describe('slide clock', () => {
  test('moves through the slides and ends at the sum of their durations', async () => {
    const page = await open(base + 'demo.html');
    assert.deepEqual(await at(page, 2999), { slide: 0, time: 2999, state: 'playing' });
    assert.deepEqual(await at(page, 3000), { slide: 1, time: 0, state: 'playing' });
    assert.deepEqual(await at(page, 4990), { slide: 1, time: 1990, state: 'playing' });
    assert.deepEqual(await at(page, 5020), { slide: 2, time: 20, state: 'playing' });
    assert.deepEqual(await at(page, 10999), { slide: 2, time: 5999, state: 'playing' });
    assert.equal((await at(page, 11000)).state, 'ended');
    assert.equal(await page.locator('.kx-end-text').textContent(), 'You are at end of the Demonstration.');
    await page.click('.kx-btn-play');
    assert.deepEqual(await at(page, 11100), { slide: 0, time: 100, state: 'playing' });
    assert.equal(await page.isHidden('#kx-message'), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('stops while paused and goes on from the same time', async () => {
    const page = await open(base + 'demo.html');
    await at(page, 1000);
    await page.click('.kx-btn-play');
    assert.deepEqual(await at(page, 5000), { slide: 0, time: 1000, state: 'paused' });
    assert.equal(await page.getAttribute('.kx-btn-play', 'title'), 'Play');
    await page.click('.kx-btn-play');
    assert.deepEqual(await at(page, 6999), { slide: 0, time: 2999, state: 'playing' });
    assert.deepEqual(await at(page, 7000), { slide: 1, time: 0, state: 'playing' });
    await page.close();
  });
});

describe('objects and tracks', () => {
  test('entrance and exit effects follow the slide clock', async () => {
    const page = await open(base + 'demo.html');
    const note = page.locator('.kx-obj[data-id="11"]');
    const image = page.locator('.kx-obj[data-id="12"]');
    const box = (loc) => loc.evaluate((el) => ({
      hidden: el.hidden, opacity: Number(getComputedStyle(el).opacity),
      left: parseFloat(el.style.left), top: parseFloat(el.style.top),
      bodyLeft: parseFloat(el.firstElementChild.style.left), bodyTop: parseFloat(el.firstElementChild.style.top),
    }));
    await at(page, 0);
    assert.equal((await box(note)).opacity, 0);
    await at(page, 250);
    assert.ok(Math.abs((await box(note)).opacity - 0.5) < 0.01);
    await at(page, 500);
    assert.equal((await box(note)).opacity, 1);
    // Flying in from the right: it starts at the slide's right edge and eases to its place.
    assert.equal((await box(image)).hidden, true);
    await at(page, 1000);
    assert.deepEqual(await box(image), { hidden: false, opacity: 1, left: 640, top: 40, bodyLeft: 0, bodyTop: 0 });
    await at(page, 1200);
    assert.equal((await box(image)).left, 520);
    await at(page, 1400);
    assert.equal((await box(image)).left, 400);
    // Wiping out to the top: the clip window moves up while the picture stays.
    await at(page, 2300);
    const wipe = await box(image);
    assert.deepEqual([wipe.left, wipe.top], [400, 40 - 60 / 2]);
    assert.equal(wipe.bodyTop, 30);
    await at(page, 2500);
    assert.equal((await box(image)).hidden, true);
    // Shown in the tutorial only.
    assert.equal(await page.locator('.kx-obj[data-id="13"]').evaluate((el) => el.hidden), true);
    await page.close();
  });

  test('effects start outside the slide or the object by their direction', async () => {
    const page = await open(base + 'demo.html');
    // Object 100x50 at (300, 200) on an 800x600 slide, entering, at the effect's start.
    const cases = [
      [{ type: 2, dir: 3 }, { x: 800, y: 200, clip: null }],
      [{ type: 2, dir: 7 }, { x: -100, y: -50, clip: null }],
      [{ type: 2, dir: 1 }, { x: 300, y: 600, clip: null }],
      [{ type: 2, dir: 9 }, { x: -100, y: 200, clip: null }],
      [{ type: 3, dir: 2 }, { x: 200, y: 200, clip: { l: 300, t: 200, w: 100, h: 50 } }],
      [{ type: 4, dir: 6 }, { x: 300, y: 200, clip: { l: 400, t: 250, w: 100, h: 50 } }],
      [{ type: 5, dir: 3 }, { x: 300, y: 200, clip: null }],
    ];
    for (const [eff, want] of cases) {
      const got = await page.evaluate((e) => {
        const s = KXPlayer.effectState({ ...e, duration: 500 }, { l: 300, t: 200, w: 100, h: 50 }, { w: 800, h: 600 }, false, 0);
        return { x: s.x, y: s.y, clip: s.clip };
      }, eff);
      assert.deepEqual(got, want, JSON.stringify(eff));
    }
    // A duration of 0 shows the end state at once.
    assert.equal(await page.evaluate(() => KXPlayer.effectState({ type: 1, duration: 0 }, { l: 0, t: 0, w: 1, h: 1 },
      { w: 1, h: 1 }, false, 0).opacity), 1);
    await page.close();
  });

  test("a slide's entrance effect plays before its clock starts", async () => {
    const page = await browser.newPage();
    await page.route('**/player/data.js', async (route) => {
      const body = (await (await route.fetch()).text()) + 'KX.slides[1].ineff = {type: 1, duration: 400, dir: 2};';
      await route.fulfill({ contentType: 'text/javascript', body });
    });
    const opened = await open(base + 'demo.html', page);
    const fade = () => opened.evaluate(() => Number(getComputedStyle(document.getElementById('kx-slidefx')).opacity));
    assert.deepEqual(await at(opened, 3200), { slide: 1, time: 0, state: 'playing' });
    assert.ok(Math.abs(await fade() - 0.5) < 0.01);
    assert.deepEqual(await at(opened, 3500), { slide: 1, time: 100, state: 'playing' });
    assert.equal(await fade(), 1);
    assert.equal((await at(opened, 5400)).slide, 2);
    await opened.close();
  });

  test('the cursor eases between its stops and clicks with its effect', async () => {
    const page = await open(base + 'demo.html');
    const cursor = () => page.evaluate(() => {
      const el = document.getElementById('kx-cursor');
      return { pos: __kxPlayer.cursor, hidden: el.hidden, left: parseFloat(el.style.left), top: parseFloat(el.style.top) };
    });
    await at(page, 200);
    assert.deepEqual(await cursor(), { pos: { l: 100, t: 100 }, hidden: false, left: 96, top: 96 });
    await at(page, 400);
    // A quarter of the move time covers an eighth of the way; positions round to pixels.
    assert.deepEqual((await cursor()).pos, { l: 138, t: 119 });
    await at(page, 600);
    assert.deepEqual((await cursor()).pos, { l: 250, t: 175 });
    await at(page, 1000);
    // The second stop has no picture of its own and keeps the first one's.
    assert.deepEqual(await cursor(), { pos: { l: 400, t: 250 }, hidden: false, left: 396, top: 246 });
    const effect = () => page.evaluate(() => {
      const el = document.getElementById('kx-clickeff');
      return { hidden: el.hidden, left: el.style.left, top: el.style.top, frame: el.style.backgroundPosition };
    });
    assert.equal((await effect()).hidden, true);
    await at(page, 1350);
    assert.deepEqual(await effect(), { hidden: false, left: '379px', top: '229px', frame: '-84px 0px' });
    const sound = await page.evaluate(() => {
      const a = window.KXPlayer.player.clickSoundElems.get(901);
      return { src: a.getAttribute('src'), started: a.currentTime > 0 || !a.paused };
    });
    assert.match(sound.src, /^data\/res_901\.(mp3|ogg)$/);
    assert.equal(sound.started, true);
    await at(page, 2200);
    assert.equal((await effect()).hidden, true);
    assert.equal((await cursor()).pos.l, 400);
    await at(page, 2400);
    assert.equal((await cursor()).hidden, true);
    await page.close();
  });

  test('a zoom area glides to its view and holds it', async () => {
    const page = await open(base + 'demo.html');
    const transform = () => page.evaluate(() => getComputedStyle(document.getElementById('kx-stage')).transform);
    const numbers = (m) => m.match(/-?[\d.]+/g).map(Number);
    await at(page, 3200);
    assert.equal(await transform(), 'none');
    await at(page, 3500);
    // Half way the viewed width has shrunk linearly: scale 1 / (1 - 0.5 * 0.5).
    const s = 4 / 3;
    const half = numbers(await transform());
    [s, 0, 0, s, -200, -133].forEach((v, i) => assert.ok(Math.abs(half[i] - v) < 1e-4, `${half}`));
    await at(page, 3800);
    assert.equal(await transform(), 'matrix(2, 0, 0, 2, -600, -400)');
    await at(page, 4900);
    assert.equal(await transform(), 'matrix(2, 0, 0, 2, -600, -400)');
    await at(page, 5000);
    assert.equal(await transform(), 'none');
    await page.close();
  });

  test('captions show the node whose span holds the time, and can be switched off', async () => {
    const page = await open(base + 'demo.html');
    const caption = () => page.evaluate(() => {
      const el = document.getElementById('kx-cc');
      return el.hidden ? null : el.innerHTML;
    });
    const cases = [[5200, null], [5500, 'First caption'], [7500, 'First caption'],
      [8000, 'Second <b>caption</b>'], [10500, 'Second <b>caption</b>']];
    for (const [ms, want] of cases) {
      await at(page, ms);
      assert.equal(await caption(), want, `at ${ms} ms`);
    }
    assert.equal(await page.getAttribute('.kx-btn-cc', 'title'), 'Hide Closed Caption');
    await page.click('.kx-btn-cc');
    assert.equal(await caption(), null);
    assert.equal(await page.getAttribute('.kx-btn-cc', 'title'), 'Show Closed Caption');
    await page.close();
  });
});

describe('media', () => {
  test('audio plays with its slide and pauses with it', async () => {
    const page = await open(base + 'demo.html');
    await at(page, 3100);
    const audio = () => page.locator('.kx-obj[data-id="21"] audio').evaluate((a) => {
      __kxPlayer.time;
      return { paused: a.paused, src: a.getAttribute('src') };
    });
    const playing = await audio();
    assert.equal(playing.paused, false);
    assert.match(playing.src, /^data\/res_903\.(mp3|ogg)$/);
    await page.click('.kx-btn-play');
    assert.equal((await audio()).paused, true);
    await page.click('.kx-btn-play');
    assert.equal((await audio()).paused, false);
    await page.close();
  });

  test('a video shows its first picture, follows the clock and shows its last picture when done', async () => {
    const page = await open(base + 'demo.html');
    await at(page, 5000);
    // Reading the player brings the media up to the page's time.
    const video = () => page.locator('.kx-obj[data-id="31"]').evaluate((el) => {
      __kxPlayer.time;
      const v = el.querySelector('video');
      const end = el.querySelector('.kx-vend');
      return { poster: v.getAttribute('poster'), src: v.getAttribute('src'), paused: v.paused,
        time: v.currentTime, shown: v.style.visibility !== 'hidden', end: !end.hidden,
        endSrc: end.getAttribute('src'), endLoaded: end.naturalWidth > 0 };
    });
    const start = await video();
    assert.equal(start.poster, 'data/vstart_img_2.31.jpg');
    assert.match(start.src, /^data\/res_902\.(mp4|webm)$/);
    assert.equal(start.end, false);
    // Media load in real time; the clock waits until the video can seek.
    await until(page, () => document.querySelector('video').readyState >= 2, 'the video');
    await at(page, 5600);
    const playing = await video();
    assert.equal(playing.paused, false);
    assert.ok(Math.abs(playing.time - 0.6) < 0.2, `video at ${playing.time} s`);
    await at(page, 6100);
    const done = await video();
    assert.deepEqual([done.shown, done.end, done.paused, done.endSrc], [false, true, true, 'data/vend_img_2.31.jpg']);
    await until(page, () => document.querySelector('.kx-vend').naturalWidth > 0, 'the last picture');
    await page.close();
  });
});

describe('page', () => {
  test('texts carry their labels, and the toolbar speaks the export language', async () => {
    const page = await open(base + 'demo.html');
    const note = page.locator('.kx-obj[data-id="11"]');
    assert.equal(await note.getAttribute('aria-label'), 'Say "hi" & go');
    assert.equal(await note.getAttribute('tabindex'), '0');
    assert.equal(await note.locator('.kx-text').innerText(), 'Hello');
    const textBox = await note.locator('.kx-text').evaluate((el) => [el.style.left, el.style.top, el.style.width]);
    assert.deepEqual(textBox, ['10px', '10px', '180px']);
    assert.equal(await page.getAttribute('#kx-view', 'aria-label'), 'The "File" menu');
    assert.equal(await page.title(), 'Fixture <tutorial>');
    const titles = await page.$$eval('#kx-toolbar [title]', (els) => els.map((e) => e.title));
    for (const t of ['First Slide', 'Previous Slide', 'Pause', 'Next Slide', 'Last Slide', 'Show Slide List',
      'Hide Closed Caption', 'Mute Audio', 'Adjust Volume', 'AutoFit', 'Information', 'Progress']) {
      assert.ok(titles.includes(t), `toolbar text ${t}`);
    }
    await page.click('.kx-btn-list');
    assert.equal(await page.textContent('.kx-steps-count'), 'High Level Steps (2):');
    await page.click('.kx-step-link[data-slide="2"]');
    await page.click('.kx-btn-list');
    assert.equal(await page.isHidden('#kx-steps'), true);
    assert.equal((await at(page, 0)).slide, 2);
    await page.keyboard.press('ArrowLeft');
    assert.equal((await at(page, 0)).slide, 1);
    await page.click('.kx-btn-about');
    assert.match(await page.textContent('#kx-message'), /Presentation.*Fixture <tutorial>.*Total Slides3/s);
    await page.close();
  });

  test('template parameters restyle the page without a reload', async () => {
    const page = await open(base + 'demo.html');
    await page.evaluate(() => { window.notReloaded = true; });
    const look = () => page.evaluate(() => {
      const bar = document.getElementById('kx-toolbar');
      return { bar: getComputedStyle(bar).backgroundColor, hidden: bar.hidden,
        top: bar.getBoundingClientRect().top < document.getElementById('kx-frame').getBoundingClientRect().top,
        progress: document.querySelector('.kx-progress').hidden };
    });
    assert.deepEqual(await look(), { bar: 'rgb(43, 47, 54)', hidden: false, top: false, progress: false });
    await page.evaluate(() => {
      TemplateParams.toolbar_color = '#FF0000';
      TemplateParams.toolbar_position = 1;
      TemplateParams.show_progress = false;
      UI.UpdateTemplateParamsChanged();
    });
    assert.deepEqual(await look(), { bar: 'rgb(255, 0, 0)', hidden: false, top: true, progress: true });
    await page.evaluate(() => { TemplateParams.toolbar_visible = false; UI.UpdateTemplateParamsChanged(); });
    assert.equal((await look()).hidden, true);
    assert.equal(await page.evaluate(() => window.notReloaded), true);
    await page.close();
  });

  test('plays from the file system', async () => {
    const page = await open(pathToFileURL(path.join(out, 'demo.html')).href);
    assert.deepEqual(await at(page, 3100), { slide: 1, time: 100, state: 'playing' });
    assert.equal(await page.locator('.kx-obj[data-id="41"] img').evaluate((i) => i.naturalWidth), 32);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a frame matches the reference picture', async () => {
    const page = await open(base + 'demo.html');
    await at(page, 600);
    const shot = await page.locator('#kx-view').screenshot();
    if (process.env.PELLORA_UPDATE_REFERENCE) {
      fs.mkdirSync(path.dirname(referencePng), { recursive: true });
      fs.writeFileSync(referencePng, shot);
    }
    const got = decodePng(shot);
    const want = decodePng(fs.readFileSync(referencePng));
    assert.deepEqual([got.width, got.height], [want.width, want.height]);
    let off = 0;
    for (let i = 0; i < got.data.length; i += 4) {
      const d = Math.max(...[0, 1, 2].map((c) => Math.abs(got.data[i + c] - want.data[i + c])));
      if (d > 48) ++off;
    }
    // Text edges may differ between font builds; the slide, objects and cursor may not.
    assert.ok(off < got.width * got.height * 0.002, `${off} pixels differ`);
    await page.close();
  });
});
