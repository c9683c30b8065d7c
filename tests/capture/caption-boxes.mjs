// Plays an exported lesson's demonstration in headless Chromium with a faked clock, from
// start to end, and prints one line of JSON: the stage's size in slide pixels, the page
// errors, and for every object that showed the box it took on the stage over the whole play
// (left, top, right, bottom in slide pixels), by slide index and object id ("<slide>.<id>").
// Usage: node caption-boxes.mjs <export folder>
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchHeadlessChromium } from '../templates/html5/browser.mjs';

const out = path.resolve(process.argv[2]);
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
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
const result = { errors: [], boxes: {} };
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  page.on('pageerror', (e) => result.errors.push(String(e)));
  await page.clock.install({ time: 0 });
  await page.goto(`http://127.0.0.1:${server.address().port}/demo.html`);
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const state = await page.evaluate(() => window.__kxPlayer && window.__kxPlayer.state);
    if (state === 'playing' || state === 'ended') break;
    await new Promise((r) => setTimeout(r, 50));
  }
  for (let step = 0; step < 3000; ++step) {
    const s = await page.evaluate(() => {
      const stage = document.getElementById('kx-stage');
      const sr = stage.getBoundingClientRect();
      const scale = sr.width / stage.offsetWidth || 1;
      const shown = [];
      for (const el of document.querySelectorAll('#kx-objects > .kx-obj')) {
        if (el.hidden || getComputedStyle(el).opacity === '0') continue;
        const r = el.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) continue;
        shown.push({ id: el.dataset.id, l: (r.left - sr.left) / scale, t: (r.top - sr.top) / scale,
          r: (r.right - sr.left) / scale, b: (r.bottom - sr.top) / scale });
      }
      return { state: __kxPlayer.state, slide: __kxPlayer.slide, w: stage.offsetWidth, h: stage.offsetHeight, shown };
    });
    result.stage = { w: s.w, h: s.h };
    for (const o of s.shown) {
      const key = s.slide + '.' + o.id;
      const box = result.boxes[key];
      result.boxes[key] = box ? { l: Math.min(box.l, Math.round(o.l)), t: Math.min(box.t, Math.round(o.t)),
        r: Math.max(box.r, Math.round(o.r)), b: Math.max(box.b, Math.round(o.b)) }
        : { l: Math.round(o.l), t: Math.round(o.t), r: Math.round(o.r), b: Math.round(o.b) };
    }
    if (s.state === 'ended') break;
    await page.clock.runFor(100);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(result));
