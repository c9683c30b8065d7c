// Opens an exported package's demo.html in headless Chromium over a local server and prints
// one line of JSON: how many slides the player holds, the slide and state it reached, the
// page errors, and every data file the page asked for that the export did not write.
// Usage: node play-export.mjs <export folder>
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';

const out = path.resolve(process.argv[2]);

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
  await page.goto(`http://127.0.0.1:${server.address().port}/demo.html`);
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const state = await page.evaluate(() => window.__kxPlayer && window.__kxPlayer.state);
    if (state === 'playing' || state === 'ended') break;
    await new Promise((r) => setTimeout(r, 50));
  }
  // Long enough for the first slide's pictures to be asked for.
  await new Promise((r) => setTimeout(r, 1500));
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
