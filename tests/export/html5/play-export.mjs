// Opens an exported package's demo.html in headless Chromium over a local server and prints
// one line of JSON: how many slides the player holds, the slide and state it reached, the
// page errors, and every data file the page asked for that the export did not write. With
// --cursor the page clock is faked and the demonstration stepped to its end, listing where
// the pointer's picture showed on each slide. With --page another start page of the package is
// opened; with --click the object of that id is clicked once the page plays, and the addresses
// the page asked to open (window.open and link clicks, both stubbed) are listed.
// With --type the text is typed into the text box of that id and Enter pressed; what the
// page's scripts left in window.__result is reported. With --object the object of that
// accessible name is looked for: where it shows relative to the player's view and whether
// its picture loaded.
// Usage: node play-export.mjs <export folder> [--cursor] [--page <file>] [--click <object id>]
//        [--type <object id> <text>] [--object <name>]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';

const out = path.resolve(process.argv[2]);
const watchCursor = process.argv.includes('--cursor');
const option = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const startPage = option('--page') || 'demo.html';
const clickId = option('--click');
const typeId = option('--type');
const typeText = typeId === undefined ? undefined : process.argv[process.argv.indexOf('--type') + 2];
const objectName = option('--object');

const missing = [];
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(out, name);
  if (!file.startsWith(out + path.sep) || !fs.existsSync(file)) {
    missing.push(name);
    res.writeHead(404).end();
    return;
  }
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
    '.jpg': 'image/jpeg', '.mp3': 'audio/mpeg', '.ogg': 'audio/ogg', '.mp4': 'video/mp4', '.webm': 'video/webm' };
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
const result = { errors: [] };
try {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('pageerror', (e) => result.errors.push(String(e)));
  if (watchCursor) await page.clock.install({ time: 0 });
  if (clickId) {
    await page.addInitScript(() => {
      window.__opened = [];
      window.open = (...args) => { window.__opened.push(String(args[0])); return null; };
      HTMLAnchorElement.prototype.click = function click() { window.__opened.push(this.getAttribute('href')); };
    });
  }
  await page.goto(`http://127.0.0.1:${server.address().port}/${startPage}`);
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const state = await page.evaluate(() => window.__kxPlayer && window.__kxPlayer.state);
    if (state === 'playing' || state === 'ended') break;
    await new Promise((r) => setTimeout(r, 50));
  }
  if (watchCursor) {
    // Where the pointer's picture stands, once loaded, at every 100 ms of the demonstration.
    result.cursor = [];
    for (let step = 0; step < 1200; ++step) {
      const s = await page.evaluate(() => {
        const box = document.getElementById('kx-cursor');
        const img = box.firstElementChild;
        return { state: __kxPlayer.state, slide: __kxPlayer.slide,
          shown: !box.hidden && img.complete && img.naturalWidth > 0, l: box.style.left, t: box.style.top };
      });
      if (s.state === 'ended') break;
      if (s.shown) result.cursor.push({ slide: s.slide, l: s.l, t: s.t });
      await page.clock.runFor(100);
    }
  } else {
    // Long enough for the first slide's pictures to be asked for.
    await new Promise((r) => setTimeout(r, 1500));
  }
  if (clickId) {
    await page.locator(`.kx-obj[data-id="${clickId}"]`).click();
    await new Promise((r) => setTimeout(r, 500));
    result.opened = await page.evaluate(() => window.__opened);
    result.ran = await page.evaluate(() => window.__ran === 1);
  }
  if (typeId) {
    const field = page.locator(`.kx-obj[data-id="${typeId}"] input, .kx-obj[data-id="${typeId}"] textarea`).first();
    await field.fill(typeText);
    await field.press('Enter');
    await new Promise((r) => setTimeout(r, 500));
    result.result = await page.evaluate(() => window.__result || null);
  }
  if (objectName !== undefined) {
    const until = Date.now() + 15000;
    do {
      result.object = await page.evaluate((name) => {
        const clip = [...document.querySelectorAll('.kx-obj')].find((e) => e.getAttribute('aria-label') === name);
        if (!clip) return null;
        const img = clip.querySelector('img');
        const at = clip.getBoundingClientRect();
        const origin = document.getElementById('kx-view').getBoundingClientRect();
        return {
          left: Math.round(at.left - origin.left), top: Math.round(at.top - origin.top),
          width: Math.round(at.width), height: Math.round(at.height),
          loaded: !!img && img.complete && img.naturalWidth > 0,
        };
      }, objectName);
      if (result.object && result.object.loaded) break;
      await new Promise((r) => setTimeout(r, 100));
    } while (Date.now() < until);
  }
  Object.assign(result, await page.evaluate(() => ({
    slides: window.KX && window.KX.slides ? window.KX.slides.length : -1,
    state: window.__kxPlayer ? window.__kxPlayer.state : 'none',
    images: [...document.querySelectorAll('img')].filter((i) => i.complete && i.naturalWidth > 0).length,
  })));
} finally {
  await browser.close();
  server.close();
}
result.missing = missing.filter((m) => m !== '/favicon.ico');
console.log(JSON.stringify(result));
