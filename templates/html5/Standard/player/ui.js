// The Standard template's toolbar, list of steps, about box and end message, with their
// texts from the export's language table and their look from the template parameters.
'use strict';

(function (global) {
  const doc = global.document;
  const MODE_KEYS = { 1: 'Demo', 2: 'Tutorial', 4: 'Practice', 8: 'Test' };
  let player = null;
  let els = null;
  let autofit = false;

  function text(key, ...args) {
    const lang = (global.KX && global.KX.lang) || {};
    const s = typeof lang[key] === 'string' ? lang[key] : key;
    return s.replace(/\{(\d)\}/g, (m, i) => (args[i] !== undefined ? String(args[i]) : m));
  }

  function make(tag, cls, parent) {
    const el = doc.createElement(tag);
    if (cls) el.className = cls;
    if (parent) parent.appendChild(el);
    return el;
  }

  const TEXT_BUTTONS = new Set(['cc', 'about']);

  function button(name, key, onClick) {
    const b = make('button', 'kx-btn kx-btn-' + name + (TEXT_BUTTONS.has(name) ? '' : ' kx-btn-icon'), els.toolbar);
    b.type = 'button';
    b.dataset.name = name;
    label(b, key);
    b.addEventListener('click', onClick);
    return b;
  }

  function label(el, key) {
    el.title = text(key);
    el.setAttribute('aria-label', text(key));
  }

  function formatTime(ms) {
    const s = Math.round(ms / 1000);
    const m = Math.floor(s / 60);
    return m + ':' + String(s % 60).padStart(2, '0');
  }

  function totalTime() {
    return player.slides.reduce((sum, s, i) => sum + player.slideLength(i), 0);
  }

  function hasCaptions() {
    return player.slides.some((s) => s.ccaption && s.ccaption.nodes && s.ccaption.nodes.length) &&
      ((player.page.ccModes || 0) & player.mode) !== 0;
  }

  function buildToolbar() {
    const tb = els.toolbar;
    els.first = button('first', 'FirstSlide', () => player.jump(0));
    els.prev = button('prev', 'PreviousSlide', () => player.jump(player.index - 1));
    els.play = button('play', 'PausePrez', () => {
      if (player.state === 'ended') player.restart();
      else player.setPaused(!player.userPaused);
    });
    els.next = button('next', 'NextSlide', () => player.jump(player.index + 1));
    els.last = button('last', 'LastSlide', () => player.jump(player.slides.length - 1));
    els.counter = make('span', 'kx-counter', tb);
    els.progress = make('div', 'kx-progress', tb);
    els.progress.setAttribute('role', 'progressbar');
    els.progress.setAttribute('aria-valuemin', '0');
    els.progress.setAttribute('aria-valuemax', '100');
    label(els.progress, 'PrezProgress');
    els.progressBar = make('div', 'kx-progress-bar', els.progress);
    els.list = button('list', 'ShowSlideList', () => toggleSteps());
    els.cc = button('cc', 'HideCC', () => {
      player.captionsOn = !player.captionsOn;
      player.render();
      refresh();
    });
    els.cc.hidden = !hasCaptions();
    els.mute = button('mute', 'Mute', () => player.setVolume(player.volume, !player.muted));
    els.volume = make('input', 'kx-volume', tb);
    els.volume.type = 'range';
    els.volume.min = '0';
    els.volume.max = '100';
    label(els.volume, 'AdjustVolume');
    els.volume.addEventListener('input', () => player.setVolume(Number(els.volume.value) / 100, player.muted));
    els.fit = button('fit', 'AutoFit', () => setAutoFit(!autofit));
    els.about = button('about', 'About', () => showAbout());
  }

  function buildSteps() {
    const pane = els.steps;
    pane.textContent = '';
    const title = make('div', 'kx-steps-title', pane);
    title.textContent = text('StepsPaneTitle');
    const groups = [];
    player.slides.forEach((s, i) => {
      const name = s.group || '';
      if (!groups.length || groups[groups.length - 1].name !== name) groups.push({ name, slides: [] });
      groups[groups.length - 1].slides.push(i);
    });
    const named = groups.filter((g) => g.name).length;
    if (named) make('div', 'kx-steps-count', pane).textContent = text('HighLevelSteps', named);
    const list = make('ol', 'kx-steps-list', pane);
    for (const g of groups) {
      let into = list;
      if (g.name) {
        const item = make('li', 'kx-step-group', list);
        make('div', 'kx-step-group-name', item).textContent = g.name;
        into = make('ol', '', item);
      }
      for (const i of g.slides) {
        const li = make('li', 'kx-step', into);
        const b = make('button', 'kx-step-link', li);
        b.type = 'button';
        b.dataset.slide = String(i);
        b.textContent = player.slides[i].name || text('Slide') + ' ' + (i + 1);
        b.addEventListener('click', () => player.jump(i));
      }
    }
  }

  function toggleSteps(show) {
    els.steps.hidden = show === undefined ? !els.steps.hidden : !show;
    placeSteps();
    refresh();
  }

  // The list covers the slides only, never the toolbar that closes it.
  function placeSteps() {
    els.steps.style.top = els.frame.offsetTop + 'px';
    els.steps.style.height = els.frame.offsetHeight + 'px';
  }

  function overlay(build) {
    const box = els.message;
    box.textContent = '';
    build(box);
    box.hidden = false;
  }

  function closeOverlay() { els.message.hidden = true; }

  function showAbout() {
    const p = player.page;
    overlay((box) => {
      make('h2', '', box).textContent = text('About');
      const dl = make('dl', '', box);
      const row = (key, value) => {
        if (value === undefined || value === '') return;
        make('dt', '', dl).textContent = text(key);
        make('dd', '', dl).textContent = String(value);
      };
      row('Presentation', p.name);
      row('Description', p.description);
      row('Author', p.author);
      row('Copyright', p.copyright);
      row('Homepage', p.homepage);
      row('Date1', p.date);
      row('TotalSlides', player.slides.length);
      row('TotalTime', formatTime(totalTime()));
      row('BuiltWith', [p.appname, p.appversion].filter(Boolean).join(' '));
      const close = make('button', 'kx-btn-text', box);
      close.type = 'button';
      close.textContent = text('Close');
      close.addEventListener('click', closeOverlay);
    });
  }

  // Practice and test end on their report; the others on their end message.
  function showReport() {
    const inter = player.interact;
    const s = inter.summary();
    overlay((box) => {
      make('h2', '', box).textContent = text('Report');
      const verdict = make('p', 'kx-report-result', box);
      verdict.textContent = text(s.passed ? 'Passed' : 'Failed');
      const dl = make('dl', '', box);
      const row = (key, value) => {
        make('dt', '', dl).textContent = text(key);
        make('dd', '', dl).textContent = String(value);
      };
      row('Percentage', s.percent + '%');
      row('Points', s.points + ' / ' + s.maxPoints);
      row('TotalInteractions', s.total);
      row('TakenInteractions', s.taken);
      row('CorrectCount', s.correct);
      if (player.options.report_method === 1) {
        const send = make('button', 'kx-btn-text kx-send-report', box);
        send.type = 'button';
        send.textContent = text('SendReport');
        send.addEventListener('click', () => inter.sendReport());
      }
      const restart = make('button', 'kx-btn-text', box);
      restart.type = 'button';
      restart.textContent = text('Restart');
      restart.addEventListener('click', () => { closeOverlay(); player.restart(); });
    });
  }

  function showEnd() {
    const key = MODE_KEYS[player.mode] || 'Demo';
    if (player.interact && (player.mode === 4 || player.mode === 8) && player.options.ShowReport) {
      showReport();
      return;
    }
    overlay((box) => {
      make('p', 'kx-end-text', box).textContent = text('End' + key + 'Msg');
      const restart = make('button', 'kx-btn-text', box);
      restart.type = 'button';
      restart.textContent = text('Restart');
      restart.addEventListener('click', () => { closeOverlay(); player.restart(); });
      if (player.options.ConfirmRestart) {
        const close = make('button', 'kx-btn-text', box);
        close.type = 'button';
        close.textContent = text('Close');
        close.addEventListener('click', closeOverlay);
      }
    });
  }

  function setAutoFit(on) {
    autofit = on;
    fit();
    refresh();
  }

  function fit() {
    const w = player.size.w;
    const h = player.size.h;
    let scale = 1;
    if (autofit && w > 0 && h > 0) {
      const toolbar = els.toolbar.hidden ? 0 : els.toolbar.offsetHeight;
      scale = Math.min(global.innerWidth / w, Math.max(1, global.innerHeight - toolbar) / h);
    }
    els.frame.style.width = w * scale + 'px';
    els.frame.style.height = h * scale + 'px';
    els.view.style.transform = scale === 1 ? '' : `scale(${scale})`;
    placeSteps();
  }

  let lastState = null;
  function refresh() {
    const n = player.slides.length;
    const i = player.index;
    els.counter.textContent = text('Slide') + ' ' + (n ? i + 1 : 0) + ' / ' + n;
    els.first.disabled = els.prev.disabled = i <= 0;
    els.next.disabled = els.last.disabled = i >= n - 1;
    label(els.play, player.state === 'ended' || player.userPaused ? 'PlayPrez' : 'PausePrez');
    els.play.classList.toggle('kx-paused', player.state === 'ended' || player.userPaused);
    label(els.list, els.steps.hidden ? 'ShowSlideList' : 'HideSlideList');
    label(els.cc, player.captionsOn ? 'HideCC' : 'ShowCC');
    els.cc.classList.toggle('kx-off', !player.captionsOn);
    label(els.mute, player.muted ? 'Unmute' : 'Mute');
    els.mute.classList.toggle('kx-off', player.muted);
    els.volume.value = String(Math.round(player.volume * 100));
    label(els.fit, autofit ? 'ActualSize' : 'AutoFit');
    for (const b of els.steps.querySelectorAll('.kx-step-link')) {
      b.classList.toggle('kx-current', Number(b.dataset.slide) === i);
    }
    if (player.state === 'ended' && lastState !== 'ended') {
      if (n) showEnd();
      else overlay((box) => { make('p', 'kx-end-text', box).textContent = text('NoSlide'); });
    }
    if (player.state !== 'ended' && lastState === 'ended') closeOverlay();
    lastState = player.state;
  }

  function progressFrame() {
    const total = totalTime();
    const done = Math.min(total, player.projectTime());
    const pct = total > 0 ? Math.round((done / total) * 100) : 0;
    els.progressBar.style.width = pct + '%';
    els.progress.setAttribute('aria-valuenow', String(pct));
    global.requestAnimationFrame(progressFrame);
  }

  function onKey(e) {
    if (e.defaultPrevented || !player.options.AllowNavigate || e.target.closest('input, textarea, select')) return;
    const moves = {
      ArrowRight: () => player.jump(player.index + 1),
      PageDown: () => player.jump(player.index + 1),
      ArrowLeft: () => player.jump(player.index - 1),
      PageUp: () => player.jump(player.index - 1),
      Home: () => player.jump(0),
      End: () => player.jump(player.slides.length - 1),
    };
    if (moves[e.key]) moves[e.key]();
    else if (e.key === ' ' && !e.target.closest('button')) player.setPaused(!player.userPaused);
    else return;
    e.preventDefault();
  }

  // Applies the template parameters; the export dialog's preview calls it after it has set
  // new values, so everything here must be safe to run again on a live page.
  function UpdateTemplateParamsChanged() {
    const p = global.TemplateParams || {};
    const root = els.root;
    // "#rrggbb" from the manifest, "rgb(r, g, b)" once the parameter editor has stored a colour.
    const color = (v) => (typeof v === 'string' &&
      (/^#[0-9a-fA-F]{6}$/.test(v) || /^rgb\(\s*\d{1,3}\s*,\s*\d{1,3}\s*,\s*\d{1,3}\s*\)$/.test(v)) ? v : null);
    const setColor = (name, v) => {
      if (color(v)) root.style.setProperty(name, v);
      else root.style.removeProperty(name);
    };
    setColor('--kx-toolbar-bg', p.toolbar_color);
    setColor('--kx-button', p.button_color);
    setColor('--kx-page', p.page_color);
    doc.body.style.background = color(p.page_color) || '';
    els.toolbar.hidden = p.toolbar_visible === false;
    root.classList.toggle('kx-toolbar-top', p.toolbar_position === 1);
    els.progress.hidden = p.show_progress === false;
    if (typeof p.show_captions === 'boolean') player.captionsOn = p.show_captions;
    if (typeof p.volume === 'number') player.setVolume(p.volume / 100, player.muted);
    autofit = p.autofit === true;
    fit();
    player.render();
    refresh();
  }

  function init(p) {
    player = p;
    const $ = (id) => doc.getElementById(id);
    els = {
      root: $('kx-player'), frame: $('kx-frame'), view: $('kx-view'), toolbar: $('kx-toolbar'),
      steps: $('kx-steps'), message: $('kx-message'),
    };
    if (player.page.language) doc.documentElement.lang = player.page.language.replace('_', '-');
    els.root.classList.toggle('kx-hilight-focus', !!player.options.HilightFocus);
    els.root.dataset.mode = String(player.mode);
    doc.title = doc.title || text(MODE_KEYS[player.mode] || 'Demo');
    buildToolbar();
    buildSteps();
    player.on(refresh);
    doc.addEventListener('keydown', onKey);
    global.addEventListener('resize', () => { if (autofit) fit(); });
    UpdateTemplateParamsChanged();
    global.requestAnimationFrame(progressFrame);
  }

  global.UI = Object.freeze({ init, UpdateTemplateParamsChanged, text });
})(window);
