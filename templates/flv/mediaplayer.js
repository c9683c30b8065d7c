// Plays the page's Flash video in the browser's own video element: the bundled FLV reader
// (mpegts.js) hands the stream to the element through Media Source Extensions, so the
// element keeps its controls, poster and caption track. Without those extensions the page
// offers the video file instead.
(function () {
  'use strict';

  function showCaptions(video) {
    // The track is the default one, but some browsers leave it hidden until asked.
    for (var i = 0; i < video.textTracks.length; ++i) {
      var track = video.textTracks[i];
      if (track.kind === 'captions' || track.kind === 'subtitles') {
        track.mode = 'showing';
        break;
      }
    }
  }

  function start() {
    var video = document.getElementById('video');
    if (!video) return;
    if (video.textTracks) showCaptions(video);
    var source = video.getAttribute('data-video');
    var reader = window.mpegts;
    var offerFile = function () {
      var message = document.getElementById('player-message');
      if (message) message.hidden = false;
      video.hidden = true;
    };
    if (!source || !reader || !reader.isSupported() || !reader.getFeatureList().msePlayback) {
      offerFile();
      return;
    }
    var player = reader.createPlayer({ type: 'flv', url: source, isLive: false },
      { enableWorker: false, lazyLoad: false, autoCleanupSourceBuffer: false });
    // A page opened from disk cannot read the video through the browser's requests: the
    // file is offered instead of a player that never starts.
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
