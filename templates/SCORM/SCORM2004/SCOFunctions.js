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

  var KXScorm = {
    // {entry, location, suspendData}, or null without an LMS.
    start: function () {
      if (started || !api() || !api().initialize()) return null;
      started = true;
      startTime = Date.now();
      var a = api();
      var state = v12()
        ? { entry: a.getValue('cmi.core.entry'), location: a.getValue('cmi.core.lesson_location'),
            suspendData: a.getValue('cmi.suspend_data') }
        : { entry: a.getValue('cmi.entry'), location: a.getValue('cmi.location'),
            suspendData: a.getValue('cmi.suspend_data') };
      if (v12()) {
        if (a.getValue('cmi.core.lesson_status') === 'not attempted') a.setValue('cmi.core.lesson_status', 'incomplete');
      } else if (a.getValue('cmi.completion_status') !== 'completed') {
        a.setValue('cmi.completion_status', 'incomplete');
      }
      return state;
    },
    saveProgress: function (location, suspendData) {
      if (!started || closed) return;
      var a = api();
      var data = String(suspendData || '');
      if (v12() && data.length > 4096) data = data.substring(0, 4096);
      a.setValue(v12() ? 'cmi.core.lesson_location' : 'cmi.location', location);
      a.setValue('cmi.suspend_data', data);
      a.commit();
    },
    // answer: {id, type, response, correct, latencyMs}
    recordInteraction: function (answer) {
      if (!started || closed) return;
      var a = api();
      var n = parseInt(a.getValue('cmi.interactions._count'), 10) || 0;
      var p = 'cmi.interactions.' + n + '.';
      a.setValue(p + 'id', answer.id);
      if (answer.type) a.setValue(p + 'type', answer.type);
      a.setValue(p + (v12() ? 'student_response' : 'learner_response'), answer.response);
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
        a.setValue('cmi.score.scaled', span > 0 ? (result.raw - result.min) / span : 0);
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
