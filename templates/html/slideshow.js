// The slide show of an exported page: one div.slide shown at a time, moved through with the
// keys the navigation guide lists.
(function () {
  'use strict';
  var slides = Array.prototype.slice.call(document.querySelectorAll('#slides > .slide'));
  var toc = document.getElementById('toc');
  var statusbar = document.getElementById('statusbar');
  var position = document.getElementById('position');
  var current = 0;
  var fontSize = 16;
  var mouse = true;

  function show(index) {
    if (!slides.length) return;
    current = Math.max(0, Math.min(slides.length - 1, index));
    slides.forEach(function (slide, i) { slide.classList.toggle('current', i === current); });
    if (position) position.textContent = (current + 1) + ' / ' + slides.length;
    if (window.location.hash !== '#' + (current + 1)) history.replaceState(null, '', '#' + (current + 1));
  }

  function buildToc() {
    if (!toc) return;
    var list = toc.querySelector('ol');
    slides.forEach(function (slide, i) {
      var heading = slide.querySelector('h1');
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.textContent = heading ? heading.textContent : String(i + 1);
      link.addEventListener('click', function (event) {
        event.stopPropagation();
        toc.hidden = true;
        show(i);
      });
      item.appendChild(link);
      list.appendChild(item);
    });
  }

  function setFontSize(size) {
    fontSize = Math.max(8, Math.min(48, size));
    document.body.style.fontSize = fontSize + 'px';
  }

  document.addEventListener('keydown', function (event) {
    switch (event.key) {
      case 'PageDown': case 'Enter': case 'ArrowRight': case ' ': show(current + 1); break;
      case 'PageUp': case 'ArrowLeft': show(current - 1); break;
      case 'Home': show(0); break;
      case 'End': show(slides.length - 1); break;
      case '+': setFontSize(fontSize + 2); break;
      case '-': setFontSize(fontSize - 2); break;
      case 'c': case 'C': if (toc) toc.hidden = !toc.hidden; break;
      case 'm': case 'M': mouse = !mouse; document.body.classList.toggle('nomouse', !mouse); break;
      case 'p': case 'P': document.body.classList.toggle('print'); break;
      case 's': case 'S': if (statusbar) statusbar.classList.toggle('hidden'); break;
      default: return;
    }
    event.preventDefault();
  });

  document.addEventListener('click', function (event) {
    if (!mouse || (toc && !toc.hidden) || event.target.closest('a')) return;
    show(current + 1);
  });

  buildToc();
  var start = parseInt(window.location.hash.slice(1), 10);
  show(isNaN(start) ? 0 : start - 1);
  window.__kxSlideShow = { count: slides.length, show: show, current: function () { return current; } };
})();
