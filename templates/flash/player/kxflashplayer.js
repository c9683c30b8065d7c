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

  // What the movie last told the page: its slide, mode, state, score, shown objects, the sounds
  // it plays, where its cursor is, the closed caption it shows, its zoom,
  // the effects under way, the click effects it started and the box it ended on. Read only.
  var state = { slide: -1, mode: 0, state: 'loading', score: 0, max: 0, passed: false, shown: [], sounds: [],
    cursor: null, caption: null, zoom: null, effects: [], clicks: 0, end: null };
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
      // The player keeps a text input for on-screen keyboards inside a part it hides from
      // assistive technology; reached by Tab it would be focus nobody can see or hear. It
      // stays focusable by the player itself, which puts the typed keys there.
      var untab = function () {
        var inputs = movie.shadowRoot.querySelectorAll('input, textarea, [tabindex]');
        for (var i = 0; i < inputs.length; i++) {
          if (inputs[i].closest('[aria-hidden="true"]') && inputs[i].getAttribute('tabindex') !== '-1') {
            inputs[i].setAttribute('tabindex', '-1');
          }
        }
      };
      untab();
      if (window.MutationObserver) {
        new MutationObserver(untab).observe(movie.shadowRoot, { childList: true, subtree: true, attributes: true,
          attributeFilter: ['aria-hidden', 'tabindex'] });
      }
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
  var resumed = null; // the saved progress of a suspended attempt, until the movie asks for it
  var finished = false;
  var focused = false;
  var started = Date.now();
  var answers = 0;

  function pad(n) { return (n < 10 ? '0' : '') + n; }
  function clock12(ms) {
    var s = Math.round(Math.max(0, Number(ms) || 0) / 1000);
    return pad(Math.floor(s / 3600)) + ':' + pad(Math.floor(s / 60) % 60) + ':' + pad(s % 60);
  }
  function duration2004(ms) { return 'PT' + (Math.round(Math.max(0, Number(ms) || 0) / 10) / 100) + 'S'; }

  function xmlEscape(s) {
    return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }
  function csvField(s) {
    var t = String(s);
    return /[",\n]/.test(t) ? '"' + t.replace(/"/g, '""') + '"' : t;
  }

  // The movie's result in the shape and key order the HTML5 player reports it, with every
  // value of the type it has there.
  function reportSummary(r) {
    r = r || {};
    var items = [];
    for (var i = 0; r.items && i < r.items.length; i++) {
      var it = r.items[i] || {};
      items.push({ id: String(it.id == null ? '' : it.id), result: String(it.result), response: String(it.response == null ? '' : it.response),
        attempts: Number(it.attempts) || 0, points: Number(it.points) || 0, latency: Number(it.latency) || 0 });
    }
    return { mode: Number(r.mode) || 0, total: Number(r.total) || 0, taken: Number(r.taken) || 0,
      correct: Number(r.correct) || 0, points: Number(r.points) || 0, maxPoints: Number(r.maxPoints) || 0,
      percent: Number(r.percent) || 0, passed: r.passed === true, items: items };
  }

  // The report as text: 0 plain text, 1 CSV, 2 XML, 3 JSON.
  function reportText(s, format, texts) {
    var t = function (k) { return texts && typeof texts[k] === 'string' ? texts[k] : k; };
    if (format === 1) {
      var rows = [['id', 'result', 'response', 'attempts', 'points', 'latency']];
      s.items.forEach(function (i) { rows.push([i.id, i.result, i.response, i.attempts, i.points, i.latency]); });
      rows.push(['total', s.passed ? 'passed' : 'failed', s.percent, s.correct, s.points, s.maxPoints]);
      return rows.map(function (r) { return r.map(csvField).join(','); }).join('\n');
    }
    if (format === 2) {
      var xml = s.items.map(function (i) {
        return '<interaction id="' + xmlEscape(i.id) + '" result="' + xmlEscape(i.result) + '" attempts="' + i.attempts +
          '" points="' + i.points + '" latency="' + i.latency + '">' + xmlEscape(i.response) + '</interaction>';
      });
      return '<?xml version="1.0" encoding="UTF-8"?><report passed="' + s.passed + '" percent="' + s.percent +
        '" correct="' + s.correct + '" total="' + s.total + '" points="' + s.points + '" maxpoints="' + s.maxPoints +
        '">' + xml.join('') + '</report>';
    }
    if (format === 3) return JSON.stringify(s);
    var lines = [
      t('Result') + ': ' + t(s.passed ? 'Passed' : 'Failed'),
      t('Percentage') + ': ' + s.percent + '%',
      t('Points') + ': ' + s.points + ' / ' + s.maxPoints,
      t('Correct') + ': ' + s.correct + ' / ' + s.total
    ];
    s.items.forEach(function (i) { lines.push(i.id + ': ' + i.result + (i.response ? ' (' + i.response + ')' : '')); });
    return lines.join('\n');
  }

  // The address comes from the project's author: a report goes out over HTTP(S) only, and an
  // e-mail address only ever fills the mailto: address, each part encoded.
  function httpAddress(address) {
    try {
      var url = new URL(String(address), window.location.href);
      return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : '';
    } catch (err) {
      return '';
    }
  }
  function sendReport(method, format, address, report, texts, name) {
    var s = reportSummary(report);
    format = Number(format) || 0;
    if (Number(method) === 2) {
      var url = httpAddress(address);
      if (!url) {
        console.warn('report not sent: not a web address');
        return;
      }
      var xhr = new XMLHttpRequest();
      xhr.open('POST', url);
      xhr.setRequestHeader('Content-Type', ['text/plain', 'text/csv', 'application/xml', 'application/json'][format] || 'text/plain');
      xhr.send(reportText(s, format, texts));
    } else if (Number(method) === 1) {
      var subject = String(name || '') || 'Report';
      var mail = 'mailto:' + encodeURIComponent(String(address || '')).replace(/%40/g, '@') +
        '?subject=' + encodeURIComponent(subject) + '&body=' + encodeURIComponent(reportText(s, format === 1 ? 1 : 0, texts));
      var a = document.createElement('a');
      a.setAttribute('href', mail);
      a.setAttribute('target', '_blank');
      a.hidden = true;
      document.body.appendChild(a);
      a.click();
      a.remove();
    }
  }

  var RESULTS = { correct: true, incorrect: true, timeout: true };
  // Long responses only cost room in the suspend data; the interactions keep them whole.
  var KEPT_RESPONSE = 64;

  // The movie's progress ({s: slide, a: [[key, result, points, attempts, response]...]}) as
  // suspend data no longer than the learning system keeps: with the responses cut short, else
  // without them, else the slide alone.
  function suspendData(progress, limit) {
    var rows = progress && progress.a && progress.a.length !== undefined ? progress.a : [];
    var slide = Number(progress && progress.s) || 0;
    var full = function (withResponse) {
      return JSON.stringify({ s: slide, a: Array.prototype.map.call(rows, function (r) {
        var row = [String(r[0]), String(r[1]), Number(r[2]) || 0, Number(r[3]) || 0];
        if (withResponse) row.push(String(r[4] == null ? '' : r[4]).slice(0, KEPT_RESPONSE));
        return row;
      }) });
    };
    var texts = [full(true), full(false)];
    for (var i = 0; i < texts.length; i++) if (texts[i].length <= limit) return texts[i];
    return JSON.stringify({ s: slide, a: [] });
  }

  // What the learning system kept of a suspended attempt, checked: the slide and the answers.
  function savedProgress(text, location) {
    var saved = null;
    try {
      saved = text ? JSON.parse(text) : null;
    } catch (err) {
      saved = null; // written by something else: start over rather than fail
    }
    var rows = [];
    if (saved && Array.isArray(saved.a)) {
      saved.a.forEach(function (a) {
        if (!Array.isArray(a) || !Object.prototype.hasOwnProperty.call(RESULTS, a[1])) return;
        rows.push([String(a[0]), a[1], Number.isFinite(a[2]) ? a[2] : 0, Number.isInteger(a[3]) && a[3] > 0 ? a[3] : 1,
          typeof a[4] === 'string' ? a[4] : '']);
      });
    }
    var slide = saved && Number.isInteger(saved.s) ? saved.s : parseInt(location, 10);
    return { s: Number.isInteger(slide) && slide >= 0 ? slide : 0, a: rows };
  }

  function saveProgress(progress) {
    var v2004 = scorm.version === 'SCORM2004';
    scorm.api.setValue(v2004 ? 'cmi.location' : 'cmi.core.lesson_location', String(Number(progress && progress.s) || 0));
    scorm.api.setValue('cmi.suspend_data', suspendData(progress, v2004 ? 64000 : 4096));
  }

  // Called by the movie. kind: "state" (object of state keys), "slide" (index, progress),
  // "answer" (report id, type, response, correct, latency ms, progress), "finish" (scored, raw,
  // max, passed), "report" (method, format, address, result, texts, presentation name),
  // "resume" (answers the saved progress of a suspended attempt, or null).
  window.kxFlashReport = function (kind, a, b, c, d, e, f) {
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
    if (kind === 'report') {
      sendReport(a, b, c, d, e, f);
      return '';
    }
    if (kind === 'resume') {
      var saved = resumed;
      resumed = null;
      return saved;
    }
    if (!scorm) return '';
    var v2004 = scorm.version === 'SCORM2004';
    if (kind === 'slide') {
      saveProgress(b || { s: a, a: [] });
      scorm.api.commit();
    } else if (kind === 'answer') {
      var n = 'cmi.interactions.' + answers++ + '.';
      scorm.api.setValue(n + 'id', String(a || 'interaction_' + answers));
      scorm.api.setValue(n + 'type', b);
      scorm.api.setValue(n + (v2004 ? 'learner_response' : 'student_response'), String(c));
      scorm.api.setValue(n + 'result', d ? 'correct' : (v2004 ? 'incorrect' : 'wrong'));
      if (v2004) scorm.api.setValue(n + 'timestamp', new Date().toISOString().slice(0, 19));
      scorm.api.setValue(n + 'latency', v2004 ? duration2004(e) : clock12(e));
      if (f) saveProgress(f);
      scorm.api.commit();
    } else if (kind === 'finish') {
      finished = true;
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
    var v2004 = version === 'SCORM2004';
    // A resumed attempt adds its answers after those the learning system already holds.
    answers = parseInt(api.getValue('cmi.interactions._count'), 10) || 0;
    if (api.getValue(v2004 ? 'cmi.entry' : 'cmi.core.entry') === 'resume') {
      resumed = savedProgress(api.getValue('cmi.suspend_data'), api.getValue(v2004 ? 'cmi.location' : 'cmi.core.lesson_location'));
    }
    api.commit();
    var closed = false;
    window.addEventListener('pagehide', function () {
      if (closed) return;
      closed = true;
      var spent = Date.now() - started;
      api.setValue(version === 'SCORM2004' ? 'cmi.session_time' : 'cmi.core.session_time',
        version === 'SCORM2004' ? duration2004(spent) : clock12(spent));
      // Left before its end, the attempt is suspended, to resume where it was.
      api.setValue(v2004 ? 'cmi.exit' : 'cmi.core.exit', finished ? (v2004 ? 'normal' : '') : 'suspend');
      api.commit();
      api.terminate();
    });
  }

  // Browsers keep a page opened from disk from fetching files, the player's own program among
  // them: the page says so in the export's language instead of starting a player that fails.
  function explainLocal(holder) {
    var note = document.getElementById('kx-local');
    if (!note || !window.KXPageTexts) return;
    note.textContent = String(window.KXPageTexts.NeedWebServer);
    note.hidden = false;
    holder.hidden = true;
  }

  window.kxflashplayer = { embed: embed };
  document.addEventListener('DOMContentLoaded', function () {
    var holder = document.getElementById('kx-movie');
    if (!holder) return;
    if (window.location.protocol === 'file:') {
      explainLocal(holder);
      return;
    }
    startScorm(holder.dataset.scorm);
    embed(holder);
  });
})();
