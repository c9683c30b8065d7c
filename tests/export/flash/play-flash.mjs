// Opens a Flash export's launch page in headless Chromium over a local server that serves the
// export folder alone (the page loads the SWF player the output carries), and prints
// one line of JSON: whether the player took the movie, its state, and the page's script errors
// (and the player's own error reports), and the files the page asked for that are not there.
// With a picture file and a pixel "x,y,r,g,b", it also waits until the movie's stage shows that
// colour at that point and saves the stage as PNG.
// Usage: node play-flash.mjs <export folder> [page [picture x,y,r,g,b]]
import fs from 'node:fs';
import zlib from 'node:zlib';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(process.argv[2]);
const startPage = process.argv[3] || 'demo.html';
const picture = process.argv[4];
const until = process.argv[5] ? process.argv[5].split(',').map(Number) : null;

// The RGB of a pixel of an 8-bit, non-interlaced RGB or RGBA PNG (what the browser's
// screenshots are).
function pngPixel(png, x, y) {
  let pos = 8;
  let width = 0;
  let channels = 0;
  const data = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString('latin1', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  let previous = Buffer.alloc(stride);
  let row = null;
  for (let r = 0; r <= y; r++) {
    const filter = raw[r * (stride + 1)];
    row = Buffer.from(raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const add = [0, a, b, (a + b) >> 1, paeth][filter];
      row[i] = (row[i] + add) & 255;
    }
    previous = row;
  }
  return [row[x * channels], row[x * channels + 1], row[x * channels + 2]];
}
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.swf': 'application/x-shockwave-flash', '.css': 'text/css' };
const result = { errors: [], missing: [], player: false, state: null };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(out, name);
  if (!file.startsWith(out + path.sep) || !fs.existsSync(file)) {
    if (name !== '/favicon.ico') result.missing.push(name);
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
try {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('pageerror', (e) => result.errors.push(String(e)));
  page.on('console', (m) => {
    // A failed request shows as a console error too; those are listed under missing.
    if (m.type() === 'error' && !/^Failed to load resource/.test(m.text())) result.errors.push('console: ' + m.text());
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/${startPage}`);
  // The player replaces the page's object element and reports readyState 2 once the movie
  // has loaded.
  const end = Date.now() + 30000;
  while (Date.now() < end) {
    const state = await page.evaluate(() => {
      const player = document.querySelector('ruffle-object, ruffle-embed, ruffle-player');
      return player ? { found: true, ready: player.readyState ?? null } : { found: false };
    });
    result.player = state.found;
    result.state = state.ready ?? null;
    if (state.found && state.ready === 2) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  if (picture && until) {
    // The stage shows the awaited picture once the pixel has its colour.
    const stage = page.locator('ruffle-object, ruffle-embed, ruffle-player').first();
    const shotEnd = Date.now() + 30000;
    result.shown = false;
    while (Date.now() < shotEnd && !result.shown) {
      const png = await stage.screenshot();
      const [r, g, b] = pngPixel(png, until[0], until[1]);
      if (Math.abs(r - until[2]) <= 8 && Math.abs(g - until[3]) <= 8 && Math.abs(b - until[4]) <= 8) {
        fs.writeFileSync(picture, png);
        result.shown = true;
      }
    }
  } else {
    // Let the movie run its frames up to the start of the player.
    await new Promise((r) => setTimeout(r, 1500));
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(result));
