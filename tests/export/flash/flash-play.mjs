// Plays a Flash export in headless Chromium the way a learner does, with the SWF player the
// output carries, and checks what the movie reports of itself (window.__kxPlayer: slide,
// state, score, the ids of the objects it shows) after each step.
// Usage: node flash-play.mjs <steps.json>
// The steps file: {"root": <folder served as />, "page": <path of the launch page or an LMS page
// under root>, "frame": <true when the movie plays in the page's frame>, "steps": [...]}, each
// step one of
//   {"click": [x, y]}             a left click at the movie's stage point; or an expression
//                                 over the state `s` that gives the point
//   {"move": [x, y]}              the pointer moved to the movie's stage point
//   {"type": "text"}              keys typed into what has the focus
//   {"press": "Enter"}            one key
//   {"until": "<expression>"}     waits until the expression over the state `s` is true
//   {"lms": "<expression>"}       waits until the expression over the LMS's flattened CMI `cmi`
//                                 and its call log `log` is true (LMS pages only)
//   {"posted": "<expression>"}    waits until the expression over `posts`, what was POSTed to
//                                 /posted/... ([{path, type, body}]), is true
//   {"opened": "<expression>"}    waits until the expression over `urls`, the addresses the
//                                 page tried to open (links it clicked, window.open), is true;
//                                 none of them is followed
//   {"leave": true}               the movie's page goes away (its frame to about:blank), as
//                                 when the learner closes it
//   {"ink": "<expression>", "min": n}  waits until at least n pixels of the stage rectangle
//                                 [x, y, width, height] that the expression over `s` gives are
//                                 drawn dark on the white slide (their channels sum below 600);
//                                 with "max": m, also at most m
//   {"page": "<expression>"}      waits until the expression over the page's document `d` is true
//   {"seen": "<expression>"}      waits until some state the movie reported since the page
//                                 opened made the expression over `s` true, however briefly
//   {"axe": true}                 axe-core finds nothing critical or serious on the page as it
//                                 stands
// With "file": true the page is the path of a launch page opened from disk, as a learner
// opening it from a folder does: no server, and the movie is not waited for.
// Prints "ok" or the step that failed with the state it saw, and exits 1 on failure.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { seriousViolations } from '../../templates/html5/axe.mjs';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';
import { decodePng } from '../../templates/html5/make-fixture.mjs';

