// Plays an exported Flash video page in headless Chromium:
//   node flvpage.mjs <folder>            served over HTTP from its folder: passes (exit 0) when the
//                                        video runs past one second of its own clock, its caption
//                                        track is on with the caption of that moment, the picture
//                                        itself carries no caption (green ink) to stand twice, and
//                                        the page shows that caption in the band below the picture,
//                                        none of it laid over the picture
//   node flvpage.mjs <folder> --from-disk  opened from disk: passes when the page shows, in place
//                                        of the video, the sentence why it cannot play there and
//                                        the link to the video file, its icon drawn
// Otherwise prints what the page reached and exits 1.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { launchHeadlessChromium } from './browser.mjs';
import { decodePng } from './make-fixture.mjs';
import { seriousViolations } from './axe.mjs';

const [folder, mode] = process.argv.slice(2);
if (!folder) {
  console.error('usage: flvpage.mjs <folder> [--from-disk]');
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
  if (mode === '--from-disk') {
    await page.goto('file://' + path.resolve(folder, 'index.html'));
    await page.waitForFunction(() => !document.getElementById('player-message').hidden, null, { timeout: 30000 })
      .catch(() => {});
    state = await page.evaluate(() => {
      const message = document.getElementById('player-message');
      const link = message.querySelector('a');
      const icon = link && link.querySelector('img');
      return {
        shown: !message.hidden && message.offsetHeight > 0, text: message.innerText,
        videoHidden: document.getElementById('video').hidden,
        link: link ? { href: link.getAttribute('href'), text: link.textContent, width: link.offsetWidth } : null,
        icon: icon ? { loaded: icon.complete && icon.naturalWidth > 0, width: icon.offsetWidth } : null,
      };
    });
    // The icon stands out from the page around it.
    let unlike = 0;
    if (state.icon && state.icon.loaded) {
      const png = decodePng(await page.locator('#player-message img').screenshot());
      const d = png.data;
      for (let at = 0; at < d.length; at += 4) {
        if (Math.abs(d[at] - d[0]) + Math.abs(d[at + 1] - d[1]) + Math.abs(d[at + 2] - d[2]) > 150) unlike++;
      }
    }
    state.iconPixels = unlike;
    state.problems = problems;
    passed = state.shown && state.videoHidden && /web server/.test(state.text) && /media player/.test(state.text) &&
      state.link && state.link.width > 0 && state.link.text === state.link.href && unlike > 50;
  } else {
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    // A refused play shows in the state read at the end.
    await page.evaluate(() => document.getElementById('video').play().catch(() => {}));
    // Held once past the second; the test's timeout bounds the whole run.
    await page.waitForFunction(() => {
      const video = document.getElementById('video');
      if (video.error) return true;
      if (video.currentTime <= 1) return false;
      video.pause();
      return true;
    }, null, { timeout: 60000, polling: 20 }).catch(() => {});
    state = await page.evaluate(() => {
      const video = document.getElementById('video');
      const track = video.textTracks[0];
      return {
        time: video.currentTime, error: video.error && video.error.message, lang: document.documentElement.lang,
        poster: video.getAttribute('poster'), width: video.width, height: video.height,
        tracks: video.textTracks.length, trackKind: track ? track.kind : null, trackMode: track ? track.mode : null,
        trackLanguage: track ? track.language : null,
        cues: track && track.activeCues ? Array.from(track.activeCues, (cue) => cue.text) : [],
        band: (document.getElementById('player-captions') || {}).innerText,
      };
    });
    // The decoded picture alone, without the track's text laid over it.
    const frame = await page.evaluate(() => {
      const video = document.getElementById('video');
      const canvas = document.createElement('canvas');
      canvas.width = video.videoWidth;
      canvas.height = video.videoHeight;
      if (!canvas.width || !canvas.height) return null;
      const context = canvas.getContext('2d');
      context.drawImage(video, 0, 0);
      return { width: canvas.width, height: canvas.height,
        data: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data) };
    });
    state.pictureCaptionPixels = -1;
    state.pictureUnlikeFrame = -1;
    if (frame) {
      const d = frame.data;
      state.pictureCaptionPixels = 0;
      for (let at = 0; at < d.length; at += 4) state.pictureCaptionPixels += d[at + 1] > 160 && d[at] < 100 && d[at + 2] < 100;
      // The browser's controls lie over the picture's bottom while paused; without them, what the
      // page draws over the picture is what differs from the decoded frame.
      await page.evaluate(() => new Promise((resolve) => {
        document.getElementById('video').controls = false;
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }));
      // The page centres the player, so the picture may start between two pixel rows.
      const box = await page.locator('#video').boundingBox();
      const shot = decodePng(await page.screenshot({ clip: { x: Math.round(box.x), y: Math.round(box.y),
        width: frame.width, height: frame.height } }));
      if (shot.width === frame.width && shot.height === frame.height) {
        state.pictureUnlikeFrame = 0;
        for (let at = 0; at < d.length; at += 4) {
          state.pictureUnlikeFrame += Math.abs(shot.data[at] - d[at]) + Math.abs(shot.data[at + 1] - d[at + 1]) +
            Math.abs(shot.data[at + 2] - d[at + 2]) > 120;
        }
      }
    }
    // The band's caption ink: light text on its dark ground.
    state.bandInk = -1;
    if (await page.locator('#player-captions').count() === 1) {
      const band = decodePng(await page.locator('#player-captions').screenshot());
      state.bandInk = 0;
      for (let at = 0; at < band.data.length; at += 4) state.bandInk += band.data[at] > 160 && band.data[at + 1] > 160;
    }
    // Captions switched off and on again as the controls' menu does: the band empties, then
    // shows the caption again, the track kept off the picture.
    state.switchedOff = await page.evaluate(() => {
      document.getElementById('video').textTracks[0].mode = 'disabled';
    }).then(() => page.waitForFunction(() => document.getElementById('player-captions').innerText.trim() === '',
      null, { timeout: 10000 })).then(() => true, () => false);
    state.switchedOn = await page.evaluate(() => {
      document.getElementById('video').textTracks[0].mode = 'showing';
    }).then(() => page.waitForFunction(() => document.getElementById('video').textTracks[0].mode === 'hidden' &&
      /bravo/.test(document.getElementById('player-captions').innerText), null, { timeout: 10000 }))
      .then(() => true, () => false);
    // The page as a learner meets it, band and controls included.
    await page.evaluate(() => { document.getElementById('video').controls = true; });
    state.axe = await seriousViolations(page);
    state.problems = problems;
    passed = state.axe.length === 0 && state.time > 1 && !state.error && state.tracks === 1 && state.trackKind === 'captions' &&
      state.switchedOff && state.switchedOn &&
      state.trackMode !== 'disabled' && state.cues.length === 1 && /bravo/.test(state.cues[0]) &&
      /bravo/.test(state.band) && state.bandInk > 50 &&
      state.pictureCaptionPixels >= 0 && state.pictureCaptionPixels < 20 &&
      state.pictureUnlikeFrame >= 0 && state.pictureUnlikeFrame < 20;
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(state));
process.exit(passed ? 0 : 1);
