// Ties the player to the LMS through the version-neutral facade `KXScorm` (SCOFunctions.js):
// the session's start and resume, the slide reached, each scored answer, the result and the
// close. A page exported without SCORM, or played where no LMS answers, never gets past
// `start`, so every later call does nothing and the player runs as a plain page.
'use strict';

(function (global) {
  const RESULTS = new Set(['correct', 'incorrect', 'timeout']);
  // Long responses only cost room in the suspend data; the interactions keep them whole.
  const KEPT_RESPONSE = 64;

  class KXScormLink {
    constructor(player) {
      this.player = player;
      this.live = false;
    }

    facade() {
      const page = this.player.page || {};
      return page.scorm === true && global.KXScorm ? global.KXScorm : null;
    }

    items() { return this.player.interact ? this.player.interact.items : []; }

    // Opens the session; the slide to start at, which is the one left on a suspended visit.
    start() {
      const scorm = this.facade();
      const state = scorm ? scorm.start() : null;
      if (!state) return 0;
      this.live = true;
      if (state.entry !== 'resume') return 0;
      return this.restore(state.suspendData, state.location);
    }

    restore(suspendData, location) {
      const count = this.player.slides.length;
      let saved = null;
      try {
        saved = suspendData ? JSON.parse(suspendData) : null;
      } catch (e) {
        saved = null; // written by something else: start over rather than fail
      }
      if (saved && Array.isArray(saved.a)) {
        const byKey = new Map(this.items().map((i) => [i.slide + ':' + i.id, i]));
        for (const a of saved.a) {
          if (!Array.isArray(a)) continue;
          const item = byKey.get(String(a[0]));
          if (!item || !RESULTS.has(a[1])) continue;
          item.result = a[1];
          item.points = Number.isFinite(a[2]) ? a[2] : 0;
          item.attempts = Number.isInteger(a[3]) && a[3] > 0 ? a[3] : 1;
          item.response = typeof a[4] === 'string' ? a[4] : '';
        }
      }
      const slide = saved && Number.isInteger(saved.s) ? saved.s : parseInt(location, 10);
      return Number.isInteger(slide) && slide >= 0 && slide < count ? slide : 0;
    }

    // The suspend data: the slide and the answers given, short enough for the LMS or, when
    // even the bare answers are too long, the slide alone.
    suspendData(limit) {
      const answered = this.items().filter((i) => i.result);
      const full = (withResponse) => JSON.stringify({
        s: this.player.index,
        a: answered.map((i) => {
          const row = [i.slide + ':' + i.id, i.result, i.points, i.attempts];
          if (withResponse) row.push(String(i.response).slice(0, KEPT_RESPONSE));
          return row;
        }),
      });
      for (const text of [full(true), full(false)]) if (text.length <= limit) return text;
      return JSON.stringify({ s: this.player.index, a: [] });
    }

    save() {
      if (!this.live) return;
      const scorm = this.facade();
      scorm.saveProgress(String(this.player.index), this.suspendData(scorm.suspendLimit()));
    }

    slideShown() { this.save(); }

    answered(item) {
      if (!this.live) return;
      this.facade().recordInteraction({
        id: item.reportid, type: item.type, response: item.response, choices: item.choices,
        correct: item.result === 'correct', latencyMs: item.latency,
      });
      this.save();
    }

    // The end of the mode: the result, then the end of the session, which a restart does not
    // reopen.
    ended() {
      if (!this.live) return;
      const scorm = this.facade();
      const inter = this.player.interact;
      const scored = inter && inter.scored();
      if (scored) {
        const s = inter.summary();
        scorm.finish({ raw: s.percent, min: 0, max: 100, passed: s.passed });
      } else {
        scorm.finish(null);
      }
      scorm.close(false);
      this.live = false;
    }
  }

  global.KXScormLink = KXScormLink;
})(window);
