// Opens an exported slide show's index.html in headless Chromium over a local server and prints
// one line of JSON: the slides the page's script counts, how many pictures decoded and which
// did not, the page errors, the files the page asked for that are missing and the critical or
// serious accessibility violations axe-core finds.
// Usage: node load-page.mjs <index.html>
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { seriousViolations } from '../../templates/html5/axe.mjs';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';

const page = path.resolve(process.argv[2]);
const root = path.dirname(page);
const missing = [];
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(root, name);
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
    missing.push(name);
    res.writeHead(404).end();
    return;
  }
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
    '.jpeg': 'image/jpeg', '.jpg': 'image/jpeg' };
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
const result = { errors: [] };
try {
  const tab = await browser.newPage({ viewport: { width: 800, height: 600 } });
  tab.on('pageerror', (e) => result.errors.push(String(e)));
  await tab.goto(`http://127.0.0.1:${server.address().port}/${path.basename(page)}`, { waitUntil: 'load' });
  Object.assign(result, await tab.evaluate(async () => {
    const images = Array.from(document.images);
    // Every picture decoded, including those on slides not shown yet.
    const decoded = await Promise.all(images.map((img) => img.decode().then(() => true, () => false)));
    return {
      slides: window.__kxSlideShow ? window.__kxSlideShow.count : -1,
      decoded: decoded.filter(Boolean).length,
      broken: images.filter((img, i) => !decoded[i]).map((img) => img.getAttribute('src')),
      widths: images.map((img) => img.naturalWidth),
    };
  }));
  result.axe = await seriousViolations(tab);
  await tab.keyboard.press('End');
  result.last = await tab.evaluate(() => window.__kxSlideShow && window.__kxSlideShow.current());
} finally {
  await browser.close();
  server.close();
}
result.missing = missing;
console.log(JSON.stringify(result));
