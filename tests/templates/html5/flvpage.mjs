// Plays an exported Flash video page in headless Chromium, served over HTTP from its folder:
//   node flvpage.mjs <folder> <caption text>
// Passes (exit 0) when the video runs past one second of its own clock and the caption cue
// with the given text is active and shown on the page's caption track; otherwise prints what
// the page reached and exits 1.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { launchHeadlessChromium } from './browser.mjs';

const [folder, caption] = process.argv.slice(2);
if (!folder || !caption) {
  console.error('usage: flvpage.mjs <folder> <caption text>');
  process.exit(2);
}

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.png': 'image/png', '.flv': 'video/x-flv', '.vtt': 'text/vtt; charset=utf-8' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
  const file = path.join(folder, name);
  if (!file.startsWith(path.resolve(folder)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const browser = await launchHeadlessChromium();
let state = {};
let passed = false;
try {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  // A refused play shows in the state read at the end.
  await page.evaluate(() => document.getElementById('video').play().catch(() => {}));
  const read = () => page.evaluate(() => {
    const video = document.getElementById('video');
    const track = video.textTracks[0];
    const cues = track && track.activeCues ? Array.from(track.activeCues).map((c) => c.text) : [];
    return {
      time: video.currentTime, error: video.error && video.error.message, lang: document.documentElement.lang,
      poster: video.getAttribute('poster'), width: video.width, height: video.height,
      trackMode: track ? track.mode : null, trackLanguage: track ? track.language : null,
      cueCount: track && track.cues ? track.cues.length : 0, activeCues: cues,
    };
  });
  // Each step waits on the page's own state; the test's timeout bounds the whole run.
  // Held once past the second, so a slow machine cannot run past the cue.
  await page.waitForFunction(() => {
    const video = document.getElementById('video');
    if (video.error) return true;
    if (video.currentTime <= 1) return false;
    video.pause();
    return true;
  }, null, { timeout: 60000, polling: 20 }).catch(() => {});
  await page.waitForFunction((text) => {
    const video = document.getElementById('video');
    const track = video.textTracks[0];
    return video.error || track && track.mode === 'showing' && track.activeCues &&
      Array.from(track.activeCues).some((c) => c.text === text);
  }, caption, { timeout: 60000, polling: 50 }).catch(() => {});
  state = await read();
  state.problems = problems;
  passed = state.time > 1 && state.trackMode === 'showing' && state.activeCues.includes(caption) && !state.error;
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(state));
process.exit(passed ? 0 : 1);
