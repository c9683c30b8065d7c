// SCORM packages of one exported project (kxscormplay_test.cpp makes them): the manifests
// against the schema files each package ships, every href and dependency, and the start
// pages played in headless Chromium inside lms12.html / lms2004.html, which hold scorm-again
// as the LMS and log every call with its error code. Any error code, a second initialize or
// terminate, or a call after the terminate fails the case. The page clock is faked, so the
// slides run at exact times however loaded the machine is. PELLORA_SCORM_PROJECT=quiz names
// the packages of a project with one multiple-choice question, which the quiz cases answer.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchHeadlessChromium } from '../../templates/html5/browser.mjs';
import { serveFolders } from './lms/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.PELLORA_NODE_MODULES || path.resolve(here, '../../templates/html5/node_modules');
const work = fs.mkdtempSync(path.join(process.env.PELLORA_WORK_DIR || '/tmp', 'scorm-play-'));

const AREA = 28;
const quiz = process.env.PELLORA_SCORM_PROJECT === 'quiz';
const VERSIONS = {
  '1.2': {
    zip: process.env.PELLORA_SCORM12_ZIP, dir: 'pkg12', shim: 'lms12.html', schema: 'imscp_rootv1p1p2.xsd',
    init: 'LMSInitialize', finish: 'LMSFinish',
    entry: 'cmi.core.entry', location: 'cmi.core.lesson_location', exit: 'cmi.core.exit',
  },
  2004: {
    zip: process.env.PELLORA_SCORM2004_ZIP, dir: 'pkg2004', shim: 'lms2004.html', schema: 'imscp_v1p1.xsd',
    init: 'Initialize', finish: 'Terminate',
    entry: 'cmi.entry', location: 'cmi.location', exit: 'cmi.exit',
  },
};

let server;
let base;
let browser;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(frame, fn, what, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await frame.evaluate(fn)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

function serve() {
  const roots = {
    lms: path.join(here, 'lms'),
    'scorm-again': path.join(modules, 'scorm-again/dist'),
    pkg12: path.join(work, 'pkg12'),
    pkg2004: path.join(work, 'pkg2004'),
    plain: process.env.PELLORA_PLAIN_EXPORT,
  };
  return serveFolders(roots);
}

// A page with the clock faked from the start, collecting its errors and dialogs.
async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  page.errors = [];
  page.dialogs = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('dialog', (d) => { page.dialogs.push(d.message()); d.dismiss().catch(() => {}); });
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  return page;
}

// Opens the start page `sco` in the version's LMS page, primed with flattened CMI values;
// the page and the player's frame once its first slide plays.
async function launch(version, sco, prime) {
  const page = await newPage();
  let url = `${base}lms/${VERSIONS[version].shim}?sco=${encodeURIComponent(sco)}`;
  if (prime) url += '&prime=' + encodeURIComponent(JSON.stringify(prime));
  await page.goto(url);
  const frame = await (await page.waitForSelector('#sco')).contentFrame();
  await until(frame, () => window.__kxPlayer && window.__kxPlayer.state === 'playing', 'the first slide');
  return { page, frame };
}

async function settle(frame) {
  await until(frame, () => {
    const p = window.KXPlayer.player;
    return [...p.loads.keys()].every((k) => p.loaded.has(k));
  }, 'pictures');
}

const player = (frame) => frame.evaluate(() => ({ slide: __kxPlayer.slide, state: __kxPlayer.state,
  waiting: __kxPlayer.waiting }));

// Runs the page clock in steps until `done(player state)`, at most `ms` of page time.
async function runUntil(page, frame, done, what, ms = 20000) {
  const step = 250;
  for (let t = 0; t <= ms; t += step) {
    await settle(frame);
    const p = await player(frame);
    if (done(p)) return p;
    await page.clock.runFor(step);
  }
  throw new Error('the player never reached ' + what);
}

