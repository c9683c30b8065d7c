// The LMS of the SCORM tests: one scorm-again API for the SCO in the frame, every call logged
// with the error code it left. `?sco=` names the page to frame, or with `?popup=1` to open in
// a window of its own; `?prime=` holds flattened CMI values loaded before the session starts
// (a resumed attempt).
(function () {
  'use strict';
  const query = new URLSearchParams(window.location.search);
  const v12 = document.documentElement.dataset.version === '1.2';
  const settings = { autocommit: false, logLevel: 5 };
  const api = v12 ? new window.Scorm12API(settings) : new window.Scorm2004API(settings);
  if (query.get('prime')) api.loadFromFlattenedJSON(JSON.parse(query.get('prime')));
  const names = v12
    ? ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSGetLastError',
      'LMSGetErrorString', 'LMSGetDiagnostic']
    : ['Initialize', 'Terminate', 'GetValue', 'SetValue', 'Commit', 'GetLastError', 'GetErrorString',
      'GetDiagnostic'];
  const lastError = api[names[5]].bind(api);
  const log = [];
  for (const name of names) {
    const call = api[name].bind(api);
    api[name] = function logged(...args) {
      const ret = call(...args);
      log.push({ name, args: args.map(String), ret: String(ret), error: String(lastError()) });
      return ret;
    };
  }

  function flatten(value, prefix, out) {
    if (value !== null && typeof value === 'object') {
      for (const key of Object.keys(value)) flatten(value[key], prefix ? prefix + '.' + key : key, out);
    } else {
      out[prefix] = String(value);
    }
    return out;
  }

  window.__lms = {
    log,
    // The data model as the LMS keeps it, flattened: {"cmi.core.exit": "suspend", ...}.
    cmi: () => flatten(JSON.parse(api.renderCMIToJSONString()), '', {}),
  };
  window[v12 ? 'API' : 'API_1484_11'] = api;
  if (query.get('popup')) window.open(query.get('sco'), 'sco');
  else document.getElementById('sco').src = query.get('sco');
})();
