// axe-core (from this folder's node_modules) run over a page or frame as it stands: the
// critical and serious violations, each as "rule (impact): target, target…" for a readable
// failure. axe waits on timers of its own: on a page whose clock is faked, pass the clock, which
// is then run on while axe works.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

export async function seriousViolations(frame, clock = null) {
  if (!(await frame.evaluate(() => typeof window.axe === 'object'))) await frame.addScriptTag({ content: source });
  const run = frame.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  let done = false;
  run.then(() => { done = true; }, () => { done = true; });
  while (clock && !done) await clock.runFor(50);
  const result = await run;
  return result.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}