const toEnd = (page, frame) => runUntil(page, frame, (p) => p.state === 'ended', 'its end');

async function answer(page, frame, right) {
  await runUntil(page, frame, (p) => p.waiting.includes(AREA), 'the click area');
  if (right) {
    await frame.locator(`.kx-obj[data-id="${AREA}"]`).click();
    return;
  }
  // Every try the area allows, missed.
  for (let i = 0; i < 2; ++i) await frame.locator('#kx-view').click({ position: { x: 10, y: 10 } });
}

const lmsLog = (page) => page.evaluate(() => window.__lms.log);
const cmi = (page) => page.evaluate(() => window.__lms.cmi());

// The rules every session keeps: no error code, one initialize first, at most one terminate
// and nothing after it.
function checkSession(log, version, terminated) {
  const v = VERSIONS[version];
  assert.deepEqual(log.filter((c) => c.error !== '0'), [], 'calls that left an error');
  assert.equal(log[0] && log[0].name, v.init);
  assert.equal(log.filter((c) => c.name === v.init).length, 1, 'one initialize');
  const ends = log.filter((c) => c.name === v.finish);
  assert.equal(ends.length, terminated ? 1 : 0, 'terminates');
  if (terminated) assert.equal(log[log.length - 1].name, v.finish, 'no call after the terminate');
}

// Leaves the SCO's page as a learner closing it would; its page-hide handlers have run once
// the frame shows the blank page.
async function closeSco(page) {
  await page.evaluate(() => { document.getElementById('sco').src = 'about:blank'; });
  await until(page.mainFrame(), () => {
    try {
      return document.getElementById('sco').contentWindow.location.href === 'about:blank';
    } catch (e) {
      return false;
    }
  }, 'the frame to close');
}

before(async () => {
  for (const v of Object.values(VERSIONS)) {
    assert.ok(v.zip && fs.existsSync(v.zip), 'package ' + v.zip);
    execFileSync('/usr/bin/unzip', ['-q', '-o', v.zip, '-d', path.join(work, v.dir)]);
  }
  // Keeps the exports and packages for a look after the run.
  if (process.env.PELLORA_SCORM_KEEP) fs.cpSync(process.env.PELLORA_WORK_DIR, process.env.PELLORA_SCORM_KEEP, { recursive: true });
  server = serve();
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchHeadlessChromium(['--allow-file-access-from-files']);
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

describe('package', () => {
  for (const version of Object.keys(VERSIONS)) {
    test(`SCORM ${version}: the manifest validates against its schema and every href and dependency resolves`, () => {
      const dir = path.join(work, VERSIONS[version].dir);
      const schema = VERSIONS[version].schema;
      const manifest = fs.readFileSync(path.join(dir, 'imsmanifest.xml'), 'utf8');
      // The manifest's attributes of the ADL namespace are checked strictly, so the schema
      // is the package's own files as the manifest's schemaLocation names them, together.
      const located = (manifest.match(/xsi:schemaLocation="([^"]*)"/) || ['', ''])[1].trim().split(/\s+/);
      const imports = [];
      for (let i = 0; i + 1 < located.length; i += 2) {
        assert.ok(fs.existsSync(path.join(dir, located[i + 1])), 'the package ships ' + located[i + 1]);
        imports.push(`<xsd:import namespace="${located[i]}" schemaLocation="${located[i + 1]}"/>`);
      }
      assert.ok(located.includes(schema), located.join(' '));
      fs.writeFileSync(path.join(dir, 'check.xsd'), '<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">' +
        imports.join('') + '</xsd:schema>');
      const validate = (file) => execFileSync('/usr/bin/xmllint', ['--noout', '--schema', 'check.xsd', file],
        { cwd: dir, stdio: 'pipe' });
      validate('imsmanifest.xml'); // throws with xmllint's complaint
      // The check has teeth: a resource type outside the vocabulary fails it.
      fs.writeFileSync(path.join(dir, 'bad.xml'), manifest.replace(/scorm[tT]ype="sco"/, (m) => m.replace('sco', 'page')));
      assert.throws(() => validate('bad.xml'), /fails to validate/);
      const all = (re) => [...manifest.matchAll(re)].map((m) => m[1]);
      const hrefs = all(/\bhref="([^"]*)"/g);
      assert.ok(hrefs.includes('AJAX/test.html') && hrefs.includes('AJAX/player/SCOFunctions.js'), hrefs.join(' '));
      for (const href of hrefs) assert.ok(fs.existsSync(path.join(dir, href)), 'href ' + href);
      const resources = new Set(all(/<resource\b[^>]*\bidentifier="([^"]*)"/g));
      const refs = all(/<dependency\b[^>]*\bidentifierref="([^"]*)"/g).concat(all(/<item\b[^>]*\bidentifierref="([^"]*)"/g));
      assert.ok(refs.length > resources.size, 'dependencies are listed');
      for (const ref of refs) assert.ok(resources.has(ref), 'reference ' + ref);
    });
  }
});

