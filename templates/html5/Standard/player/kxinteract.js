// What the learner does with a slide: click, key, hover and text areas, buttons, check boxes,
// drop-downs and questions; the results they earn, the actions they run, the score and the
// report. Loaded before the player, which creates one `KXInteractions` for its life.
// Learner input and exported texts reach the page through textContent and setAttribute only.
'use strict';

(function (global) {
  const doc = global.document;
  const DEMO = 1;
  const TUTORIAL = 2;
  const PRACTICE = 4;
  const TEST = 8;
  const MOD_SCORE_BY_ANSWER = 1;
  const MOD_COMPLETION = 4;
  const MOD_NOT_EVALUATED = 16;
  const TEXT_FLAG_PASSWORD = 0x1;
  const TEXT_FLAG_MULTILINE = 0x2;
  const TEXT_FLAG_CASE = 0x8;
  const MODIFIER_KEYS = new Set([16, 17, 18, 91, 92, 93, 224]);
  const KEY_MOD_UNIT = 16777216;
  // Multiple choice, multiple response and true/false: answered by picking answers.
  const CHOICE_QUESTIONS = new Set([1, 2, 3]);
  const DEMO_TYPE_MS = 100;
  // Actions that take the learner off the slide: go to a slide, forward, back, end.
  const LEAVING = new Set([3, 5, 6, 7, 8]);
  // How long a message shown without a length of its own is left to be read.
  const MESSAGE_READ_MS = 2000;

  function modifierBits(e) {
    return (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.shiftKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }

  // The exported values are unsigned decimal texts; compared as numbers.
  function sameValue(val, n) {
    const v = Number(val);
    return Number.isFinite(v) && v === n;
  }

  // Web page actions open web, mail and relative addresses only: a project stored before the
  // editor refused them may still hold a script address. A relative address is read against
  // a web base, so only its own scheme, never the page's, can make it pass.
  function isOpenableAddress(url) {
    try {
      const scheme = new global.URL(String(url), 'http://relative.invalid/').protocol;
      return scheme === 'http:' || scheme === 'https:' || scheme === 'mailto:';
    } catch (err) {
      return false;
    }
  }

  function sameText(val, text, caseSensitive) {
    const a = String(val);
    return caseSensitive ? a === text : a.toLowerCase() === text.toLowerCase();
  }

  function keyedActs(evt, type, value) {
    const entry = evt && evt[String(type)];
    if (!entry || Array.isArray(entry)) return null;
    return entry[value === undefined || value === '' ? 'all' : String(value)] || null;
  }

  // The entries of "24" that an attempt runs: its own number, then all, then all but the last
  // or the last, then the remaining ones (those without an entry of their own).
  function incorrectEntries(evt, attempt, maxAttempts) {
    const out = [];
    const own = keyedActs(evt, 24, attempt);
    if (own) out.push(own);
    const all = keyedActs(evt, 24, -2);
    if (all) out.push(all);
    const last = maxAttempts > 0 && attempt >= maxAttempts;
    const tail = keyedActs(evt, 24, last ? -1 : -3);
    if (tail) out.push(tail);
    const remaining = keyedActs(evt, 24, -4);
    if (!own && remaining) out.push(remaining);
    return out;
  }

  function xmlEscape(s) {
    return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }

  function csvField(s) {
    const t = String(s);
    return /[",\n]/.test(t) ? '"' + t.replace(/"/g, '""') + '"' : t;
  }

  // One scorable item of the mode: a top-level graded object or question of some slide.
  class KXScoreItem {
    constructor(slideIndex, data) {
      this.slide = slideIndex;
      this.id = data.id;
      this.reportid = data.reportid !== undefined ? String(data.reportid) : String(data.id);
      this.kind = data.kind;
      this.type = data.kind === 7 && CHOICE_QUESTIONS.has(data.type) ? 'choice' : 'fill-in';
      this.max = data.evt.pt || 0;
      this.result = null;
      this.points = 0;
      this.attempts = 0;
      this.response = '';
      this.choices = [];
      this.latency = 0;
    }

    // A response is a text, or the picked answers [{id, index}] of a choice question.
    keep(response) {
      const picked = Array.isArray(response) ? response : [];
      this.choices = picked;
      this.response = Array.isArray(response) ? picked.map((c) => c.id).join(',') : String(response);
    }
  }

  // The live state of one interactive object on the slide being played.
  class KXInteraction {
    constructor(engine, obj, item) {
      this.engine = engine;
      this.obj = obj;
      this.data = obj.data;
      this.evt = obj.data.evt;
      this.item = item;
      this.attempts = 0;
      this.done = !!(item && item.result);
      this.waiting = false;
      // When the object first showed: its answer's latency counts from there.
      this.shownSince = null;
      this.timer = null;
    }

    hold() {
      const e = this.evt;
      if (this.done || this.engine.mode === DEMO || e.startWait === undefined) return Infinity;
      if (e.mod & MOD_NOT_EVALUATED) return Infinity;
      if (this.data.startTime < 0) return Infinity;
      const at = this.data.startTime + e.startWait;
      // An object lasting to the slide's end waits by that end: its pause is counted to the
      // end of the slide's content, a cursor path say, which may run past the slide's time.
      return this.data.duration === -1 ? Math.min(at, this.engine.player.slideDuration()) : at;
    }

    startWaiting() {
      if (this.waiting || this.done) return;
      this.waiting = true;
      const limit = this.evt.timeLimit;
      if (limit !== undefined && limit >= 0) {
        this.timer = global.setTimeout(() => this.engine.timedOut(this), limit);
      }
    }

    stop() {
      if (this.timer !== null) global.clearTimeout(this.timer);
      this.timer = null;
      this.waiting = false;
    }

    maxAttempts() {
      return this.evt.atp === undefined ? -1 : this.evt.atp;
    }
  }

  class KXInteractions {
    constructor(player) {
      this.player = player;
      this.mode = player.mode;
      this.active = [];
      this.items = [];
      this.itemsByKey = new Map();
      this.flashTimers = new Map();
      this.ended_ = false;
      this.reportSent = false;
      this.maxTimer = null;
      this.log = [];
      // Acts put off until the message an answer showed has been read, and the slide time the
      // clock waits at meanwhile.
      this.deferred = null;
      this.deferredAt = null;
    }

    get options() { return this.player.options; }

    scored() { return this.mode === PRACTICE || this.mode === TEST; }

    // The items are known from the start, so that slides never reached count as not taken.
    start() {
      if (this.scored()) {
        this.player.slides.forEach((s, i) => {
          for (const c of s.ctrls || []) {
            if (!this.isGraded(c, this.mode)) continue;
            const item = new KXScoreItem(i, c);
            this.items.push(item);
            this.itemsByKey.set(i + ':' + c.id, item);
          }
        });
      }
      const minutes = this.options.test_max_time || 0;
      if (this.mode === TEST && minutes > 0) {
        this.maxTimer = global.setTimeout(() => this.player.finish(), minutes * 60000);
      }
    }

    // Whether the object takes the learner's input in this mode: shown there, or an area that
    // listens unseen (see SceneObject.listensUnseen).
    listensIn(data, mode) {
      if (!data.evt) return false;
      const seen = data.showMode === undefined || (data.showMode & mode) !== 0;
      return seen || (mode !== DEMO && data.kind === 11);
    }

    isGraded(data, mode) {
      const e = data.evt;
      if (!this.listensIn(data, mode)) return false;
      return (e.mod & (MOD_COMPLETION | MOD_NOT_EVALUATED)) === 0;
    }

    // Inputs and listeners of one scene object, made with it.
    decorate(obj) {
      const d = obj.data;
      const body = obj.body;
      if (d.kind === 8) {
        const multi = (d.flags & TEXT_FLAG_MULTILINE) !== 0;
        const input = doc.createElement(multi ? 'textarea' : 'input');
        if (!multi) input.setAttribute('type', (d.flags & TEXT_FLAG_PASSWORD) ? 'password' : 'text');
        input.className = 'kx-input';
        if (obj.accName !== null) input.setAttribute('aria-label', obj.accName);
        body.appendChild(input);
        obj.input = input;
        input.addEventListener('keydown', (e) => this.onTextKey(obj, e));
        input.addEventListener('change', () => this.onTextChange(obj));
      } else if (d.kind === 9) {
        const select = doc.createElement('select');
        select.className = 'kx-input';
        if (obj.accName !== null) select.setAttribute('aria-label', obj.accName);
        const blank = doc.createElement('option');
        blank.textContent = '';
        blank.value = '-1';
        select.appendChild(blank);
        const items = (d.evt && Array.isArray(d.evt['12'])) ? d.evt['12'] : [];
        items.forEach((it, i) => {
          const o = doc.createElement('option');
          o.value = String(i);
          o.textContent = String(it.val);
          select.appendChild(o);
        });
        body.appendChild(select);
        obj.input = select;
        select.addEventListener('change', () => this.onChoiceChange(obj));
      } else if (d.kind === 6) {
        const box = doc.createElement('input');
        box.setAttribute('type', d.radio ? 'radio' : 'checkbox');
        box.className = 'kx-toggle';
        const q = this.questionOf(obj);
        if (d.radio) box.setAttribute('name', 'kx-q-' + (q ? q.data.id : 'slide'));
        if (obj.accName !== null) box.setAttribute('aria-label', obj.accName);
        body.appendChild(box);
        obj.input = box;
        box.addEventListener('change', () => this.onToggle(obj));
      } else if (d.kind === 10) {
        obj.clip.setAttribute('role', 'button');
        obj.clip.addEventListener('click', (e) => { e.stopPropagation(); this.onButton(obj); });
      }
      // Roll over and out: a hover area's answer, and the hint message of any other object
      // that has one (shown on entering, hidden on leaving).
      const e = d.evt;
      if (e && ((d.kind === 11 && d.type === 3) || e['6'] || e['7'])) {
        obj.clip.addEventListener('mouseenter', () => this.runKeyed(obj, 6));
        obj.clip.addEventListener('mouseleave', () => this.runKeyed(obj, 7));
      }
    }

    questionOf(obj) {
      for (let p = obj.parent; p; p = p.parent) if (p.data.kind === 7) return p;
      return null;
    }

    attach(view) {
      view.addEventListener('click', (e) => this.onClick(e, 1));
      view.addEventListener('contextmenu', (e) => { e.preventDefault(); this.onClick(e, 3); });
      view.addEventListener('dblclick', (e) => this.onClick(e, 4));
      // Ahead of the toolbar's keys, so that an area's key never also navigates.
      doc.addEventListener('keydown', (e) => this.onKey(e), true);
    }

    slideStarted() {
      this.cancelDeferred();
      for (const i of this.active) {
        this.settle(i);
        i.stop();
      }
      this.active = [];
      const p = this.player;
      for (const obj of p.objects) {
        const d = obj.data;
        if (!this.listensIn(d, this.mode)) continue;
        const item = this.itemsByKey.get(p.index + ':' + d.id) || null;
        this.active.push(new KXInteraction(this, obj, item));
      }
    }

    interactionOf(obj) {
      let top = obj;
      while (top.parent) top = top.parent;
      return this.active.find((i) => i.obj === top) || null;
    }

    // Slide time at which the clock has to wait for the learner.
    holdTime() {
      let t = this.deferredAt === null ? Infinity : this.deferredAt;
      for (const i of this.active) t = Math.min(t, i.hold());
      return t;
    }

    // Whether the top-level object's interaction holds the clock at slide time t.
    waitsAt(obj, t) {
      return this.active.some((i) => i.obj === obj && !i.done && i.hold() === t);
    }

    reachedHold(t) {
      for (const i of this.active) if (i.hold() <= t) i.startWaiting();
    }

    shown(obj) {
      const p = this.player;
      return obj.isShown(p.mode, p.slideDuration(), p.time);
    }

    live(inter) {
      if (!inter || inter.done || this.mode === DEMO) return false;
      const p = this.player;
      return inter.obj.isShown(p.mode, p.slideDuration(), p.time, inter.obj.listensUnseen(p.mode));
    }

    // Demo mode types each text box's answer while it shows; the other modes note when each
    // interaction first shows.
    render(t) {
      if (this.mode !== DEMO) {
        const now = global.performance.now();
        for (const i of this.active) if (i.shownSince === null && this.live(i)) i.shownSince = now;
        return;
      }
      for (const obj of this.player.objects) {
        const d = obj.data;
        if (d.kind !== 8 || !obj.input || !d.evt || !Array.isArray(d.evt['12']) || !d.evt['12'].length) continue;
        const answer = String(d.evt['12'][0].val);
        const n = Math.max(0, Math.min(answer.length, Math.floor((t - Math.max(0, d.startTime)) / DEMO_TYPE_MS)));
        const typed = answer.slice(0, n);
        if (obj.input.value !== typed) obj.input.value = typed;
      }
    }

    // ---------------------------------------------------------------------------------
    // Input

    onClick(e, value) {
      if (this.mode === DEMO || this.player.state === 'ended') return;
      const code = value + modifierBits(e) * KEY_MOD_UNIT;
      for (const inter of this.active) {
        const d = inter.data;
        if (d.kind !== 11 || d.type !== 1 || !this.live(inter)) continue;
        const entries = Array.isArray(inter.evt['3']) ? inter.evt['3'] : [];
        const inside = inter.obj.clip.contains(e.target);
        const wantsDouble = entries.some((en) => Number(en.val) % KEY_MOD_UNIT === 4);
        // The clicks of a double click are not wrong answers to an area that wants one.
        if (inside && wantsDouble && value === 1) continue;
        const hit = inside ? entries.find((en) => sameValue(en.val, code)) : null;
        if (hit) this.correct(inter, hit, String(code));
        else if (inter.waiting && (value !== 4 || !wantsDouble)) this.wrong(inter, String(code));
      }
    }

    onKey(e) {
      if (this.mode === DEMO || this.player.state === 'ended' || MODIFIER_KEYS.has(e.keyCode)) return;
      if (e.target && e.target.closest && e.target.closest('input, textarea, select')) return;
      const code = e.keyCode + modifierBits(e) * KEY_MOD_UNIT;
      for (const inter of this.active) {
        const d = inter.data;
        if (d.kind !== 11 || d.type !== 2 || !this.live(inter)) continue;
        const entries = Array.isArray(inter.evt['10']) ? inter.evt['10'] : [];
        const hit = entries.find((en) => sameValue(en.val, code));
        if (hit) {
          e.preventDefault();
          this.correct(inter, hit, String(code));
        } else if (inter.waiting) {
          e.preventDefault();
          this.wrong(inter, String(code));
        }
      }
    }

    textMatch(obj) {
      const d = obj.data;
      const entries = d.evt && Array.isArray(d.evt['12']) ? d.evt['12'] : [];
      const text = obj.input.value;
      return entries.find((en) => sameText(en.val, text, (d.flags & TEXT_FLAG_CASE) !== 0)) || null;
    }

    onTextKey(obj, e) {
      const submit = obj.data.evt ? obj.data.evt.submit : undefined;
      if (submit === undefined || submit < 0) return;
      if (e.keyCode + modifierBits(e) * KEY_MOD_UNIT !== submit) return;
      if (!(obj.data.flags & TEXT_FLAG_MULTILINE) || submit !== 13) e.preventDefault();
      this.submitAnswer(obj);
    }

    onTextChange(obj) {
      if (obj.data.evt && obj.data.evt.submit === -1) this.submitAnswer(obj);
    }

    onChoiceChange(obj) {
      if (obj.data.evt && obj.data.evt.submit === -1) this.submitAnswer(obj);
    }

    // A top-level text box or drop-down is answered on its own.
    submitAnswer(obj) {
      const inter = this.interactionOf(obj);
      if (!inter || inter.obj !== obj || !this.live(inter)) return;
      const response = this.responseOf(obj);
      const ok = this.inputCorrect(obj);
      // An empty answer the object does not expect is no answer.
      if (response === '' && !ok) {
        this.incomplete(inter);
        return;
      }
      if (ok) this.correct(inter, ok === true ? null : ok, response);
      else this.wrong(inter, response);
    }

    onToggle(obj) {
      if (obj.input.checked) this.runKeyed(obj, 21);
    }

    onButton(obj) {
      if (this.mode === DEMO || !this.shown(obj)) return;
      const inter = this.interactionOf(obj);
      if (inter && inter.obj === obj) {
        if (inter.done) return;
        this.finishInteraction(inter, 'complete', null, '');
        this.runKeyed(obj, 25);
        this.resume(inter);
      } else {
        this.runKeyed(obj, 25);
      }
    }

    // ---------------------------------------------------------------------------------
    // Grading

    // True, the matched "12" entry, or false.
    inputCorrect(obj) {
      const d = obj.data;
      if (d.kind === 6) return obj.input.checked === !!d.checked;
      if (d.kind === 8) return this.textMatch(obj) || false;
      if (d.kind === 9) {
        const i = obj.input.selectedIndex - 1;
        if (d.choice === undefined || i !== d.choice) return false;
        const entries = d.evt && Array.isArray(d.evt['12']) ? d.evt['12'] : [];
        return entries[i] || true;
      }
      return true;
    }

    responseOf(obj) {
      const d = obj.data;
      if (d.kind === 8) return obj.input.value;
      if (d.kind === 9) {
        const o = obj.input.options[obj.input.selectedIndex];
        return o && o.value !== '-1' ? o.textContent : '';
      }
      if (d.kind === 6) return obj.input.checked ? this.answerIdOf(obj) : '';
      return '';
    }

    // A check box or radio button answers by the report id of the answer it belongs to.
    answerIdOf(obj) {
      const answer = obj.parent && obj.parent.data.kind === 5 ? obj.parent.data : null;
      return answer && answer.reportid !== undefined ? String(answer.reportid) : String(obj.data.id);
    }

    inputsOf(obj) {
      const out = [];
      const walk = (o) => {
        if (o.input) out.push(o);
        for (const c of o.children) walk(c);
      };
      walk(obj);
      return out;
    }

    // Nothing answered: the learner is told an answer is needed, and no attempt is spent.
    incomplete(inter) {
      this.runKeyed(inter.obj, 26);
      this.player.render();
    }

    gradeQuestion(inter) {
      const inputs = this.inputsOf(inter.obj);
      const ok = inputs.length > 0 && inputs.every((o) => this.inputCorrect(o));
      if (!ok && inputs.length > 0 && inputs.every((o) => this.responseOf(o) === '')) {
        this.incomplete(inter);
        return;
      }
      let response;
      if (inter.item && inter.item.type === 'choice') {
        response = inputs.filter((o) => o.data.kind === 6)
          .map((o, index) => (o.input.checked ? { id: this.answerIdOf(o), index } : null)).filter(Boolean);
      } else {
        response = inputs.map((o) => this.responseOf(o)).filter((s) => s !== '').join(',');
      }
      if (ok) this.correct(inter, null, response);
      else this.wrong(inter, response);
    }

    correct(inter, entry, response) {
      this.hideMissFeedback(inter);
      if (entry && entry.acts) this.runActs(entry.acts, inter.obj);
      const pts = (inter.evt.mod & MOD_SCORE_BY_ANSWER) && entry ? entry.pt || 0 : inter.evt.pt || 0;
      this.finishInteraction(inter, 'correct', pts, response);
      this.runKeyed(inter.obj, 23);
      this.resume(inter);
    }

    wrong(inter, response) {
      ++inter.attempts;
      if (inter.item && !inter.item.result) {
        inter.item.attempts = inter.attempts;
        inter.item.keep(response);
      }
      if (this.mode === TUTORIAL) {
        // The tutorial waits for the right answer however often it is missed: it gives the
        // feedback of a miss, never that of the last attempt.
        this.runActs(incorrectEntries(inter.evt, inter.attempts, 0).flatMap((e) => e.acts || []), inter.obj);
        this.player.render();
        this.flash(inter.obj);
        return;
      }
      // One list, so that a message of one entry is read before another's jump.
      this.runActs(incorrectEntries(inter.evt, inter.attempts, inter.maxAttempts()).flatMap((e) => e.acts || []), inter.obj);
      const max = inter.maxAttempts();
      // The last try spent, the lesson goes where its last-miss acts took it, or on from here:
      // waiting on would leave the learner no way forward and the LMS no result.
      if (max > 0 && inter.attempts >= max) {
        this.finishInteraction(inter, 'incorrect', 0, response);
        this.resume(inter);
      }
    }

    // What the misses showed goes when the right answer comes, not beside its praise.
    hideMissFeedback(inter) {
      const entries = inter.evt && inter.evt['24'];
      if (!entries || Array.isArray(entries)) return;
      for (const key of Object.keys(entries)) {
        for (const a of (entries[key] && entries[key].acts) || []) {
          if (a.type !== 15) continue;
          const o = this.findObject(a.dat, inter.obj);
          if (o) this.player.setObjectShown(o.data.id, false);
        }
      }
    }

    timedOut(inter) {
      inter.timer = null;
      if (inter.done) return;
      this.finishInteraction(inter, 'timeout', 0, '');
      this.runKeyed(inter.obj, 27);
      this.resume(inter);
    }

    // A wrong answer that the learner leaves with tries to spare still counts, as wrong.
    settle(inter) {
      const item = inter.item;
      if (!item || item.result || inter.attempts === 0) return;
      this.setResult(item, 'incorrect', 0, item.type === 'choice' ? item.choices : item.response, inter);
    }

    setResult(item, result, points, response, inter) {
      item.result = result;
      item.points = points;
      item.keep(response);
      item.attempts = Math.max(1, inter.attempts + (result === 'correct' ? 1 : 0));
      const now = global.performance.now();
      item.latency = now - (inter.shownSince ?? now);
      if (this.player.lms) this.player.lms.answered(item);
    }

    finishInteraction(inter, result, points, response) {
      if (inter.item && !inter.item.result) this.setResult(inter.item, result, points || 0, response, inter);
      // The clock is brought to now while still held, so the wait never counts as play.
      this.player.update();
      inter.done = true;
      inter.stop();
      this.clearFlash(inter.obj);
    }

    resume() {
      this.player.render();
      this.player.emit();
    }

    flash(obj) {
      const ms = this.options.FlashABSpeed || 0;
      if (ms <= 0) return;
      this.clearFlash(obj);
      obj.clip.classList.add('kx-flash');
      this.flashTimers.set(obj, global.setTimeout(() => this.clearFlash(obj), ms));
    }

    clearFlash(obj) {
      const t = this.flashTimers.get(obj);
      if (t !== undefined) global.clearTimeout(t);
      this.flashTimers.delete(obj);
      obj.clip.classList.remove('kx-flash');
    }

    // ---------------------------------------------------------------------------------
    // Actions

    runKeyed(obj, type, value) {
      const entry = keyedActs(obj.data.evt, type, value);
      if (entry && entry.acts) this.runActs(entry.acts, obj);
    }

    runActs(acts, from) {
      const slideBefore = this.player.loadToken;
      const list = acts || [];
      let reading = 0;
      for (let k = 0; k < list.length; ++k) {
        const a = list[k];
        // A jump leaves the slide whose objects the rest would act on.
        if (this.player.loadToken !== slideBefore || this.player.state === 'ended') break;
        // A message just shown is read before the slide is left: the clock waits meanwhile.
        if (reading > 0 && LEAVING.has(a.type) && this.mode !== DEMO) {
          this.defer(list.slice(k), from, reading);
          return;
        }
        this.runAction(a, from);
        if (a.type === 15) {
          const o = this.findObject(a.dat, from);
          if (o && this.shown(o)) reading = Math.max(reading, o.data.duration > 0 ? o.data.duration : MESSAGE_READ_MS);
        }
      }
    }

    defer(acts, from, ms) {
      this.cancelDeferred();
      const p = this.player;
      p.update();
      this.deferredAt = p.time;
      this.deferred = global.setTimeout(() => {
        this.deferred = null;
        p.update();
        this.deferredAt = null;
        this.runActs(acts, from);
        p.render();
        p.emit();
      }, ms);
    }

    cancelDeferred() {
      if (this.deferred !== null) global.clearTimeout(this.deferred);
      this.deferred = null;
      this.deferredAt = null;
    }

    findObject(id, from) {
      const inTree = (list) => {
        for (const o of list) {
          if (o.data.id === id) return o;
          const c = inTree(o.children);
          if (c) return c;
        }
        return null;
      };
      const q = from ? this.questionOf(from) || (from.data.kind === 7 ? from : null) : null;
      return (q && inTree(q.children)) || inTree(this.player.objects) || inTree(this.player.projectObjects);
    }

    runAction(a, from) {
      const p = this.player;
      const dat = a.dat;
      switch (a.type) {
        case 1: p.setPaused(true); break;
        case 2: p.setPaused(false); break;
        case 3: p.finish(); break;
        case 5: {
          const i = p.slides.findIndex((s) => s.id === dat);
          if (i >= 0) p.jump(i);
          break;
        }
        case 6: p.jump(dat); break;
        // Forward past the last slide ends the mode, as the last slide's end does.
        case 7:
          if (p.index + dat >= p.slides.length) p.finish();
          else p.jump(p.index + dat);
          break;
        case 8: p.jump(Math.max(0, p.index - dat)); break;
        case 12: this.openMail(dat || {}); break;
        case 13:
          if (dat && dat.url && isOpenableAddress(dat.url)) {
            global.open(String(dat.url), dat.name || '_blank', dat.specs || '');
          } else if (dat && dat.url) {
            global.console.warn('web page action skipped: not a web, mail or relative address');
          }
          break;
        case 14:
          try {
            // The author's script, run as written.
            new Function(String(dat))(); // eslint-disable-line no-new-func
          } catch (err) {
            global.console.error('script action failed:', err);
          }
          break;
        case 15:
        case 16: {
          const o = this.findObject(dat, from);
          if (o) p.setObjectShown(o.data.id, a.type === 15);
          break;
        }
        case 19: this.submitQuestions(dat, from); break;
        case 20: this.clearInputs(dat, from); break;
        default:
          this.log.push(a);
          global.console.info('action ' + a.type + ' skipped');
      }
      p.render();
    }

    questionsFor(id, from) {
      if (id) {
        const o = this.findObject(id, from);
        return o ? [o] : [];
      }
      return this.player.objects.filter((o) => o.data.kind === 7 && this.shown(o));
    }

    submitQuestions(id, from) {
      for (const q of this.questionsFor(id, from)) {
        const inter = this.interactionOf(q);
        if (!inter || inter.obj !== q || !this.live(inter)) continue;
        if (q.data.kind === 7) this.gradeQuestion(inter);
        else this.submitAnswer(q);
      }
    }

    clearInputs(id, from) {
      for (const q of this.questionsFor(id, from)) {
        for (const o of this.inputsOf(q)) {
          if (o.data.kind === 6) o.input.checked = false;
          else if (o.data.kind === 9) o.input.selectedIndex = 0;
          else o.input.value = '';
        }
      }
    }

    openMail(m) {
      const q = [];
      for (const k of ['subject', 'body', 'cc', 'bcc']) if (m[k]) q.push(k + '=' + encodeURIComponent(m[k]));
      this.openLink('mailto:' + encodeURIComponent(m.to || '').replace(/%40/g, '@') + (q.length ? '?' + q.join('&') : ''));
    }

    openLink(url) {
      const a = doc.createElement('a');
      a.setAttribute('href', url);
      a.setAttribute('target', '_blank');
      a.hidden = true;
      doc.body.appendChild(a);
      a.click();
      a.remove();
    }

    // ---------------------------------------------------------------------------------
    // Score and report

    score() { return this.items.reduce((s, i) => s + (i.result === 'correct' ? i.points : 0), 0); }

    summary() {
      const o = this.options;
      const total = this.items.length;
      const correct = this.items.filter((i) => i.result === 'correct').length;
      const points = this.score();
      const maxPoints = this.items.reduce((s, i) => s + i.max, 0);
      const percent = total ? Math.round((correct / total) * 100) : 100;
      const value = [percent, points, correct][o.pass_condition || 0];
      return {
        mode: this.mode, total, taken: this.items.filter((i) => i.result).length, correct,
        points, maxPoints, percent, passed: value >= (o.pass_value || 0),
        items: this.items.map((i) => ({
          id: i.reportid, result: i.result === 'correct' ? 'correct' : i.result ? 'incorrect' : 'not taken',
          response: i.response, attempts: i.attempts, points: i.points, latency: Math.round(i.latency),
        })),
      };
    }

    reportText(format) {
      const s = this.summary();
      const t = (k) => (global.UI ? global.UI.text(k) : k);
      if (format === 1) {
        const rows = [['id', 'result', 'response', 'attempts', 'points', 'latency']]
          .concat(s.items.map((i) => [i.id, i.result, i.response, i.attempts, i.points, i.latency]));
        rows.push(['total', s.passed ? 'passed' : 'failed', s.percent, s.correct, s.points, s.maxPoints]);
        return rows.map((r) => r.map(csvField).join(',')).join('\n');
      }
      if (format === 2) {
        const items = s.items.map((i) => `<interaction id="${xmlEscape(i.id)}" result="${i.result}" attempts="${i.attempts}" points="${i.points}" latency="${i.latency}">${xmlEscape(i.response)}</interaction>`);
        return `<?xml version="1.0" encoding="UTF-8"?><report passed="${s.passed}" percent="${s.percent}" correct="${s.correct}" total="${s.total}" points="${s.points}" maxpoints="${s.maxPoints}">${items.join('')}</report>`;
      }
      if (format === 3) return JSON.stringify(s);
      const lines = [
        t('Result') + ': ' + t(s.passed ? 'Passed' : 'Failed'),
        t('Percentage') + ': ' + s.percent + '%',
        t('Points') + ': ' + s.points + ' / ' + s.maxPoints,
        t('Correct') + ': ' + s.correct + ' / ' + s.total,
      ];
      for (const i of s.items) lines.push(i.id + ': ' + i.result + (i.response ? ' (' + i.response + ')' : ''));
      return lines.join('\n');
    }

    // HTTP reports go out by themselves at the end; e-mail needs the learner's click.
    sendReport() {
      const o = this.options;
      const format = o.report_format || 0;
      if (o.report_method === 2 && o.report_value) {
        const xhr = new global.XMLHttpRequest();
        xhr.open('POST', o.report_value);
        xhr.setRequestHeader('Content-Type', ['text/plain', 'text/csv', 'application/xml', 'application/json'][format] || 'text/plain');
        xhr.send(this.reportText(format));
      } else if (o.report_method === 1) {
        const subject = (global.KX && global.KX.page && global.KX.page.name) || 'Report';
        this.openMail({ to: o.report_value || '', subject, body: this.reportText(format === 1 ? 1 : 0) });
      }
    }

    ended() {
      if (this.ended_) return;
      this.ended_ = true;
      this.cancelDeferred();
      for (const i of this.active) {
        this.settle(i);
        i.stop();
      }
      if (this.maxTimer !== null) global.clearTimeout(this.maxTimer);
      this.maxTimer = null;
      if (this.scored() && this.options.report_method === 2 && !this.reportSent) {
        this.reportSent = true;
        this.sendReport();
      }
    }

    restarted() {
      this.ended_ = false;
      this.reportSent = false;
      for (const item of this.items) Object.assign(item, { result: null, points: 0, attempts: 0, response: '', choices: [], latency: 0 });
      const minutes = this.options.test_max_time || 0;
      if (this.mode === TEST && minutes > 0) {
        this.maxTimer = global.setTimeout(() => this.player.finish(), minutes * 60000);
      }
    }
  }

  global.KXInteractions = KXInteractions;
  global.KXInteractions.incorrectEntries = incorrectEntries;
})(window);
