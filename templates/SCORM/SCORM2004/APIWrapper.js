// SCORM 2004 run-time API access for the exported player: finds the LMS's API object and
// wraps its calls. Every call answers quietly when there is no LMS, so the page still plays.
(function (global) {
  'use strict';

  var api = null;
  var searched = false;
  var initialized = false;
  var terminated = false;

  function findIn(win) {
    // Frames nest at most so deep; a loop of parents must not hang the page.
    for (var depth = 0; win && depth < 500; depth++) {
      try {
        if (win.API_1484_11) return win.API_1484_11;
      } catch (e) {
        return null; // another origin
      }
      if (!win.parent || win.parent === win) break;
      win = win.parent;
    }
    return null;
  }

  function getAPI() {
    if (!searched) {
      searched = true;
      api = findIn(global) || (global.opener ? findIn(global.opener) : null);
    }
    return api;
  }

  function call(name, args) {
    var lms = getAPI();
    if (!lms || typeof lms[name] !== 'function') return '';
    try {
      return String(lms[name].apply(lms, args));
    } catch (e) {
      return '';
    }
  }

  global.KXScormAPI = {
    version: '2004',
    available: function () { return getAPI() !== null; },
    initialize: function () {
      if (initialized || terminated || !getAPI()) return false;
      initialized = call('Initialize', ['']) === 'true';
      return initialized;
    },
    terminate: function () {
      if (!initialized || terminated) return false;
      terminated = true;
      return call('Terminate', ['']) === 'true';
    },
    getValue: function (name) { return initialized && !terminated ? call('GetValue', [name]) : ''; },
    setValue: function (name, value) {
      return initialized && !terminated && call('SetValue', [name, String(value)]) === 'true';
    },
    commit: function () { return initialized && !terminated && call('Commit', ['']) === 'true'; },
    lastError: function () { return getAPI() ? parseInt(call('GetLastError', []), 10) || 0 : 0; }
  };
})(window);