describe('test mode under an LMS', { skip: quiz }, () => {
  const cases = [
    { version: '1.2', right: true, expect: { 'cmi.core.score.raw': '100', 'cmi.core.lesson_status': 'passed',
      'cmi.interactions.0.result': 'correct', 'cmi.interactions.0.id': 'click-28' } },
    { version: '1.2', right: false, expect: { 'cmi.core.score.raw': '0', 'cmi.core.lesson_status': 'failed',
      'cmi.interactions.0.result': 'wrong' } },
    { version: '2004', right: true, expect: { 'cmi.score.scaled': '1', 'cmi.score.raw': '100',
      'cmi.success_status': 'passed', 'cmi.completion_status': 'completed', 'cmi.interactions.0.result': 'correct',
      'cmi.exit': 'normal' } },
    { version: '2004', right: false, expect: { 'cmi.score.scaled': '0', 'cmi.success_status': 'failed',
      'cmi.completion_status': 'completed', 'cmi.interactions.0.result': 'incorrect' } },
    { version: '1.2', right: false, start: 'practice.html', expect: { 'cmi.core.score.raw': '0',
      'cmi.core.lesson_status': 'failed', 'cmi.interactions.0.result': 'wrong' } },
    { version: '2004', right: false, start: 'practice.html', expect: { 'cmi.score.scaled': '0',
      'cmi.success_status': 'failed', 'cmi.completion_status': 'completed', 'cmi.interactions.0.result': 'incorrect' } },
  ];
  for (const c of cases) {
    const start = c.start || 'test.html';
    test(`SCORM ${c.version}, ${start}: a ${c.right ? 'right' : 'wrong'} answer ends the session with its score`, async () => {
      const { page, frame } = await launch(c.version, `/${VERSIONS[c.version].dir}/AJAX/${start}`);
      await answer(page, frame, c.right);
      await toEnd(page, frame);
      const data = await cmi(page);
      for (const [key, value] of Object.entries(c.expect)) assert.equal(data[key], value, key);
      assert.equal(data['cmi.interactions._count'] ?? '1', '1');
      checkSession(await lmsLog(page), c.version, true);
      // Leaving the ended page closes nothing twice.
      await closeSco(page);
      checkSession(await lmsLog(page), c.version, true);
      assert.deepEqual([page.errors, page.dialogs], [[], []]);
      await page.context().close();
    });
  }
});

