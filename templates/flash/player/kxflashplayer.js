// Puts the movie into its launch page. The page gives the movie's file, size and mode as
// data attributes of the holder element, already escaped as HTML; nothing here writes markup
// from them.
(function () {
  'use strict';

  function embed(holder) {
    var data = holder.dataset;
    var movie = document.createElement('object');
    movie.type = 'application/x-shockwave-flash';
    movie.data = data.swf;
    movie.width = data.width;
    movie.height = data.height;
    var params = { movie: data.swf, quality: 'high', allowScriptAccess: 'sameDomain', menu: 'false',
      flashvars: 'mode=' + encodeURIComponent(data.mode) + '&lang=' + encodeURIComponent(data.language || '') };
    Object.keys(params).forEach(function (name) {
      var param = document.createElement('param');
      param.name = name;
      param.value = params[name];
      movie.appendChild(param);
    });
    holder.appendChild(movie);
    return movie;
  }

  // Called by the movie's SCORM scripts when the presentation is complete.
  window.kxScormReport = function (version, status) {
    var api = window.KXScormAPI;
    if (!api) return;
    api.setValue(version === 'SCORM2004' ? 'cmi.completion_status' : 'cmi.core.lesson_status', status);
    api.commit();
  };

  window.kxflashplayer = { embed: embed };
  document.addEventListener('DOMContentLoaded', function () {
    var holder = document.getElementById('kx-movie');
    if (window.KXScormAPI && holder && holder.dataset.scorm) {
      window.KXScormAPI.initialize();
      window.addEventListener('pagehide', function () { window.KXScormAPI.terminate(); });
    }
    if (holder) embed(holder);
  });
})();