const plan = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const roots = plan.roots;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.swf': 'application/x-shockwave-flash', '.css': 'text/css' };
const posts = [];
const server = http.createServer((req, res) => {
  if (req.method === 'POST' && req.url.startsWith('/posted/')) {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      posts.push({ path: req.url, type: req.headers['content-type'] || '', body: Buffer.concat(chunks).toString('utf8') });
      res.writeHead(204).end();
    });
    return;
  }
  const [, top, ...rest] = decodeURIComponent(new URL(req.url, 'http://x').pathname).split('/');
  const root = roots[top];
  const file = root ? path.join(root, ...rest) : '';
  if (!root || !file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await launchHeadlessChromium();
const errors = [];
let failed = null;
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(() => {
    // Every state the movie reports, as the page's bridge receives it.
    window.__kxStates = [];
    let report;
    Object.defineProperty(window, 'kxFlashReport', {
      configurable: true,
      get() { return report; },
      set(f) {
        report = function (kind, a) {
          if (kind === 'state') window.__kxStates.push(JSON.parse(JSON.stringify(a)));
          return f.apply(this, arguments);
        };
      },
    });
    window.__kxOpened = [];
    HTMLAnchorElement.prototype.click = function () { window.__kxOpened.push(this.href); };
    window.open = function (url) { window.__kxOpened.push(String(url)); return null; };
  });
  await page.goto(plan.file ? 'file://' + plan.page : `http://127.0.0.1:${server.address().port}/${plan.page}`);
  const movieFrame = async () => {
    if (!plan.frame) return page;
    for (;;) {
      const f = page.frames().find((x) => x !== page.mainFrame() && x.url().endsWith('.html'));
      if (f && await f.evaluate(() => !!document.getElementById('kx-movie')).catch(() => false)) return f;
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  const frame = await movieFrame();
  const state = () => frame.evaluate(() => window.__kxPlayer);
  const wait = async (test, what, ms = 30000) => {
    const end = Date.now() + ms;
    let seen = null;
    while (Date.now() < end) {
      seen = await test();
      if (seen === true) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    failed = { step: what, seen };
    return false;
  };
  // The player compiles its WebAssembly before the movie's first frame; on a busy machine that
  // alone can outlast any step's wait, so the start has a wait of its own.
  const started = plan.file || await wait(async () => {
    const s = await state();
    return s.state !== 'loading' ? true : s;
  }, 'the movie starts', 180000);
  for (const step of started ? plan.steps : []) {
    if (step.click) {
      // The pointer as a learner moves it: to the point, then a press and a release there.
      const box = await frame.locator('#kx-player').boundingBox();
      const at = typeof step.click === 'string' ? new Function('s', 'return (' + step.click + ');')(await state())
        : step.click;
      await page.mouse.move(box.x + at[0], box.y + at[1]);
      await page.mouse.down();
      await page.mouse.up();
    } else if (step.move) {
      const box = await frame.locator('#kx-player').boundingBox();
      await page.mouse.move(box.x + step.move[0], box.y + step.move[1], { steps: 4 });
    } else if (step.type !== undefined) {
      await page.keyboard.type(step.type, { delay: 30 });
    } else if (step.press) {
      await page.keyboard.press(step.press);
    } else if (step.until) {
      const test = new Function('s', 'return !!(' + step.until + ');');
      const ok = await wait(async () => {
        const s = await state();
        return test(s) ? true : s;
      }, step.until);
      if (!ok) break;
    } else if (step.lms) {
      const test = new Function('cmi', 'log', 'return !!(' + step.lms + ');');
      const ok = await wait(async () => {
        const lms = await page.evaluate(() => ({ cmi: window.__lms.cmi(), log: window.__lms.log }));
        return test(lms.cmi, lms.log) ? true : lms;
      }, step.lms);
      if (!ok) break;
    } else if (step.ink) {
      const rect = new Function('s', 'return (' + step.ink + ');');
      const stage = frame.locator('#kx-player');
      const ok = await wait(async () => {
        const s = await state();
        const r = rect(s);
        if (!r) return s;
        const png = decodePng(await stage.screenshot());
        let dark = 0;
        for (let y = Math.max(0, r[1]); y < Math.min(png.height, r[1] + r[3]); y++) {
          for (let x = Math.max(0, r[0]); x < Math.min(png.width, r[0] + r[2]); x++) {
            const at = (y * png.width + x) * 4;
            if (png.data[at] + png.data[at + 1] + png.data[at + 2] < 600) dark++;
          }
        }
        return dark >= step.min && (step.max === undefined || dark <= step.max) ? true : { dark, rect: r, s };
      }, step.ink);
      if (!ok) break;
    } else if (step.seen) {
      const test = new Function('s', 'return !!(' + step.seen + ');');
      const ok = await wait(async () => {
        const seen = await frame.evaluate(() => window.__kxStates);
        return seen.some(test) ? true : seen[seen.length - 1];
      }, step.seen);
      if (!ok) break;
    } else if (step.page) {
      const ok = await wait(async () => {
        const seen = await frame.evaluate((e) => new Function('d', 'return !!(' + e + ');')(document), step.page);
        return seen ? true : await frame.evaluate(() => document.body.innerText);
      }, step.page);
      if (!ok) break;
    } else if (step.axe) {
      const found = await seriousViolations(frame);
      if (found.length) {
        failed = { step: 'axe', seen: found };
        break;
      }
    } else if (step.leave) {
      // The page may be gone before the call returns; the steps after it check the effect.
      await frame.evaluate(() => { window.location.replace('about:blank'); }).catch(() => {});
    } else if (step.posted) {
      const test = new Function('posts', 'return !!(' + step.posted + ');');
      if (!await wait(async () => (test(posts) ? true : posts), step.posted)) break;
    } else if (step.opened) {
      const test = new Function('urls', 'return !!(' + step.opened + ');');
      const ok = await wait(async () => {
        const urls = await frame.evaluate(() => window.__kxOpened);
        return test(urls) ? true : urls;
      }, step.opened);
      if (!ok) break;
    }
  }
} finally {
  await browser.close();
  server.close();
}
if (errors.length && !failed) failed = { errors };
console.log(failed ? JSON.stringify(failed) : 'ok');
process.exit(failed ? 1 : 0);
