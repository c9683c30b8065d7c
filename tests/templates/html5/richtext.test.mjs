// Rich text a project file carries reaches the learner as formatting only: markup with
// scripts, handlers or frames in any object's text or in a caption runs nothing in any of
// the four start pages, and bold, styled spans, line breaks and lists survive.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeFixture } from './make-fixture.mjs';
import { launchHeadlessChromium } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const template = process.env.PELLORA_TEMPLATE || path.resolve(here, '../../../templates/html5/Standard');

let out;
let server;
let base;
let browser;

const rect = (l, t, w, h) => ({ t, l, w, h });

// Each piece would set its own mark in window.__hit if anything of it ran.
const HOSTILE = [
  '<img src="x" onerror="window.__hit.push(\'img\')">',
  '<svg onload="window.__hit.push(\'svg\')"><circle r="4"></circle></svg>',
  '<script>window.__hit.push(\'script\')</script>',
  '<iframe srcdoc="<script>parent.__hit.push(\'frame\')</script>"></iframe>',
  '<details open ontoggle="window.__hit.push(\'toggle\')">d</details>',
  '<a id="evil" href="javascript:window.__hit.push(\'link\')">go</a>',
  '<b onmouseover="window.__hit.push(\'hover\')" onclick="alert(1)">Bold</b>',
  '<span style="color:rgb(1, 2, 3)">Styled</span><br><ul><li>One</li></ul>',
  '&lt;img src=x onerror=alert(1)&gt;',
].join('');

// Every kind of object that carries text, each with the whole hostile text.
const TEXT_KINDS = [0, 5, 6, 8, 9, 10, 12];

function slides() {
  const ctrls = TEXT_KINDS.map((kind, i) => ({
    id: 100 + i, kind, rect: rect(10 + 80 * i, 10, 78, 200), startTime: 0, duration: -1, showMode: 15,
    fshtml: HOSTILE, fscss: 'font-size:10px', tr: rect(0, 0, 78, 200),
  }));
  return [
    { id: 1, name: 'Slide', description: '', group: '', startTime: 0, duration: 60000, ctrls,
      ccaption: { nodes: [{ startTime: 0, duration: 60000, fshtml: HOSTILE, rect: rect(10, 240, 600, 100) }] } },
    { id: 0, name: '', description: '', group: '', startTime: 0, duration: 60000, ctrls: [], media_stats: {},
      clkSounds: [] },
  ];
}

before(async () => {
  out = fs.mkdtempSync(path.join(process.env.PELLORA_FIXTURE_DIR || os.tmpdir(), 'html5-richtext-'));
  makeFixture(template, out);
  server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.join(out, decodeURIComponent(url.pathname));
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
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchHeadlessChromium();
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
  if (out) fs.rmSync(out, { recursive: true, force: true });
});

for (const pageName of ['demo.html', 'tutorial.html', 'practice.html', 'test.html']) {
  test(`${pageName}: markup in object texts and captions runs nothing and keeps its formatting`, async () => {
    const page = await browser.newPage({ viewport: { width: 800, height: 480 } });
    const dialogs = [];
    page.on('dialog', (d) => {
      dialogs.push(d.message());
      d.dismiss().catch(() => {});
    });
    await page.addInitScript(() => { window.__hit = []; });
    await page.route('**/player/data.js', async (route) => {
      const body = (await (await route.fetch()).text()) + `\nKX.slides = ${JSON.stringify(slides())};\n`;
      await route.fulfill({ contentType: 'text/javascript', body });
    });
    await page.goto(base + pageName);
    await page.waitForFunction(() => window.__kxPlayer && window.__kxPlayer.state === 'playing');
    await page.waitForFunction((n) => document.querySelectorAll('#kx-objects .kx-text').length === n
      && !document.getElementById('kx-cc').hidden, TEXT_KINDS.length);

    const holders = '#kx-objects .kx-text, #kx-cc';
    const found = await page.evaluate((sel) => {
      const all = [...document.querySelectorAll(sel)];
      const inside = all.flatMap((h) => [...h.querySelectorAll('*')]);
      return {
        count: all.length,
        handlers: inside.flatMap((e) => [...e.attributes].map((a) => a.name)).filter((n) => n.startsWith('on')),
        active: inside.filter((e) => /^(img|svg|script|iframe|details|object|embed)$/.test(e.localName)).length,
        links: inside.filter((e) => e.localName === 'a' && e.hasAttribute('href')).length,
        texts: all.map((h) => h.textContent),
        bold: all.filter((h) => h.querySelector('b')?.textContent === 'Bold').length,
        styled: all.filter((h) => h.querySelector('span')?.style.color === 'rgb(1, 2, 3)').length,
        lines: all.filter((h) => h.querySelector('br') && h.querySelector('ul > li')).length,
      };
    }, holders);
    assert.equal(found.count, TEXT_KINDS.length + 1, 'every object text and the caption');
    assert.deepEqual(found.handlers, []);
    assert.equal(found.active, 0, 'no element that runs or loads anything');
    assert.equal(found.links, 0, 'a script address is no link');
    for (const text of found.texts) assert.match(text, /<img src=x onerror=alert\(1\)>/, 'escaped text shows as typed');
    assert.equal(found.bold, found.count);
    assert.equal(found.styled, found.count);
    assert.equal(found.lines, found.count);

    // The learner points at and clicks what is there; a broken picture has had its time to fail.
    await page.locator('#kx-objects .kx-text b').first().hover({ force: true });
    await page.locator('#kx-objects .kx-text b').first().click({ force: true });
    await page.evaluate(() => new Promise((resolve) => {
      const probe = document.createElement('img');
      probe.onerror = probe.onload = resolve;
      probe.src = 'x?probe';
    }));
    assert.deepEqual(await page.evaluate(() => window.__hit), []);
    assert.deepEqual(dialogs, []);
    await page.close();
  });
}
