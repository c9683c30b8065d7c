// Plays exported slides: the slide clock, objects with their effects, the cursor, zoom-n-pan,
// captions and media. The data comes from the globals of data.js, never from a request,
// so that a page opened from the file system plays as well as a served one.
'use strict';

(function (global) {
  const doc = global.document;
  const FLAG_LOOP = 0x20000000;
  const FLAG_IGNORE_PAUSE = 0x10000000;
  const MEDIA_DRIFT_MS = 150;
  const MODES = [1, 2, 4, 8];
  const IMAGE_KINDS = new Set([0, 2, 8, 10, 11]);
  // Roles of the objects that are more than a picture to assistive technology; null leaves the
  // name to the object's own input.
  const ROLES = { 5: 'group', 6: null, 7: 'group', 8: null, 9: null, 10: 'button' };

  // Quadratic ease in and out over 0..1, shared by effects, cursor moves and zoom.
  function ease(u) {
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
  }

  function roundAway(x) {
    return Math.sign(x) * Math.round(Math.abs(x));
  }

  // Rich text comes from the project file, which may carry any markup: only formatting is
  // rebuilt from it, in elements made here, so nothing in it runs or loads.
  const RICH_TAGS = new Set(['a', 'b', 'big', 'blockquote', 'br', 'center', 'code', 'div', 'em', 'font', 'h1',
    'h2', 'h3', 'h4', 'h5', 'h6', 'hr', 'i', 'li', 'ol', 'p', 'pre', 's', 'small', 'span', 'strike', 'strong',
    'sub', 'sup', 'u', 'ul']);
  const RICH_DROPPED = new Set(['script', 'style', 'template', 'iframe', 'frame', 'object', 'embed', 'applet',
    'noscript', 'noembed', 'noframes', 'svg', 'math', 'title', 'head', 'textarea', 'select']);
  const RICH_ATTRS = new Set(['style', 'align', 'dir', 'color', 'face', 'size', 'title']);

  function safeHref(value) {
    const v = value.replace(/[\u0000-\u0020]/g, '');
    return /^(https?:\/\/[^/]|mailto:.)/i.test(v) || (!/^[a-z][a-z0-9+.-]*:/i.test(v) && !v.startsWith('//'));
  }

  function copyRich(from, to) {
    for (const node of from.childNodes) {
      if (node.nodeType === 3) {
        to.appendChild(doc.createTextNode(node.nodeValue));
        continue;
      }
      if (node.nodeType !== 1) continue;
      const tag = node.localName;
      if (RICH_DROPPED.has(tag)) continue;
      if (!RICH_TAGS.has(tag)) {
        copyRich(node, to);
        continue;
      }
      const el = doc.createElement(tag);
      for (const attr of node.attributes) {
        const name = attr.name.toLowerCase();
        if (RICH_ATTRS.has(name)) {
          if (name === 'style' && /url\s*\(|expression\s*\(|javascript:/i.test(attr.value)) continue;
          el.setAttribute(name, attr.value);
        } else if (name === 'href' && tag === 'a' && safeHref(attr.value)) {
          el.setAttribute('href', attr.value);
          el.setAttribute('target', '_blank');
          el.setAttribute('rel', 'noopener noreferrer');
        }
      }
      copyRich(node, el);
      to.appendChild(el);
    }
  }

  function setRichText(el, html) {
    el.textContent = '';
    const parsed = new DOMParser().parseFromString('<body>' + String(html == null ? '' : html), 'text/html');
    copyRich(parsed.body, el);
  }

  // Where an effect draws an object at time t of the effect: opacity 0..1, the drawing
  // position and, for peek and wipe, the clip rectangle. `size` is the slide's for fly.
  function effectState(eff, r, size, exiting, t) {
    const s = { opacity: 1, x: r.l, y: r.t, clip: null };
    if (!eff) return s;
    const p = eff.duration < 1 ? 1 : ease(t / eff.duration);
    const type = eff.type;
    if (type === 1) {
      const from = exiting ? 255 : 0;
      const change = exiting ? -255 : 255;
      s.opacity = Math.trunc(from + change * p) / 255;
      return s;
    }
    if (type !== 2 && type !== 3 && type !== 4) return s;
    const area = type === 2
      ? { left: 0, top: 0, right: size.w, bottom: size.h }
      : { left: r.l, top: r.t, right: r.l + r.w, bottom: r.t + r.h };
    if (type !== 2) s.clip = { l: r.l, t: r.t, w: r.w, h: r.h };
    let px;
    let py;
    switch (eff.dir) {
      case 1: px = r.l; py = area.bottom; break;
      case 3: px = area.right; py = r.t; break;
      case 4: px = r.l; py = area.top - r.h; break;
      case 5: px = area.left - r.w; py = area.bottom; break;
      case 6: px = area.right; py = area.bottom; break;
      case 7: px = area.left - r.w; py = area.top - r.h; break;
      case 8: px = area.right; py = area.top - r.h; break;
      default: px = area.left - r.w; py = r.t; break;
    }
    const [ax, ay, bx, by] = exiting ? [r.l, r.t, px, py] : [px, py, r.l, r.t];
    const x = ax + (bx - ax) * p;
    const y = ay + (by - ay) * p;
    if (type === 4) s.clip = { l: x, t: y, w: r.w, h: r.h };
    else { s.x = x; s.y = y; }
    return s;
  }

  // The cursor of a path at slide time t: the hot spot position, the offset of the hot spot
  // inside the image and the image, or null when no stop shows the cursor.
  function cursorAt(path, t) {
    const stops = path.cursors || [];
    let segStart = 0;
    let img = null;
    for (let i = 0; i < stops.length; ++i) {
      const c = stops[i];
      if (c.img) img = c.img;
      if (t < segStart) return null;
      const last = i === stops.length - 1;
      const shown = { stop: i, pos: c.pos, rpos: c.rpos, img, rect: c.rect };
      if (last && c.start < 0) return shown;
      if (t <= segStart + c.start) return shown;
      if (last) return null;
      const next = stops[i + 1];
      const moveEnd = segStart + c.start + c.move;
      if (t <= moveEnd) {
        const u = ease((t - segStart - c.start) / c.move);
        return {
          stop: i, rpos: c.rpos, img, rect: c.rect,
          pos: { l: roundAway(c.pos.l + u * (next.pos.l - c.pos.l)),
                 t: roundAway(c.pos.t + u * (next.pos.t - c.pos.t)) },
        };
      }
      if (t <= moveEnd + c.stop) return { stop: i, pos: next.pos, rpos: c.rpos, img, rect: c.rect };
      segStart = moveEnd + c.stop;
    }
    return null;
  }

  // Click effects of a path at slide time t: the stop's position, the strip and its frame.
  function clickAt(path, t) {
    const stops = path.cursors || [];
    let segStart = 0;
    for (let i = 0; i < stops.length; ++i) {
      const c = stops[i];
      if (c.click !== undefined && c.click_eff) {
        const e = c.click_eff;
        const at = segStart + c.click;
        const length = e.fr_count * e.fr_dur;
        if (t >= at && t <= at + length) {
          const frame = Math.min(e.fr_count - 1, Math.floor((t - at) / e.fr_dur));
          return { pos: c.pos, eff: e, frame };
        }
      }
      segStart += c.start + c.move + c.stop;
    }
    return null;
  }

  // Click times of a path in slide time, with their sounds.
  function clickSounds(path) {
    const out = [];
    let segStart = 0;
    for (const c of path.cursors || []) {
      if (c.click !== undefined && c.sound !== undefined) out.push({ at: segStart + c.click, sound: c.sound });
      segStart += c.start + c.move + c.stop;
    }
    return out;
  }

  // The view of the zoom-n-pan areas at slide time t: scale and translation in output pixels.
  function zoomAt(areas, mode, t) {
    const list = (areas || []).filter((a) => a.showMode & mode)
      .map((a, i) => ({ a, i }))
      .sort((x, y) => x.a.startTime - y.a.startTime || x.i - y.i)
      .map((x) => x.a);
    let prev = { s: 1, x: 0, y: 0 };
    let view = { s: 1, tx: 0, ty: 0 };
    for (const a of list) {
      if (t <= a.startTime) break;
      const s1 = a.scale / 100;
      const x1 = a.pos.l;
      const y1 = a.pos.t;
      if (a.inDuration > 0 && t <= a.startTime + a.inDuration) {
        const u = ease((t - a.startTime) / a.inDuration);
        const s = prev.s / (1 - u * (1 - prev.s / s1));
        const cx = prev.x + u * (x1 - prev.x);
        const cy = prev.y + u * (y1 - prev.y);
        view = { s, tx: roundAway(-s * cx), ty: roundAway(-s * cy) };
      } else {
        view = { s: s1, tx: roundAway(-s1 * x1), ty: roundAway(-s1 * y1) };
      }
      prev = { s: s1, x: x1, y: y1 };
    }
    return view;
  }

  // The caption node shown at slide time t: the first whose span holds t.
  function captionAt(caption, t) {
    for (const n of (caption && caption.nodes) || []) {
      if (n.startTime <= t && t <= n.startTime + n.duration) return n;
    }
    return null;
  }

  const NAMED_ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

  // The attribute escaping of exported texts undone as plain text: nothing of it is parsed
  // as markup, so it can only ever reach the page through setAttribute or textContent.
  function decodeAttr(s) {
    return String(s).replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, (m, e) => {
      if (e[0] !== '#') return Object.prototype.hasOwnProperty.call(NAMED_ENTITIES, e) ? NAMED_ENTITIES[e] : m;
      const code = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : m;
    });
  }

  function px(v) { return v + 'px'; }

  // Whether the element can go to `seconds`: a server that does not answer byte ranges lets
  // the browser play a sound through but not seek in it, and asking again every frame only
  // stalls it.
  function seekable(m, seconds) {
    const r = m.seekable;
    for (let i = 0; i < r.length; ++i) if (seconds >= r.start(i) && seconds <= r.end(i)) return true;
    return false;
  }

  function place(el, r) {
    el.style.left = px(r.l);
    el.style.top = px(r.t);
    el.style.width = px(r.w);
    el.style.height = px(r.h);
  }

  // -------------------------------------------------------------------------------------
  // Scene objects

  class SceneObject {
    constructor(player, data, slideIndex, parent) {
      this.player = player;
      this.data = data;
      this.parent = parent;
      this.media = null;
      // The narration's state (see narrationHold): a play() under way, refused by the browser,
      // started, heard to its end.
      this.playPending = false;
      this.refused = false;
      this.started = false;
      this.heardOut = false;
      this.vend = null;
      this.onProject = slideIndex === player.slides.length;
      const r = data.rect || (parent ? parent.data.rect : { l: 0, t: 0, w: 0, h: 0 });
      this.rect = r;
      this.clip = doc.createElement('div');
      this.clip.className = 'kx-obj kx-kind-' + data.kind;
      this.clip.dataset.id = data.id;
      this.body = doc.createElement('div');
      this.body.className = 'kx-obj-body';
      this.clip.appendChild(this.body);
      const opts = player.options;
      if (IMAGE_KINDS.has(data.kind) && data.rect) {
        const img = doc.createElement('img');
        img.alt = '';
        img.src = player.dataPath('img_' + slideIndex + '.' + data.id + '.png');
        img.className = 'kx-obj-img';
        this.body.appendChild(img);
      }
      if (data.fshtml !== undefined && data.kind !== 3) {
        const text = doc.createElement('div');
        text.className = 'kx-text';
        if (data.fscss) text.style.cssText = data.fscss;
        const zoom = player.zoom;
        const tr = data.tr || { l: 0, t: 0, w: r.w, h: r.h };
        text.style.left = px(tr.l);
        text.style.top = px(tr.t);
        text.style.width = px(tr.w / zoom);
        text.style.height = px(tr.h / zoom);
        if (zoom !== 1) text.style.transform = 'scale(' + zoom + ')';
        setRichText(text, data.fshtml);
        this.body.appendChild(text);
      }
      // A toggle is named by the label of its answer, which says what choosing it means.
      const label = data.kind === 6 && parent && parent.data.kind === 5 ? parent.data.note : null;
      const acc = label && label.acctext !== undefined ? label.acctext : data.acctext;
      this.accName = acc !== undefined ? decodeAttr(acc) : null;
      // A question or an answer is a group around the inputs it holds, a button is a button,
      // and a text box, drop-down or toggle gives its name to its input (interact.decorate);
      // only what takes no input is a picture.
      const role = Object.prototype.hasOwnProperty.call(ROLES, data.kind) ? ROLES[data.kind] : 'img';
      if (this.accName !== null && role) {
        this.clip.setAttribute('aria-label', this.accName);
        this.clip.setAttribute('role', role);
        if (opts.AllowNavigate && role !== 'group') this.clip.tabIndex = 0;
      }
      if (data.video !== undefined) this.makeVideo(slideIndex);
      else if (data.audio !== undefined) this.makeAudio();
      // An answer holds its label and its input under their own keys.
      const parts = data.kind === 5 ? [data.note, data.act].filter(Boolean) : data.ctrls;
      this.children = (data.kind === 7 || data.kind === 5 || data.kind === 12)
        ? (parts || []).map((c) => new SceneObject(player, c, slideIndex, this)) : [];
      for (const c of this.children) this.body.appendChild(c.clip);
      if (player.interact) player.interact.decorate(this);
    }

    makeAudio() {
      const a = this.player.makeMedia('audio', this.data.audio);
      this.media = a;
      this.clip.appendChild(a);
    }

    makeVideo(slideIndex) {
      const base = 'img_' + slideIndex + '.' + this.data.id + '.jpg';
      const v = this.player.makeMedia('video', this.data.video);
      v.poster = this.player.dataPath('vstart_' + base);
      v.className = 'kx-video';
      v.playsInline = true;
      this.media = v;
      this.vend = doc.createElement('img');
      this.vend.className = 'kx-vend';
      this.vend.alt = '';
      this.vend.hidden = true;
      this.vend.src = this.player.dataPath('vend_' + base);
      v.addEventListener('ended', () => { this.showEnd(true); });
      this.body.appendChild(v);
      this.body.appendChild(this.vend);
    }

    showEnd(ended) {
      if (!this.vend) return;
      this.vend.hidden = !ended;
      this.media.style.visibility = ended ? 'hidden' : 'visible';
    }

    // Where the object stands in the time t of its slide (project time on the project slide).
    span(slideDuration, t) {
      const d = this.data;
      if (this.parent) return this.parent.span(slideDuration, t);
      // One hidden until an action shows it lasts from that moment, on the page's own clock:
      // a message shown while the slide waits for the learner still comes and goes.
      const shownAt = d.startTime < 0 ? this.player.shownAt.get(d.id) : undefined;
      const start = shownAt === undefined ? d.startTime : t - (global.performance.now() - shownAt);
      let end;
      if (d.duration === -1 || d.duration === undefined) end = slideDuration;
      else if (d.duration < 0) end = start + (d.meddur || 0);
      else end = start + d.duration;
      return { start, end };
    }

    seenIn(mode) {
      const d = this.data;
      return d.showMode === undefined || (d.showMode & mode) !== 0;
    }

    // The show mode only says where an area is seen: outside the demonstration a click,
    // key or hover area waits for the learner in every mode, unseen where it is not shown
    // (a key-stroke area is shown in no mode by default).
    listensUnseen(mode) {
      const d = this.data;
      return mode !== 1 && !this.parent && d.kind === 11 && !!d.evt;
    }

    // With `unseen`, whether the object is there to act on, whatever its show mode.
    isShown(mode, slideDuration, t, unseen = false) {
      const d = this.data;
      if (!unseen && !this.seenIn(mode)) return false;
      if (this.player.hiddenById.has(d.id)) return false;
      if (d.startTime < 0 && !this.player.shownById.has(d.id)) return false;
      if (this.parent) return this.parent.isShown(mode, slideDuration, t, unseen);
      const { start, end } = this.span(slideDuration, t);
      if (t >= start && t < end) return true;
      // An object that waits for the learner at its own end stays while the clock stands there.
      return t === end && t >= start && (this.keptByHold(slideDuration, end) ||
        (!!this.player.interact && this.player.interact.waitsAt(this, t)));
    }

    // While the clock is held for the learner where an object lasting to the slide's end would
    // already be leaving, that object stays whole: the slide is still asking, and its caption
    // with it.
    keptByHold(slideDuration, end) {
      const d = this.data;
      if (this.parent || this.onProject || d.duration !== -1 || end !== slideDuration || !this.player.interact) {
        return false;
      }
      const hold = this.player.interact.holdTime();
      return hold <= end && hold >= end - (d.outeff ? d.outeff.duration : 0);
    }

    render(mode, slideDuration, t, playing) {
      let shown = this.isShown(mode, slideDuration, t);
      // An unseen click or hover area stays in the page, transparent, to take the pointer.
      const unseen = !shown && this.listensUnseen(mode) && this.data.type !== 2 &&
        this.isShown(mode, slideDuration, t, true);
      shown = shown || unseen;
      this.clip.hidden = !shown;
      if (this.media) this.syncMedia(shown, t, playing);
      if (!shown || this.parent) {
        if (this.parent && shown) {
          this.placeChild();
          // An answer's label and input sit one level further down.
          for (const c of this.children) c.render(mode, slideDuration, t, playing);
        }
        return;
      }
      const d = this.data;
      const { start, end } = this.span(slideDuration, t);
      const size = this.player.size;
      let s = effectState(null, this.rect, size, false, 0);
      if (d.ineff && t - start < d.ineff.duration) s = effectState(d.ineff, this.rect, size, false, t - start);
      else if (d.outeff && end - t <= d.outeff.duration && !this.keptByHold(slideDuration, end)) {
        s = effectState(d.outeff, this.rect, size, true, d.outeff.duration - (end - t));
      }
      this.clip.style.opacity = unseen ? '0' : String(s.opacity);
      const box = s.clip || { l: s.x, t: s.y, w: this.rect.w, h: this.rect.h };
      place(this.clip, box);
      this.clip.classList.toggle('kx-clipped', !!s.clip);
      this.body.style.left = px(s.x - box.l);
      this.body.style.top = px(s.y - box.t);
      this.body.style.width = px(this.rect.w);
      this.body.style.height = px(this.rect.h);
      for (const c of this.children) c.render(mode, slideDuration, t, playing);
    }

    placeChild() {
      const r = this.rect;
      const p = this.parent.rect;
      place(this.clip, { l: r.l - p.l, t: r.t - p.t, w: r.w, h: r.h });
      place(this.body, { l: 0, t: 0, w: r.w, h: r.h });
    }

    // A sound of the slide's own is heard to its end: once started it is never sought, nor
    // stopped by the clock reaching its end or the slide's, since a sound that started late,
    // or comes from a server that cannot seek, would lose its last words. Looping sounds and
    // those of the project slide follow the clock.
    isNarration() {
      const d = this.data;
      return d.audio !== undefined && d.video === undefined && !this.onProject && !this.parent &&
        (d.flags & FLAG_LOOP) === 0;
    }

    // The narration's element while it is still to be heard out, else null.
    sounding() {
      const m = this.media;
      if (!m || !this.isNarration() || !this.started || this.heardOut || m.ended || m.error) return null;
      return !m.paused || this.playPending || this.player.userPaused ? m : null;
    }

    play() {
      const m = this.media;
      this.playPending = true;
      const p = m.play();
      const settled = (refused) => {
        this.playPending = false;
        this.refused = refused;
      };
      if (p && p.then) p.then(() => settled(false), () => settled(true));
      else settled(false);
    }

    // Media follow the slide clock: they seek when they drift, where the server lets them,
    // pause with the slide unless told to ignore pausing, loop when flagged and show the last
    // picture once done. A narration only starts where the clock stands.
    syncMedia(shown, t, playing) {
      const m = this.media;
      const d = this.data;
      if (this.sounding() && !this.player.hiddenById.has(d.id) &&
          t >= this.span(this.player.slideDuration(), t).end) {
        this.player.keepSounding(m);
        return;
      }
      if (!shown) {
        if (!m.paused) m.pause();
        return;
      }
      const local = t - this.span(this.player.slideDuration(), t).start;
      const length = d.meddur || 0;
      const loop = (d.flags & FLAG_LOOP) !== 0;
      const narration = this.isNarration();
      if (narration && m.ended) this.heardOut = true;
      const ended = narration ? !!this.heardOut : !loop && length > 0 && local >= length;
      this.showEnd(ended);
      if (ended) {
        if (!m.paused) m.pause();
        return;
      }
      const target = loop && length > 0 ? local % length : local;
      const run = playing || (d.flags & FLAG_IGNORE_PAUSE) !== 0;
      // play() on an element that has ended rewinds it, so the seek comes after it.
      if (run && m.paused && !this.playPending) this.play();
      else if (!run && !m.paused) m.pause();
      if (narration && this.started) return;
      this.started = this.started || run;
      if (!m.seeking && Math.abs(m.currentTime * 1000 - target) > MEDIA_DRIFT_MS && seekable(m, target / 1000)) {
        m.currentTime = target / 1000;
      }
    }

    stop() {
      if (this.media) {
        this.media.pause();
        this.media.removeAttribute('src');
        this.media.load();
      }
      for (const c of this.children) c.stop();
    }
  }

  // -------------------------------------------------------------------------------------
  // Player

  class Player {
    constructor(data, initialMode) {
      this.data = data;
      this.options = data.options || {};
      this.page = data.page || {};
      this.zoom = (this.options.zoom_percent || 100) / 100;
      const all = data.slides || [];
      this.slides = all.slice(0, Math.max(0, all.length - 1));
      this.projectSlide = all.length ? all[all.length - 1] : null;
      // A slide lasts its stored duration, or longer where its content runs on (a click's
      // effect past the pointer's last stop, an object): the export spaces the start times by
      // these lengths, as the editor counts them, and the project slide spans them all.
      this.lengths = this.slides.map((s, i) => {
        const next = i + 1 < this.slides.length ? this.slides[i + 1].startTime
          : (this.projectSlide && this.projectSlide.duration);
        return Math.max(s.duration || 0, (next || 0) - (s.startTime || 0));
      });
      this.mode = MODES.includes(initialMode) ? initialMode : 1;
      this.size = { w: this.page.width || 0, h: this.page.height || 0 };
      this.index = 0;
      this.time = 0;
      this.fxTime = 0;
      this.state = 'loading';
      this.userPaused = false;
      this.last = null;
      this.volume = 1;
      this.muted = false;
      this.captionsOn = true;
      this.shownById = new Set();
      this.hiddenById = new Set();
      // When each object shown by an action was shown, on the page's clock.
      this.shownAt = new Map();
      this.objects = [];
      this.projectObjects = [];
      this.loads = new Map();
      this.loaded = new Set();
      this.listeners = [];
      this.lastCursorT = -1;
      this.loadToken = 0;
      this.els = null;
      this.clickSoundElems = new Map();
      // Narrations of slides already left, still being heard out.
      this.tails = new Set();
      this.interact = global.KXInteractions ? new global.KXInteractions(this) : null;
      this.lms = global.KXScormLink ? new global.KXScormLink(this) : null;
    }

    dataPath(name) { return 'data/' + name; }

    mediaSrc(kind, id) {
      const probe = doc.createElement(kind);
      const [main, open] = kind === 'video'
        ? [['mp4', 'video/mp4'], ['webm', 'video/webm']]
        : [['mp3', 'audio/mpeg'], ['ogg', 'audio/ogg']];
      const ext = !probe.canPlayType(main[1]) && this.options.ExportHTML5 && probe.canPlayType(open[1])
        ? open[0] : main[0];
      return this.dataPath('res_' + id + '.' + ext);
    }

    makeMedia(kind, id) {
      const m = doc.createElement(kind);
      m.preload = 'auto';
      m.src = this.mediaSrc(kind, id);
      m.volume = this.volume;
      m.muted = this.muted;
      return m;
    }

    mediaElements() {
      return [...this.objects, ...this.projectObjects].flatMap(function all(o) {
        return [o.media, ...o.children.flatMap(all)].filter(Boolean);
      }).concat([...this.clickSoundElems.values()], [...this.tails]);
    }

    start() {
      if (!this.slides.length) {
        this.state = 'ended';
        this.emit();
        return;
      }
      for (const id of (this.projectSlide && this.projectSlide.clkSounds) || []) {
        const a = this.makeMedia('audio', id);
        this.clickSoundElems.set(id, a);
      }
      this.buildProject();
      if (this.interact) {
        this.interact.attach(this.els.view);
        this.interact.start();
      }
      // A suspended visit goes on where it was left, with its answers.
      this.goTo(this.lms ? this.lms.start() : 0);
      const frame = () => { this.update(); global.requestAnimationFrame(frame); };
      global.requestAnimationFrame(frame);
    }

    on(fn) { this.listeners.push(fn); }

    emit() { for (const fn of this.listeners) fn(this); }

    slide() { return this.slides[this.index]; }

    slideLength(i) { return this.lengths[i]; }

    slideDuration() { return this.lengths[this.index]; }

    load(src) {
      let p = this.loads.get(src);
      if (!p) {
        p = new Promise((resolve) => {
          const img = new global.Image();
          // A picture that fails still lets the slide play, without it.
          img.onload = img.onerror = () => { this.loaded.add(src); resolve(); };
          img.src = src;
        });
        this.loads.set(src, p);
      }
      return p;
    }

    slideImage(i) {
      return this.dataPath('slide_' + i + '.' + (this.options.image_format === 'jpg' ? 'jpg' : 'png'));
    }

    slideImages(i) {
      const list = [this.slideImage(i)];
      const walk = (ctrls) => {
        for (const c of ctrls || []) {
          if (IMAGE_KINDS.has(c.kind) && c.rect) list.push(this.dataPath('img_' + i + '.' + c.id + '.png'));
          walk(c.ctrls);
        }
      };
      walk(this.slides[i].ctrls);
      let img = null;
      for (const c of (this.slides[i].cursor && this.slides[i].cursor.cursors) || []) {
        if (c.img && c.img !== img) list.push(this.dataPath(c.img));
        img = c.img || img;
        if (c.click_eff) list.push(this.dataPath(c.click_eff.file));
      }
      return list;
    }

    buildProject() {
      const ps = this.projectSlide;
      if (!ps) return;
      const n = this.slides.length;
      this.projectObjects = (ps.ctrls || []).map((c) => new SceneObject(this, c, n, null));
      for (const o of this.projectObjects) this.els.project.appendChild(o.clip);
    }

    // Shows slide i and starts its clock once its pictures are in; the next slide's pictures
    // load meanwhile so that the change is seamless.
    // `onward` says the last slide ran out: its narrations are heard to their end.
    goTo(i, carry = 0, onward = false) {
      if (!onward) this.stopTails();
      for (const o of this.objects) {
        const m = onward ? o.sounding() : null;
        if (m) {
          o.media = null;
          this.tails.add(m);
          // Left in the page, since an element taken out of it stops.
          this.els.tails.appendChild(m);
          m.addEventListener('ended', () => this.dropTail(m), { once: true });
        }
        o.stop();
      }
      this.objects = [];
      this.els.objects.textContent = '';
      this.index = i;
      this.time = 0;
      this.fxTime = 0;
      this.lastCursorT = -1;
      this.shownById.clear();
      this.hiddenById.clear();
      this.shownAt.clear();
      const s = this.slide();
      this.objects = (s.ctrls || []).map((c) => new SceneObject(this, c, i, null));
      for (const o of this.objects) this.els.objects.appendChild(o.clip);
      if (this.interact) this.interact.slideStarted();
      if (this.lms) this.lms.slideShown();
      this.els.bg.src = this.slideImage(i);
      this.els.view.setAttribute('aria-label', s.acctext !== undefined ? decodeAttr(s.acctext) : (s.name || ''));
      const token = ++this.loadToken;
      const ready = Promise.all(this.slideImages(i).map((src) => this.load(src)));
      if (i + 1 < this.slides.length) for (const src of this.slideImages(i + 1)) this.load(src);
      // A preloaded slide goes on in the same frame, with the time left over from the last
      // one, so that the clock does not lose the part of a frame past a slide's end.
      if (this.slideImages(i).every((src) => this.loaded.has(src))) {
        this.state = this.userPaused ? 'paused' : 'playing';
        this.render();
        this.emit();
        return carry;
      }
      this.state = 'loading';
      ready.then(() => {
        if (token !== this.loadToken) return;
        this.state = this.userPaused ? 'paused' : 'playing';
        this.last = global.performance.now();
        this.render();
        this.emit();
      });
      this.render();
      this.emit();
      return 0;
    }

    // Brings the clock up to the present and draws; called every frame and on every read
    // of the test interface, so that reads are exact for the time they are made.
    update() {
      if (!this.els) return;
      const now = global.performance.now();
      if (this.last === null) this.last = now;
      let dt = now - this.last;
      this.last = now;
      while (dt > 0 && this.state === 'playing') {
        const s = this.slide();
        if (s.ineff && this.fxTime < s.ineff.duration) {
          const room = s.ineff.duration - this.fxTime;
          const step = Math.min(dt, room);
          this.fxTime += step;
          dt -= step;
          continue;
        }
        // The clock waits where an interaction waits for the learner, also at the slide's
        // very end, where an object lasting to the end waits.
        const length = this.slideDuration();
        const hold = this.interact ? this.interact.holdTime() : Infinity;
        if (hold <= length && this.time + dt >= hold) {
          this.time = Math.max(this.time, hold);
          dt = 0;
          this.interact.reachedHold(this.time);
          break;
        }
        const room = length - this.time;
        if (dt < room) {
          this.time += dt;
          dt = 0;
        } else {
          this.time = length;
          dt -= room;
          this.render();
          dt = this.next(dt);
        }
      }
      this.render();
    }

    // Returns the part of `carry` the next slide takes.
    next(carry = 0) {
      if (this.index + 1 < this.slides.length) return this.goTo(this.index + 1, carry, true);
      this.finish();
      return 0;
    }

    // Ends the mode where it stands: at the last slide's end, or by an action or time limit.
    finish() {
      if (this.state === 'ended') return;
      this.state = 'ended';
      if (this.index + 1 >= this.slides.length) this.time = this.slideDuration();
      if (this.interact) this.interact.ended();
      if (this.lms) this.lms.ended();
      this.render();
      this.emit();
    }

    // A narration the clock has passed plays on, and pauses and goes on with the presentation.
    keepSounding(m) {
      if (this.userPaused) {
        if (!m.paused) m.pause();
      } else if (m.paused) {
        m.play().catch(() => {});
      }
    }

    dropTail(m) {
      this.tails.delete(m);
      m.pause();
      m.removeAttribute('src');
      m.load();
      m.remove();
    }

    stopTails() {
      for (const m of [...this.tails]) this.dropTail(m);
    }

    setObjectShown(id, shown) {
      if (shown) {
        this.hiddenById.delete(id);
        this.shownById.add(id);
        this.shownAt.set(id, global.performance.now());
      } else {
        this.hiddenById.add(id);
        this.shownById.delete(id);
      }
    }

    jump(i) {
      if (i < 0 || i >= this.slides.length) return;
      if (this.state === 'ended') this.userPaused = false;
      this.goTo(i);
    }

    restart() {
      this.userPaused = false;
      if (this.interact) this.interact.restarted();
      this.goTo(0);
    }

    setPaused(paused) {
      this.userPaused = paused;
      for (const m of this.tails) this.keepSounding(m);
      if (this.state === 'playing' && paused) this.state = 'paused';
      else if (this.state === 'paused' && !paused) {
        this.state = 'playing';
        this.last = global.performance.now();
      }
      this.render();
      this.emit();
    }

    setVolume(volume, muted) {
      this.volume = Math.min(1, Math.max(0, volume));
      this.muted = muted;
      for (const m of this.mediaElements()) {
        m.volume = this.volume;
        m.muted = this.muted;
      }
      this.emit();
    }

    projectTime() { return (this.slide() ? this.slide().startTime || 0 : 0) + this.time; }

    render() {
      const s = this.slide();
      if (!s || !this.els) return;
      const t = this.time;
      const playing = this.state === 'playing';
      const view = zoomAt(s.zoomAreas, this.mode, t);
      this.els.stage.style.transform = view.s === 1 && view.tx === 0 && view.ty === 0
        ? 'none' : `matrix(${view.s}, 0, 0, ${view.s}, ${view.tx}, ${view.ty})`;
      const fx = s.ineff && this.fxTime < s.ineff.duration
        ? effectState(s.ineff, { l: 0, t: 0, w: this.size.w, h: this.size.h }, this.size, false, this.fxTime)
        : null;
      this.renderSlideEffect(fx);
      for (const o of this.objects) o.render(this.mode, this.slideDuration(), t, playing);
      const ps = this.projectSlide;
      const pt = this.projectTime();
      for (const o of this.projectObjects) o.render(this.mode, ps.duration, pt, playing);
      if (this.interact) {
        if (playing) this.interact.reachedHold(t);
        this.interact.render(t);
      }
      this.renderCursor(s.cursor, t, playing);
      this.renderCaption(s.ccaption, t);
    }

    renderSlideEffect(fx) {
      const el = this.els.slidefx;
      if (!fx) {
        el.style.opacity = '';
        el.style.transform = '';
        el.style.clipPath = '';
        return;
      }
      el.style.opacity = String(fx.opacity);
      el.style.transform = `translate(${fx.x}px, ${fx.y}px)`;
      el.style.clipPath = fx.clip
        ? `inset(${fx.clip.t}px ${this.size.w - fx.clip.l - fx.clip.w}px ${this.size.h - fx.clip.t - fx.clip.h}px ${fx.clip.l}px)`
        : '';
    }

    renderCursor(path, t, playing) {
      const cur = this.els.cursor;
      const eff = this.els.clickeff;
      const shown = path && (path.showMode & this.mode) ? cursorAt(path, t) : null;
      this.cursorPos = shown ? { l: shown.pos.l, t: shown.pos.t } : null;
      if (!shown || !shown.img) {
        cur.hidden = true;
      } else {
        cur.hidden = false;
        const img = cur.firstElementChild;
        const src = this.dataPath(shown.img);
        if (img.getAttribute('src') !== src) img.setAttribute('src', src);
        cur.style.left = px(shown.pos.l - shown.rpos.l);
        cur.style.top = px(shown.pos.t - shown.rpos.t);
      }
      const click = path && (path.showMode & this.mode) ? clickAt(path, t) : null;
      if (!click) {
        eff.hidden = true;
      } else {
        const e = click.eff;
        eff.hidden = false;
        eff.style.backgroundImage = `url("${this.dataPath(e.file)}")`;
        eff.style.backgroundSize = px(e.w * e.fr_count) + ' ' + px(e.h);
        eff.style.backgroundPosition = px(-click.frame * e.w) + ' 0px';
        place(eff, { l: click.pos.l - e.w / 2, t: click.pos.t - e.h / 2, w: e.w, h: e.h });
      }
      if (path && playing && (path.showMode & this.mode)) {
        for (const c of clickSounds(path)) {
          if (this.lastCursorT < c.at && c.at <= t) this.playClick(c.sound);
        }
      }
      this.lastCursorT = t;
    }

    playClick(id) {
      let a = this.clickSoundElems.get(id);
      if (!a) {
        a = this.makeMedia('audio', id);
        this.clickSoundElems.set(id, a);
      }
      a.currentTime = 0;
      a.play().catch(() => {});
    }

    captionsShown() {
      return this.captionsOn && ((this.page.ccModes || 0) & this.mode) !== 0;
    }

    renderCaption(caption, t) {
      const el = this.els.cc;
      const node = this.captionsShown() ? captionAt(caption, t) : null;
      if (!node) {
        el.hidden = true;
        el.dataset.node = '';
        return;
      }
      el.hidden = false;
      const key = String(caption.nodes.indexOf(node));
      if (el.dataset.node !== key) {
        el.dataset.node = key;
        setRichText(el, node.fshtml);
        place(el, node.rect);
      }
    }
  }

  const player = new Player(global.KX || {}, global.KXInitialMode);

  // Read-only view for tests and for scripts a page adds.
  Object.defineProperty(global, '__kxPlayer', {
    value: Object.freeze({
      get slide() { player.update(); return player.index; },
      get time() { player.update(); return player.time; },
      get mode() { return player.mode; },
      get state() { player.update(); return player.state; },
      get score() { return player.interact ? player.interact.score() : 0; },
      get waiting() {
        player.update();
        return player.interact ? player.interact.active.filter((i) => i.waiting && !i.done).map((i) => i.data.id) : [];
      },
      get cursor() { player.update(); return player.cursorPos ? { ...player.cursorPos } : null; },
    }),
    writable: false,
    configurable: false,
  });

  global.KXPlayer = {
    player,
    ease, effectState, cursorAt, clickAt, zoomAt, captionAt, decodeAttr,
  };

  function boot() {
    const $ = (id) => doc.getElementById(id);
    const els = {
      view: $('kx-view'), slidefx: $('kx-slidefx'), stage: $('kx-stage'), bg: $('kx-bg'),
      objects: $('kx-objects'), project: $('kx-project'), cursor: $('kx-cursor'),
      clickeff: $('kx-clickeff'), cc: $('kx-cc'), tails: doc.createElement('div'),
    };
    els.tails.hidden = true;
    els.view.appendChild(els.tails);
    els.view.style.width = px(player.size.w);
    els.view.style.height = px(player.size.h);
    if (player.page.ccStyle) els.cc.style.cssText = player.page.ccStyle;
    els.cc.style.backgroundImage = `url("data/${player.page.ccBackground || 'cc_bgimage.png'}")`;
    player.els = els;
    if (global.UI && global.UI.init) global.UI.init(player);
    player.start();
  }

  if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', boot);
  else boot();
})(window);
