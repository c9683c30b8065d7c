// Plays the SCORM 2004 package the road test exported through the menus: unzips it, validates
// its manifest against the schema files it ships, and plays its Test mode in headless Chromium
// inside the LMS stand-in (scorm-again), answering the first step right and the second wrong,
// the rest right. Exits non-zero with the reason on the first failed check.
// Environment: ROAD_ZIP (the package), ROAD_WORK (a folder to unzip into), ROAD_STEPS (the
// number of scored steps), PELLORA_NODE_MODULES.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchHeadlessChromium } from '../templates/html5/browser.mjs';
import { serveFolders } from '../export/html5/lms/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.PELLORA_NODE_MODULES;
const pkg = path.join(process.env.ROAD_WORK, 'pkg');
const steps = Number(process.env.ROAD_STEPS);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function validateManifest() {
  execFileSync('/usr/bin/unzip', ['-q', '-o', process.env.ROAD_ZIP, '-d', pkg]);
  const manifest = fs.readFileSync(path.join(pkg, 'imsmanifest.xml'), 'utf8');
  // The package's own schema files, as the manifest's schemaLocation names them, together.
  const located = (manifest.match(/xsi:schemaLocation="([^"]*)"/) || ['', ''])[1].trim().split(/\s+/);
  assert.ok(located.includes('imscp_v1p1.xsd'), 'a SCORM 2004 manifest: ' + located.join(' '));
  const imports = [];
  for (let i = 0; i + 1 < located.length; i += 2) {
    assert.ok(fs.existsSync(path.join(pkg, located[i + 1])), 'the package ships ' + located[i + 1]);
    imports.push(`<xsd:import namespace="${located[i]}" schemaLocation="${located[i + 1]}"/>`);
  }
  fs.writeFileSync(path.join(pkg, 'road-check.xsd'),
    '<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">' + imports.join('') + '</xsd:schema>');
  execFileSync('/usr/bin/xmllint', ['--noout', '--schema', 'road-check.xsd', 'imsmanifest.xml'], { cwd: pkg, stdio: 'pipe' });
}

function serve() {
  const roots = {
    lms: path.join(here, '../export/html5/lms'),
    'scorm-again': path.join(modules, 'scorm-again/dist'),
    pkg,
  };
  return serveFolders(roots);
}

async function until(frame, fn, what, arg, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await frame.evaluate(fn, arg)) return;
    if (Date.now() > end) {
      const state = await frame.evaluate(() => window.__kxPlayer &&
        ({ slide: __kxPlayer.slide, state: __kxPlayer.state, waiting: __kxPlayer.waiting }));
      throw new Error(`timed out waiting for ${what}: ${JSON.stringify(state)}`);
    }
    await sleep(50);
  }
}

async function play(base) {
  const browser = await launchHeadlessChromium();
  try {
    const page = await (await browser.newContext({ viewport: { width: 1000, height: 700 } })).newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('dialog', (d) => d.dismiss().catch(() => {}));
    await page.goto(`${base}lms/lms2004.html?sco=${encodeURIComponent('/pkg/AJAX/test.html')}`);
    const frame = await (await page.waitForSelector('#sco')).contentFrame();
    await until(frame, () => window.__kxPlayer && window.__kxPlayer.state === 'playing', 'the first slide');
    for (let step = 0; step < steps; ++step) {
      await until(frame, (n) => window.__kxPlayer.slide === n && window.__kxPlayer.waiting.length > 0,
        `step ${step + 1} to wait for its answer`, step);
      const id = await frame.evaluate(() => window.__kxPlayer.waiting[0]);
      const target = frame.locator(`.kx-obj[data-id="${id}"]`);
      const input = target.locator('input');
      const right = step !== 1;
      const waiting = () => frame.evaluate((n) => window.__kxPlayer.slide === n && window.__kxPlayer.waiting.length > 0, step);
      if (right) {
        if (await input.count()) {
          await input.fill(process.env.ROAD_ANSWER);
          await input.press('Enter');
        } else {
          await target.click();
        }
        continue;
      }
      // Wrong until the step takes no more tries: each miss is one of the few attempts the
      // step allows, and the step stays open while any is left.
      for (let miss = 0; miss < 10 && (await waiting()); ++miss) {
        if (await input.count()) {
          await input.fill('not the answer');
          await input.press('Enter');
        } else {
          await frame.locator('#kx-view').click({ position: { x: 2, y: 2 } });
        }
        await sleep(300);
      }
      assert.ok(!(await waiting()), `step ${step + 1} still open after ten wrong answers`);
    }
    await until(frame, () => window.__kxPlayer.state === 'ended', 'the end', undefined, 120000);
    const cmi = await page.evaluate(() => window.__lms.cmi());
    const log = await page.evaluate(() => window.__lms.log);
    process.stdout.write(JSON.stringify(cmi, null, 1) + '\n');
    assert.deepEqual(log.filter((c) => c.error !== '0'), [], 'LMS calls that left an error');
    assert.deepEqual(errors, [], 'page errors');
    // Every step answered, one of them wrong; the export's pass mark is 80% of the answers
    // right, reached when not less.
    const percent = Math.round(((steps - 1) / steps) * 100);
    assert.equal(cmi['cmi.completion_status'], 'completed');
    assert.equal(cmi['cmi.success_status'], percent >= 80 ? 'passed' : 'failed', `${percent}% against a pass mark of 80%`);
    assert.equal(cmi['cmi.score.raw'], String(percent));
    assert.equal(Number(cmi['cmi.score.scaled']), percent / 100);
    const interactions = Object.keys(cmi).filter((k) => /^cmi\.interactions\.\d+\.id$/.test(k));
    assert.equal(interactions.length, steps, 'an interaction for each answered step');
    for (let i = 0; i < steps; ++i)
      assert.equal(cmi[`cmi.interactions.${i}.result`], i === 1 ? 'incorrect' : 'correct', `interaction ${i}`);
  } finally {
    await browser.close();
  }
}

validateManifest();
const server = serve();
await new Promise((r) => server.listen(0, '127.0.0.1', r));
try {
  await play(`http://127.0.0.1:${server.address().port}/`);
} finally {
  server.close();
}
