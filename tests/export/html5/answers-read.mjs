// Reads the answers of an exported question as the learner's browser draws them: serves the
// export, opens its tutorial page in headless Chromium, waits for the slide to wait for its
// answer and prints, for each label id given in order, its box on the page, the lines of ink
// drawn in it (runs of rows with dark pixels) and the dark pixels in the gap below it down to
// the next label.
// Usage: node answers-read.mjs <export folder> <label ids, comma-separated>
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';
import { decodePng } from '../../templates/html5/make-fixture.mjs';

const out = path.resolve(process.argv[2]);
const ids = process.argv[3].split(',').map(Number);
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
  await page.waitForFunction(() => window.__kxPlayer && window.__kxPlayer.state === 'playing' &&
    window.__kxPlayer.waiting.length > 0, null, { timeout: 60000 });
  // Every label's picture in.
  await page.waitForFunction((wanted) => wanted.every((id) => {
    const img = document.querySelector(`.kx-obj[data-id="${id}"] img`);
    return !img || (img.complete && img.naturalWidth > 0);
  }), ids, { timeout: 60000 });
  const boxes = [];
  for (const id of ids) boxes.push(await page.locator(`.kx-obj[data-id="${id}"]`).first().boundingBox());
  const png = decodePng(await page.screenshot());
  const dark = (x, y) => {
    const at = (Math.round(y) * png.width + Math.round(x)) * 4;
    return png.data[at] + png.data[at + 1] + png.data[at + 2] < 384;
  };
  const read = ids.map((id, i) => {
    const b = boxes[i];
    if (!b) return { id, missing: true };
    const inkRows = [];
    for (let y = Math.ceil(b.y); y < Math.floor(b.y + b.height); y++) {
      let n = 0;
      for (let x = Math.ceil(b.x); x < Math.floor(b.x + b.width); x++) n += dark(x, y);
      inkRows.push(n > 0);
    }
    // Lines: runs of inked rows at least 3 rows apart.
    let lines = 0;
    let blank = 3;
    for (const inked of inkRows) {
      if (inked && blank >= 3) lines++;
      blank = inked ? 0 : blank + 1;
    }
    let gap = 0;
    const next = boxes[i + 1];
    if (next) {
      for (let y = Math.ceil(b.y + b.height); y < Math.floor(next.y); y++) {
        for (let x = Math.ceil(b.x); x < Math.floor(b.x + b.width); x++) gap += dark(x, y);
      }
    }
    return { id, box: b, lines, gap, gapRows: next ? Math.floor(next.y) - Math.ceil(b.y + b.height) : 0,
      inkInBottomRow: inkRows.length ? inkRows[inkRows.length - 1] : false };
  });
  console.log(JSON.stringify(read));
  code = 0;
} catch (e) {
  console.log(JSON.stringify({ error: String(e) }));
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
