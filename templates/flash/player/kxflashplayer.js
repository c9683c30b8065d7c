// Puts the movie into its launch page with the SWF player the output carries (player/swfplayer),
// and carries what the movie reports to the learning system. The page gives the movie's file,
// size and mode as data attributes of the holder element, already escaped as HTML; nothing here
// writes markup from them.
(function () {
  'use strict';

  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = Object.assign({
    publicPath: 'player/swfplayer/', polyfills: false, autoplay: 'on', unmuteOverlay: 'hidden',
    splashScreen: false, warnOnUnsupportedContent: false, contextMenu: 'off', letterbox: 'on', logLevel: 'error'
  }, window.RufflePlayer.config || {});

  // What the movie last told the page: its slide, mode, state, score and shown objects. Read only.
  var state = { slide: -1, mode: 0, state: 'loading', score: 0, max: 0, passed: false, shown: [] };
  Object.defineProperty(window, '__kxPlayer', { get: function () { return JSON.parse(JSON.stringify(state)); } });

  function embed(holder) {
    var data = holder.dataset;
    if (!window.RufflePlayer.newest || !window.RufflePlayer.newest()) return null;
    var movie = window.RufflePlayer.newest().createPlayer();
    movie.id = 'kx-player';
    // Where the browser draws without the graphics card, the player lays a box advising
    // hardware acceleration over the movie when the pointer first enters; the learner's first
    // click would only close that box instead of answering the movie, which plays well enough
    // drawn in software.
    if (movie.shadowRoot) {
      var quiet = document.createElement('style');
      quiet.textContent = '#hardware-acceleration-modal { display: none !important; }';
      movie.shadowRoot.appendChild(quiet);
    }
    holder.appendChild(movie);
    movie.load({
      url: data.swf,
      allowScriptAccess: true,
      parameters: { mode: data.mode, lang: data.language || '', scorm: data.scorm || '' }
    });
    return movie;
  }

  var scorm = null;
  var focused = false;
  var started = Date.now();
  var answers = 0;

  function pad(n) { return (n < 10 ? '0' : '') + n; }
  function clock12(ms) {
    var s = Math.round(Math.max(0, Number(ms) || 0) / 1000);
    return pad(Math.floor(s / 3600)) + ':' + pad(Math.floor(s / 60) % 60) + ':' + pad(s % 60);
  }
  function duration2004(ms) { return 'PT' + (Math.round(Math.max(0, Number(ms) || 0) / 10) / 100) + 'S'; }

  // Called by the movie. kind: "state" (object of state keys), "slide" (index), "answer"
  // (report id, type, response, correct, latency ms), "finish" (scored, raw, max, passed).
  window.kxFlashReport = function (kind, a, b, c, d, e) {
    if (kind === 'state') {
      if (!focused) {
        // The movie runs: give it the keyboard, so that a key-stroke the first slide waits for
        // counts without a click into the movie first. Later, not inside the movie's call.
        focused = true;
        setTimeout(function () {
          var movie = document.getElementById('kx-player');
          if (movie && (document.activeElement === document.body || !document.activeElement)) movie.focus();
        }, 0);
      }
      for (var key in a) if (Object.prototype.hasOwnProperty.call(state, key)) state[key] = a[key];
      return '';
    }
    if (!scorm) return '';
    var v2004 = scorm.version === 'SCORM2004';
    if (kind === 'slide') {
      scorm.api.setValue(v2004 ? 'cmi.location' : 'cmi.core.lesson_location', String(a));
      scorm.api.commit();
    } else if (kind === 'answer') {
      var n = 'cmi.interactions.' + answers++ + '.';
      scorm.api.setValue(n + 'id', String(a || 'interaction_' + answers));
      scorm.api.setValue(n + 'type', b);
      scorm.api.setValue(n + (v2004 ? 'learner_response' : 'student_response'), String(c));
      scorm.api.setValue(n + 'result', d ? 'correct' : (v2004 ? 'incorrect' : 'wrong'));
      if (v2004) scorm.api.setValue(n + 'timestamp', new Date().toISOString().slice(0, 19));
      scorm.api.setValue(n + 'latency', v2004 ? duration2004(e) : clock12(e));
      scorm.api.commit();
    } else if (kind === 'finish') {
      if (a) {
        var raw = c > 0 ? Math.round(100 * b / c) : 0;
        if (v2004) {
          scorm.api.setValue('cmi.score.raw', String(raw));
          scorm.api.setValue('cmi.score.min', '0');
          scorm.api.setValue('cmi.score.max', '100');
          scorm.api.setValue('cmi.score.scaled', String(raw / 100));
          scorm.api.setValue('cmi.success_status', d ? 'passed' : 'failed');
          scorm.api.setValue('cmi.completion_status', 'completed');
        } else {
          scorm.api.setValue('cmi.core.score.raw', String(raw));
          scorm.api.setValue('cmi.core.score.min', '0');
          scorm.api.setValue('cmi.core.score.max', '100');
          scorm.api.setValue('cmi.core.lesson_status', d ? 'passed' : 'failed');
        }
      } else {
        scorm.api.setValue(v2004 ? 'cmi.completion_status' : 'cmi.core.lesson_status', 'completed');
      }
      scorm.api.commit();
    }
    return '';
  };

  // The author's script of a "run JavaScript" action, run as written, as the HTML5 player does.
  window.kxFlashRunScript = function (code) {
    try {
      new Function(String(code))(); // eslint-disable-line no-new-func
    } catch (err) {
      console.error('script action failed:', err);
    }
    return '';
  };

  function startScorm(version) {
    var api = window.KXScormAPI;
    if (!api || !version || !api.available() || !api.initialize()) return;
    scorm = { api: api, version: version };
    if (version === 'SCORM2004') {
      if (api.getValue('cmi.completion_status') !== 'completed') api.setValue('cmi.completion_status', 'incomplete');
    } else if (api.getValue('cmi.core.lesson_status') === 'not attempted') {
      api.setValue('cmi.core.lesson_status', 'incomplete');
    }
    api.commit();
    var closed = false;
    window.addEventListener('pagehide', function () {
      if (closed) return;
      closed = true;
      var spent = Date.now() - started;
      api.setValue(version === 'SCORM2004' ? 'cmi.session_time' : 'cmi.core.session_time',
        version === 'SCORM2004' ? duration2004(spent) : clock12(spent));
      if (version === 'SCORM2004') api.setValue('cmi.exit', 'normal');
      api.commit();
      api.terminate();
    });
  }

  window.kxflashplayer = { embed: embed };
  document.addEventListener('DOMContentLoaded', function () {
    var holder = document.getElementById('kx-movie');
    if (!holder) return;
    startScorm(holder.dataset.scorm);
    embed(holder);
  });
})();
