// Plays the page's Flash video in the browser's own video element: the bundled FLV reader
// (mpegts.js) hands the stream to the element through Media Source Extensions, so the
// element keeps its controls, poster and caption track. The video beside this page carries no
// captions in its pictures: the track, on from the start, is where the learner reads them. The
// browser would lay its cues over the bottom of the picture, where slides often carry their own
// text and buttons, so the page writes them in a band below the picture instead.
// Where the page cannot play the video (opened from disk, or without those extensions) it says
// why and offers the file.
(function () {
  'use strict';

  function showCaptionsBelow(video, band) {
    var track = video.textTracks && video.textTracks[0];
    if (!track) return;
    var draw = function () {
      band.textContent = '';
      if (track.mode === 'disabled') return;
      Array.prototype.forEach.call(track.activeCues || [], function (cue) {
        var line = document.createElement('div');
        line.appendChild(cue.getCueAsHTML());
        band.appendChild(line);
      });
    };
    // Captions switched on from the controls come back to the band; switched off, it empties.
    var keepHidden = function () {
      if (track.mode === 'showing') track.mode = 'hidden';
      draw();
    };
    video.textTracks.addEventListener('change', keepHidden);
    track.addEventListener('cuechange', draw);
    keepHidden();
  }

  function start() {
    var video = document.getElementById('video');
    if (!video) return;
    var source = video.getAttribute('data-video');
    var reader = window.mpegts;
    var band = document.getElementById('player-captions');
    var offerFile = function () {
      var message = document.getElementById('player-message');
      if (message) message.hidden = false;
      video.hidden = true;
      if (band) band.hidden = true;
    };
    // A page opened from disk may not read the video through the browser's requests.
    if (window.location.protocol === 'file:' || !source || !reader || !reader.isSupported() ||
        !reader.getFeatureList().msePlayback) {
      offerFile();
      return;
    }
    var player = reader.createPlayer({ type: 'flv', url: source, isLive: false },
      { enableWorker: false, lazyLoad: false, autoCleanupSourceBuffer: false });
    if (band) showCaptionsBelow(video, band);
    player.on(reader.Events.ERROR, offerFile);
    player.attachMediaElement(video);
    player.load();
    video.kxPlayer = player;
  }

  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', start);
  else
    start();
})();
