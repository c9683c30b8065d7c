// Plays the page's Flash video in the browser's own video element: the bundled FLV reader
// (mpegts.js) hands the stream to the element through Media Source Extensions, so the
// element keeps its controls, poster and caption track. The video beside this page carries no
// captions in its pictures: the track, shown from the start, is where the learner reads them.
// Where the page cannot play the video (opened from disk, or without those extensions) it says
// why and offers the file.
(function () {
  'use strict';

  function start() {
    var video = document.getElementById('video');
    if (!video) return;
    var source = video.getAttribute('data-video');
    var reader = window.mpegts;
    var offerFile = function () {
      var message = document.getElementById('player-message');
      if (message) message.hidden = false;
      video.hidden = true;
    };
    // A page opened from disk may not read the video through the browser's requests.
    if (window.location.protocol === 'file:' || !source || !reader || !reader.isSupported() ||
        !reader.getFeatureList().msePlayback) {
      offerFile();
      return;
    }
    var player = reader.createPlayer({ type: 'flv', url: source, isLive: false },
      { enableWorker: false, lazyLoad: false, autoCleanupSourceBuffer: false });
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
