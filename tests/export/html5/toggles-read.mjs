// Reads a question's toggles as the learner's browser draws them and as they answer a click:
// serves the export, opens its tutorial page in headless Chromium and, for each slide given,
// jumps there, waits for the slide to wait for its answer and prints, for each toggle id, the
// pixels of its box on the page that are not the white slide, then clicks the box's middle and
// prints how many of its pixels changed and whether its input is checked.
// Usage: node toggles-read.mjs <export folder> '<slide>:<toggle ids, comma-separated> ...'
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';
import { decodePng } from '../../templates/html5/make-fixture.mjs';

const out = path.resolve(process.argv[2]);
const slides = process.argv.slice(3).join(' ').split(/\s+/).filter(Boolean).map((arg) => {
  const [slide, ids] = arg.split(':');
  return { slide: Number(slide), ids: ids.split(',').map(Number) };
});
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
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
let code = 1;
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/tutorial.html`);
  await page.waitForFunction(() => window.__kxPlayer && window.__kxPlayer.state === 'playing', null,
    { timeout: 60000 });
  const pixels = async (b) => {
    const png = decodePng(await page.screenshot({ clip: b }));
    return { png, count: png.width * png.height };
  };
  const read = [];
  for (const { slide, ids } of slides) {
    await page.evaluate((i) => window.KXPlayer.player.jump(i), slide);
    await page.waitForFunction((i) => window.__kxPlayer.slide === i && window.__kxPlayer.state === 'playing' &&
      window.__kxPlayer.waiting.length > 0, slide, { timeout: 60000 });
    // Every toggle's picture in.
    await page.waitForFunction((wanted) => wanted.every((id) => {
      const img = document.querySelector(`.kx-obj[data-id="${id}"] img`);
      return !img || (img.complete && img.naturalWidth > 0);
    }), ids, { timeout: 60000 });
    for (const id of ids) {
      const box = await page.locator(`.kx-obj[data-id="${id}"]`).first().boundingBox();
      if (!box) {
        read.push({ slide, id, missing: true });
        continue;
      }
      const b = { x: Math.floor(box.x), y: Math.floor(box.y), width: Math.ceil(box.width), height: Math.ceil(box.height) };
      const before = await pixels(b);
      let ink = 0;
      for (let at = 0; at < before.count * 4; at += 4) {
        const d = before.png.data;
        ink += d[at] < 250 || d[at + 1] < 250 || d[at + 2] < 250 ? 1 : 0;
      }
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      const checked = await page.waitForFunction((i) => {
        const input = document.querySelector(`.kx-obj[data-id="${i}"] input`);
        return input ? input.checked : 'no input';
      }, id, { timeout: 10000 }).then((h) => h.jsonValue()).catch(() => false);
      // Two frames for the change to be drawn.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const after = await pixels(b);
      let changed = 0;
      for (let at = 0; at < before.count * 4; at += 4) {
        changed += before.png.data[at] !== after.png.data[at] || before.png.data[at + 1] !== after.png.data[at + 1] ||
          before.png.data[at + 2] !== after.png.data[at + 2] ? 1 : 0;
      }
      read.push({ slide, id, box: b, ink, changed, checked });
    }
  }
  console.log(JSON.stringify(read));
  code = 0;
} catch (e) {
  console.log(JSON.stringify({ error: String(e) }));
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