describe('suspend and resume', { skip: quiz }, () => {
  for (const version of Object.keys(VERSIONS)) {
    test(`SCORM ${version}: closing mid-course suspends, and the relaunch opens at that slide with its answers`, async () => {
      const v = VERSIONS[version];
      const sco = `/${v.dir}/AJAX/test.html`;
      const first = await launch(version, sco);
      await answer(first.page, first.frame, true);
      await runUntil(first.page, first.frame, (p) => p.slide === 2, 'the last slide');
      await closeSco(first.page);
      const left = await cmi(first.page);
      assert.equal(left[v.exit], 'suspend');
      assert.equal(left[v.location], '2');
      assert.ok(left['cmi.suspend_data'].length > 0, 'suspend data');
      checkSession(await lmsLog(first.page), version, true);
      await first.page.context().close();

      const again = await launch(version, sco, {
        [v.entry]: 'resume', [v.location]: left[v.location], 'cmi.suspend_data': left['cmi.suspend_data'],
      });
      assert.equal((await player(again.frame)).slide, 2, 'opens at the slide left');
      await toEnd(again.page, again.frame);
      const data = await cmi(again.page);
      // The answer given before the suspend still counts.
      if (version === '1.2') assert.equal(data['cmi.core.lesson_status'], 'passed');
      else assert.equal(data['cmi.success_status'], 'passed');
      checkSession(await lmsLog(again.page), version, true);
      assert.deepEqual([again.page.errors, again.page.dialogs], [[], []]);
      await again.page.context().close();
    });
  }
});

describe('demonstration', { skip: quiz }, () => {
  test('SCORM 1.2: demo.html plays to its end and leaves the lesson completed', async () => {
    const { page, frame } = await launch('1.2', '/pkg12/AJAX/demo.html');
    await toEnd(page, frame);
    assert.equal((await cmi(page))['cmi.core.lesson_status'], 'completed');
    checkSession(await lmsLog(page), '1.2', true);
    assert.deepEqual([page.errors, page.dialogs], [[], []]);
    await page.context().close();
  });
});

describe('a window of its own', { skip: quiz }, () => {
  test('SCORM 2004: demo.html opened by the LMS finds the API through its opener', async () => {
    const page = await newPage();
    const popup = page.waitForEvent('popup');
    await page.goto(`${base}lms/lms2004.html?popup=1&sco=${encodeURIComponent('/pkg2004/AJAX/demo.html')}`);
    const sco = await popup;
    sco.on('pageerror', (e) => page.errors.push(String(e)));
    sco.on('dialog', (d) => { page.dialogs.push(d.message()); d.dismiss().catch(() => {}); });
    const frame = sco.mainFrame();
    await until(frame, () => window.__kxPlayer && window.__kxPlayer.state === 'playing', 'the first slide');
    await toEnd(page, frame);
    assert.equal((await cmi(page))['cmi.completion_status'], 'completed');
    checkSession(await lmsLog(page), '2004', true);
    assert.deepEqual([page.errors, page.dialogs], [[], []]);
    await page.context().close();
  });
});

describe('without an LMS', { skip: quiz }, () => {
  test('the SCORM test page opened from the file system plays to its end with no dialog', async () => {
    const page = await newPage();
    await page.goto(pathToFileURL(path.join(work, 'pkg12/AJAX/test.html')).href);
    const frame = page.mainFrame();
    await until(frame, () => window.__kxPlayer && window.__kxPlayer.state === 'playing', 'the first slide');
    assert.equal(await frame.evaluate(() => typeof window.KXScorm), 'object', 'the SCORM scripts are loaded');
    await answer(page, frame, true);
    await toEnd(page, frame);
    assert.equal(await frame.evaluate(() => window.KXScormAPI.available()), false);
    assert.deepEqual([page.errors, page.dialogs], [[], []]);
    await page.context().close();
  });

  test('a page exported without SCORM makes no call to an LMS that is there', async () => {
    const { page, frame } = await launch('1.2', '/plain/test.html');
    await answer(page, frame, true);
    await toEnd(page, frame);
    await closeSco(page);
    assert.deepEqual(await lmsLog(page), []);
    assert.deepEqual([page.errors, page.dialogs], [[], []]);
    await page.context().close();
  });
});

