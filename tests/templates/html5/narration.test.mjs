// A slide's narration heard whole in headless Chromium, in real time: from a server that
// answers byte ranges and from one that does not, the sound plays from its start to its end
// without being sought or paused, though the slide it speaks on has run out meanwhile.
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
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let out;
let browser;
const servers = {};

function serve(ranges) {
  const server = http.createServer((req, res) => {
    const file = path.join(out, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(out + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
      '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg' };
    const body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    const range = ranges && /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
    if (range) {
      const start = Number(range[1]);
      const end = range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
      res.writeHead(206, { ...headers, 'Accept-Ranges': 'bytes', 'Content-Range': `bytes ${start}-${end}/${body.length}` });
      res.end(body.subarray(start, end + 1));
      return;
    }
    // As a plain file server does: the whole file, whatever range was asked.
    res.writeHead(200, ranges ? { ...headers, 'Accept-Ranges': 'bytes' } : headers);
    res.end(body);
  });
  server.keepAliveTimeout = 0;
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

before(async () => {
  out = fs.mkdtempSync(path.join(process.env.PELLORA_FIXTURE_DIR || os.tmpdir(), 'html5-narration-'));
  makeFixture(template, out);
  servers.ranges = await serve(true);
  servers.whole = await serve(false);
  browser = await launchHeadlessChromium();
});

after(async () => {
  await browser?.close();
  for (const s of Object.values(servers)) {
    s.closeAllConnections();
    s.close();
  }
  if (out) fs.rmSync(out, { recursive: true, force: true });
});

describe('narration', () => {
  // A spoken half second (the fixture's 0.5 s tone) on a slide exactly as long, then a short
  // slide: the clock reaches the sound's end before the sound, which started late, does.
  const slides = [
    { id: 1, name: 'Hello', description: '', group: '', startTime: 0, duration: 500,
      ctrls: [{ id: 51, kind: 3, rect: { t: 0, l: 0, w: 32, h: 32 }, startTime: 0, duration: 500, showMode: 15,
        audio: 901, meddur: 500, flags: 0 }] },
    { id: 2, name: 'After', description: '', group: '', startTime: 500, duration: 300, ctrls: [] },
    { id: 0, name: '', description: '', group: '', startTime: 0, duration: 800, ctrls: [], media_stats: {}, clkSounds: [] },
  ];
  for (const kind of ['ranges', 'whole']) {
    test(`from a server ${kind === 'ranges' ? 'that answers byte ranges' : 'that sends whole files only'}: heard from start to end`, async () => {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e));
      await page.addInitScript(() => {
        window.__events = [];
        for (const type of ['playing', 'seeking', 'pause', 'ended']) {
          document.addEventListener(type, (e) => {
            if (!(e.target instanceof HTMLAudioElement) || !/res_901/.test(e.target.getAttribute('src') || '')) return;
            const p = window.KXPlayer && window.KXPlayer.player;
            window.__events.push({ type, at: e.target.currentTime, end: e.target.duration, slide: p ? p.index : -1 });
          }, true);
        }
      });
      await page.route('**/player/data.js', async (route) => {
        const body = (await (await route.fetch()).text()) + `\nKX.slides = ${JSON.stringify(slides)};\n`;
        await route.fulfill({ contentType: 'text/javascript', body });
      });
      await page.goto(`http://127.0.0.1:${servers[kind].address().port}/demo.html`);
      const end = Date.now() + 20000;
      let events = [];
      while (Date.now() < end) {
        events = await page.evaluate(() => window.__events);
        if (events.some((e) => e.type === 'ended')) break;
        await sleep(50);
      }
      const ended = events.findIndex((e) => e.type === 'ended');
      assert.ok(ended >= 0, 'the sound ended: ' + JSON.stringify(events));
      // The browser itself pauses an element that reaches its end, just before 'ended'.
      const before = events.slice(0, ended).filter((e) => e.type !== 'playing' && !(e.type === 'pause' && e.at >= e.end));
      assert.deepEqual(before, [], 'neither sought nor paused before its end');
      assert.ok(events[ended].at >= 0.45, 'heard to ' + events[ended].at + ' s');
      while (Date.now() < end && (await page.evaluate(() => __kxPlayer.state)) !== 'ended') await sleep(50);
      assert.equal(await page.evaluate(() => __kxPlayer.state), 'ended');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
