// The player's version-neutral SCORM calls over KXScormAPI (APIWrapper.js): start, progress,
// answers, the result and the close, each with the data model names of the LMS's version.
// Without an LMS every call does nothing and the player goes on as a plain page.
(function (global) {
  'use strict';

  var v12 = function () { return global.KXScormAPI && global.KXScormAPI.version === '1.2'; };
  var api = function () { return global.KXScormAPI; };
  var started = false;
  var closed = false;
  var startTime = 0;

  function pad(n) { return (n < 10 ? '0' : '') + n; }

  // 1.2 wants HH:MM:SS (CMITimespan), 2004 an ISO 8601 duration.
  function timespan(ms) {
    var s = Math.max(0, Math.round(ms / 1000));
    if (!v12()) return 'PT' + s + 'S';
    return pad(Math.floor(s / 3600)) + ':' + pad(Math.floor(s / 60) % 60) + ':' + pad(s % 60);
  }

  // Interaction ids are identifiers: no spaces, at most 255 printable ASCII characters (1.2)
  // or 4000 characters (2004).
  function identifier(id) {
    var text = String(id === undefined || id === null ? '' : id).replace(/\s+/g, '_');
    if (v12()) text = text.replace(/[^\x21-\x7e]/g, '_');
    if (!text) text = 'interaction';
    return text.substring(0, v12() ? 255 : 4000);
  }

  // The picked answers [{id, index}] of a choice question in the version's response form:
  // 1.2 takes single characters 0-9 and a-z (the answer's letter stands in for a longer id),
  // 2004 short identifiers, each once, joined by "[,]".
  function choiceResponse(choices) {
    var out = [];
    for (var i = 0; i < choices.length; i++) {
      var id = String(choices[i].id);
      if (v12()) {
        id = id.toLowerCase();
        if (!/^[0-9a-z]$/.test(id)) id = choices[i].index < 26 ? String.fromCharCode(97 + choices[i].index) : '';
      } else {
        id = id.replace(/[^\w\-()+.:=@;$!*'%\/#]/g, '_').substring(0, 250);
        if (!/\w/.test(id)) id = 'answer_' + choices[i].index;
      }
      if (id && out.indexOf(id) < 0) out.push(id);
    }
    return out.join(v12() ? ',' : '[,]');
  }

  var KXScorm = {
    // {entry, location, suspendData}, or null without an LMS.
    start: function () {
      if (started || !api() || !api().initialize()) return null;
      started = true;
      startTime = Date.now();
      var a = api();
      var state = { entry: a.getValue(v12() ? 'cmi.core.entry' : 'cmi.entry'), location: '', suspendData: '' };
      // Only a resumed attempt has them; 2004 reports reading them unset as an error.
      if (state.entry === 'resume') {
        state.location = a.getValue(v12() ? 'cmi.core.lesson_location' : 'cmi.location');
        state.suspendData = a.getValue('cmi.suspend_data');
      }
      if (v12()) {
        if (a.getValue('cmi.core.lesson_status') === 'not attempted') a.setValue('cmi.core.lesson_status', 'incomplete');
      } else if (a.getValue('cmi.completion_status') !== 'completed') {
        a.setValue('cmi.completion_status', 'incomplete');
      }
      return state;
    },
    // The most suspend data the version's LMS has to keep.
    suspendLimit: function () { return v12() ? 4096 : 64000; },
    saveProgress: function (location, suspendData) {
      if (!started || closed) return;
      var a = api();
      var data = String(suspendData || '');
      a.setValue(v12() ? 'cmi.core.lesson_location' : 'cmi.location', location);
      // Cut short it could not be read back, so an oversized state keeps the last one.
      if (data.length <= KXScorm.suspendLimit()) a.setValue('cmi.suspend_data', data);
      a.commit();
    },
    // answer: {id, type, response, choices, correct, latencyMs}. A "choice" answer reports
    // the answers picked (choices); any other response is free text: "fill-in" is the 1.2
    // type that takes any one line, "other" the 2004 type that takes any text.
    recordInteraction: function (answer) {
      if (!started || closed) return;
      var a = api();
      var n = parseInt(a.getValue('cmi.interactions._count'), 10) || 0;
      var p = 'cmi.interactions.' + n + '.';
      var choice = answer.type === 'choice';
      a.setValue(p + 'id', identifier(answer.id));
      a.setValue(p + 'type', choice ? 'choice' : (v12() ? 'fill-in' : 'other'));
      var response;
      if (choice) {
        response = choiceResponse(answer.choices || []);
      } else {
        response = String(answer.response === undefined || answer.response === null ? '' : answer.response);
        if (v12()) response = response.replace(/[\r\n]+/g, ' ').substring(0, 255);
        else response = response.substring(0, 4000);
      }
      // Nothing picked is no choice response at all.
      if (!choice || response) a.setValue(p + (v12() ? 'student_response' : 'learner_response'), response);
      a.setValue(p + 'result', answer.correct ? 'correct' : (v12() ? 'wrong' : 'incorrect'));
      if (!v12()) a.setValue(p + 'timestamp', new Date().toISOString().replace(/\.\d+Z$/, ''));
      a.setValue(p + 'latency', timespan(answer.latencyMs || 0));
    },
    // result: null for Demonstration and Tutorial, else {raw, min, max, passed}.
    finish: function (result) {
      if (!started || closed) return;
      var a = api();
      if (!result) {
        a.setValue(v12() ? 'cmi.core.lesson_status' : 'cmi.completion_status', 'completed');
      } else if (v12()) {
        a.setValue('cmi.core.score.raw', result.raw);
        a.setValue('cmi.core.score.min', result.min);
        a.setValue('cmi.core.score.max', result.max);
        a.setValue('cmi.core.lesson_status', result.passed ? 'passed' : 'failed');
      } else {
        a.setValue('cmi.score.raw', result.raw);
        a.setValue('cmi.score.min', result.min);
        a.setValue('cmi.score.max', result.max);
        var span = result.max - result.min;
        // Rounded, so the decimal never carries more digits than the LMS takes.
        a.setValue('cmi.score.scaled', span > 0 ? Math.round(((result.raw - result.min) / span) * 10000) / 10000 : 0);
        a.setValue('cmi.success_status', result.passed ? 'passed' : 'failed');
        a.setValue('cmi.completion_status', 'completed');
      }
      a.commit();
    },
    // Once: the session time, the exit, a commit and the end of the session.
    close: function (suspend) {
      if (!started || closed) return;
      closed = true;
      var a = api();
      a.setValue(v12() ? 'cmi.core.session_time' : 'cmi.session_time', timespan(Date.now() - startTime));
      a.setValue(v12() ? 'cmi.core.exit' : 'cmi.exit', suspend ? 'suspend' : (v12() ? '' : 'normal'));
      a.commit();
      a.terminate();
    }
  };

  global.KXScorm = KXScorm;
  global.addEventListener('pagehide', function () { KXScorm.close(true); });
})(window);