describe('a question under an LMS', { skip: !quiz }, () => {
  // The question's first answer (report id 1) is the right one; the learner who errs picks
  // the second ("blue shade", the letter b in 1.2) and keeps submitting it until the question
  // takes no more tries.
  const cases = [
    { version: '1.2', right: true, expect: { 'cmi.interactions.0.type': 'choice',
      'cmi.interactions.0.student_response': '1', 'cmi.interactions.0.result': 'correct',
      'cmi.core.score.raw': '100', 'cmi.core.lesson_status': 'passed' } },
    { version: '1.2', right: false, expect: { 'cmi.interactions.0.type': 'choice',
      'cmi.interactions.0.student_response': 'b', 'cmi.interactions.0.result': 'wrong',
      'cmi.core.score.raw': '0', 'cmi.core.lesson_status': 'failed' } },
    { version: '2004', right: true, expect: { 'cmi.interactions.0.type': 'choice',
      'cmi.interactions.0.learner_response': '1', 'cmi.interactions.0.result': 'correct',
      'cmi.score.scaled': '1', 'cmi.success_status': 'passed', 'cmi.completion_status': 'completed' } },
    { version: '2004', right: false, expect: { 'cmi.interactions.0.type': 'choice',
      'cmi.interactions.0.learner_response': 'blue_shade', 'cmi.interactions.0.result': 'incorrect',
      'cmi.score.scaled': '0', 'cmi.success_status': 'failed', 'cmi.completion_status': 'completed' } },
  ];
  for (const c of cases) {
    test(`SCORM ${c.version}: the test waits for the question, and a ${c.right ? 'right' : 'wrong'} answer is one interaction`, async () => {
      const { page, frame } = await launch(c.version, `/${VERSIONS[c.version].dir}/AJAX/test.html`);
      await runUntil(page, frame, (p) => p.slide === 1, 'the question slide');
      const question = await frame.evaluate(() => Number(document.querySelector('.kx-kind-7').dataset.id));
      await runUntil(page, frame, (p) => p.waiting.includes(question), 'the question waiting for its answer');
      // However long the learner thinks, the slide stays.
      await page.clock.runFor(30000);
      assert.deepEqual(await player(frame), { slide: 1, state: 'playing', waiting: [question] });
      await frame.locator('.kx-kind-5 input.kx-toggle').nth(c.right ? 0 : 1).check();
      for (let tries = 0; tries < 5 && (await player(frame)).waiting.length; ++tries) {
        await frame.locator('.kx-kind-7 .kx-kind-10').click();
      }
      await toEnd(page, frame);
      const data = await cmi(page);
      assert.equal(data['cmi.interactions.0.id'], 'q-colour');
      for (const [key, value] of Object.entries(c.expect)) assert.equal(data[key], value, key);
      assert.equal(data['cmi.interactions.1.id'], undefined, 'one interaction');
      checkSession(await lmsLog(page), c.version, true);
      assert.deepEqual([page.errors, page.dialogs], [[], []]);
      await page.context().close();
    });
  }
});

describe('latency of an answer', { skip: !quiz }, () => {
  // Answered a second after the question showed, long before the slide would wait for it.
  const cases = [{ version: '1.2', key: 'cmi.interactions.0.latency', latency: '00:00:01' },
    { version: '2004', key: 'cmi.interactions.0.latency', latency: 'PT1S' }];
  for (const c of cases) {
    test(`SCORM ${c.version}: counts from when the question showed`, async () => {
      const { page, frame } = await launch(c.version, `/${VERSIONS[c.version].dir}/AJAX/test.html`);
      await runUntil(page, frame, (p) => p.slide === 1, 'the question slide');
      await page.clock.runFor(1000);
      await frame.locator('.kx-kind-5 input.kx-toggle').first().check();
      await frame.locator('.kx-kind-7 .kx-kind-10').click();
      await toEnd(page, frame);
      assert.equal((await cmi(page))[c.key], c.latency);
      checkSession(await lmsLog(page), c.version, true);
      await page.context().close();
    });
  }
});
