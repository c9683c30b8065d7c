// Writes a three-slide HTML5 export from the template's sources, the way the exporter lays
// it out: start pages with their tags replaced, the data globals, slide and object pictures,
// a cursor with a click effect and sound, a zoom, captions, and audio and video from ffmpeg.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

export const WIDTH = 640;
export const HEIGHT = 360;

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// RGBA PNG from a function of the pixel position.
export function encodePng(w, h, pixel) {
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const [r, g, b, a] = pixel(x, y);
      raw.set([r, g, b, a], y * (w * 4 + 1) + 1 + x * 4);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// 8-bit RGB or RGBA PNG, not interlaced: what the browser's screenshots are.
export function decodePng(buf) {
  let off = 8;
  let w = 0;
  let h = 0;
  let channels = 4;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.toString('latin1', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      w = data.readUInt32BE(0);
      h = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || (data[9] !== 2 && data[9] !== 6)) throw new Error('unsupported PNG');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels;
  const out = Buffer.alloc(w * h * 4);
  const prev = Buffer.alloc(stride);
  const cur = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 0xff;
    }
    for (let x = 0; x < w; ++x) {
      out.set([cur[x * channels], cur[x * channels + 1], cur[x * channels + 2],
        channels === 4 ? cur[x * channels + 3] : 255], (y * w + x) * 4);
    }
    cur.copy(prev);
  }
  return { width: w, height: h, data: out };
}

const DERIVED_KEYS = ['Presentation', 'Description', 'Author', 'Copyright', 'Homepage', 'Slide',
  'Slides', 'TotalTime', 'TotalSlides', 'TakenSlides', 'TotalInteractions', 'TakenInteractions',
  'Percentage', 'Passed', 'Failed', 'Taken', 'NotTaken', 'Report', 'SlideIndex', 'Attempts',
  'Result', 'Results', 'Details', 'Correct', 'Incorrect', 'PartialCorrect', 'Incomplete',
  'Points', 'MaxPoints', 'SendReport', 'Restart', 'Finish', 'Tutorial', 'Practice', 'Test',
  'ConfirmRestart', 'ShowSlideList', 'HideSlideList', 'FirstSlide', 'LastSlide', 'PreviousSlide',
  'NextSlide', 'Answer', 'InteractionType', 'MouseClick', 'KeyStroke', 'TextBox', 'Button',
  'MultipleChoice', 'MultipleResponse', 'FillBlank', 'Essay', 'Sequence', 'FillMultipleBlank',
  'ActualSize', 'SlideList', 'SlideNotes', 'Close', 'Float', 'Dock', 'More', 'Minimize',
  'Restore', 'Cursor', 'Collapsed', 'Expanded', 'NotVisited', 'Completed', 'Current'];

// The export's language table in English; a few texts as the table gives them.
export function languageEntries() {
  const lang = {};
  for (const k of DERIVED_KEYS) lang[k] = k.replace(/([a-z])([A-Z])/g, '$1 $2');
  Object.assign(lang, {
    Date1: 'Date', CorrectCount: 'Correct', IncorrectCount: 'Incorrect',
    ConfirmRestart: '\n - Click OK to restart.\n - Click Cancel to close.',
    Demo: 'Demonstration', EndDemoMsg: 'You are at end of the Demonstration.',
    PausePrez: 'Pause', PlayPrez: 'Play', ShowCC: 'Show Closed Caption',
    HideCC: 'Hide Closed Caption', About: 'Information', BuiltWith: 'Built with',
    Mute: 'Mute Audio', Unmute: 'Unmute Audio', AutoFit: 'AutoFit', PrezProgress: 'Progress',
    HighLevelSteps: 'High Level Steps ({0}):', StepsPaneTitle: 'Steps', AdjustVolume: 'Adjust Volume',
  });
  return lang;
}

const rect = (l, t, w, h) => ({ t, l, w, h });

export const CLICK_EFFECT = 'eff_1_4278190335_20.png';

export function slidesData() {
  const slides = [
    {
      id: 101, name: 'Open the menu', description: '', group: 'Start', startTime: 0, duration: 3000,
      acctext: 'The &quot;File&quot; menu',
      ctrls: [
        {
          id: 11, kind: 0, rect: rect(40, 40, 200, 80), startTime: 0, duration: -1, showMode: 15,
          ineff: { type: 1, duration: 500, dir: 2 }, type: 1,
          fshtml: '<p style="margin:0">Hello</p>', fscss: 'font-size:16px;color:#000', tr: rect(10, 10, 180, 60),
          acctext: 'Say &quot;hi&quot; &amp; go',
        },
        {
          id: 12, kind: 2, rect: rect(400, 40, 120, 60), startTime: 1000, duration: 1500, showMode: 15,
          ineff: { type: 2, duration: 400, dir: 3 }, outeff: { type: 4, duration: 400, dir: 4 },
        },
        { id: 13, kind: 2, rect: rect(40, 200, 60, 60), startTime: 0, duration: -1, showMode: 2 },
      ],
      cursor: {
        id: 'cursor', showMode: 15,
        cursors: [
          { rect: rect(96, 96, 16, 24), pos: { t: 100, l: 100 }, rpos: { t: 4, l: 4 }, cpos: { t: 4, l: 4 },
            start: 200, move: 800, stop: 0, img: 'cur_0.0.png' },
          { rect: rect(396, 246, 16, 24), pos: { t: 250, l: 400 }, rpos: { t: 4, l: 4 }, cpos: { t: 4, l: 4 },
            start: 1200, move: 0, stop: 0, click: 100, sound: 901,
            click_eff: { file: CLICK_EFFECT, w: 42, h: 42, fr_count: 10, fr_dur: 100 } },
        ],
      },
    },
    {
      id: 102, name: 'Choose an item', description: '', group: 'Start', startTime: 3000, duration: 2000,
      ctrls: [
        { id: 21, kind: 3, rect: rect(0, 0, 32, 32), startTime: 0, duration: 2000, showMode: 15,
          audio: 903, meddur: 2000, flags: 0 },
      ],
      zoomAreas: [{ pos: { t: 200, l: 300 }, scale: 200, startTime: 200, inDuration: 600, showMode: 3 }],
    },
    {
      id: 103, name: 'Watch it', description: '', group: 'Finish', startTime: 5000, duration: 6000,
      ctrls: [
        { id: 31, kind: 4, rect: rect(320, 40, 240, 135), startTime: 0, duration: 2000, showMode: 15,
          video: 902, meddur: 1000, flags: 0, v_w: 320, v_h: 180 },
      ],
      ccaption: {
        nodes: [
          { startTime: 500, duration: 2000, fshtml: 'First caption', rect: rect(170, 300, 300, 40) },
          { startTime: 2500, duration: 3000, fshtml: 'Second <b>caption</b>', rect: rect(170, 300, 300, 40) },
        ],
      },
    },
  ];
  slides.push({
    id: 0, name: '', description: '', group: '', startTime: 0, duration: 11000,
    ctrls: [{ id: 41, kind: 2, rect: rect(600, 320, 32, 32), startTime: 0, duration: -1, showMode: 15 }],
    media_stats: { nMaxSlideVideo: 1, nMaxSlideAudio: 1, nMaxProjSlideVideo: 0, nMaxProjSlideAudio: 0,
      nInitVideoId: 902, nInitAudioId: 903, bRequireMediaPlayer: true },
    clkSounds: [901],
  });
  return slides;
}

export function options() {
  return {
    opmodes: 1, zoom_percent: 100, pass_value: 80, language_id: 0, report_method: 0,
    report_format: 0, pass_condition: 0, test_max_time: 0, FlashABSpeed: 500, report_value: '',
    image_format: 'png', ConfirmRestart: true, ShowReport: true, ExportHTML5: true,
    UseFlashPlayer: false, UseSilverlight: false, UseAccText: true, AllowNavigate: true, HilightFocus: true,
  };
}

function escapeHtml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function escapeJs(s) {
  return JSON.stringify(s).slice(1, -1).replace(/</g, '\\x3c');
}

// JSON placed inside a script element must not close it.
function scriptJson(v) {
  return JSON.stringify(v).replace(/<\//g, '<\\/');
}

// Replaces the tags in one pass over the template text, as the exporter does.
function processText(text, dest, initialMode, templateParams) {
  const js = path.extname(dest).toLowerCase().includes('js');
  const project = {
    appname: 'Pellora', appversion: '4.1.0', apphomepage: '', name: 'Fixture <tutorial>',
    description: 'Three slides', author: 'Tests', copyright: '', homepage: '', date: '2026-12-14',
    bgcolor: '#FFFFFF', slide_count: '3', cc_css_style: 'color:#ffffff;font-size:18px;',
    cc_txt_format: 'null', cc_modes: '15', langname: 'Name', langdescription: 'Description',
    langdate: 'Date', langauthor: 'Author', langcopyright: 'Copyright', langhomepage: 'Website',
  };
  const values = {
    width: String(WIDTH), height: String(HEIGHT), language: 'en_US',
    language_entries: scriptJson(languageEntries()), slides_data: scriptJson(slidesData()),
    options: scriptJson(options()), template_params: scriptJson(templateParams),
    export_scorm: 'false', scorm_api_wrapper: '', scorm_sco_functions: '',
    cc_bgimg: 'cc_bgimage.png', initial_mode: String(initialMode),
  };
  return text.replace(/\{\$(\w+)\}/g, (tag, name) => {
    if (name in values) return values[name];
    if (name in project) {
      const v = project[name];
      return /^(cc_txt_format|cc_modes|slide_count)$/.test(name) ? v : js ? escapeJs(v) : escapeHtml(v);
    }
    return tag;
  });
}

// The parameter values as the template gives them: choice lists as their index.
function templateParamValues(manifest) {
  const out = {};
  for (const p of manifest.params || []) out[p.id] = p.value !== undefined ? p.value : p.defaultvalue;
  return out;
}

function ffmpeg(...args) {
  execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args], { stdio: 'inherit' });
}

function writeMedia(data) {
  const tone = ['-f', 'lavfi', '-i', 'sine=frequency=880:duration=0.5'];
  ffmpeg(...tone, '-c:a', 'libmp3lame', '-b:a', '64k', path.join(data, 'res_901.mp3'));
  ffmpeg(...tone, '-c:a', 'libvorbis', path.join(data, 'res_901.ogg'));
  const music = ['-f', 'lavfi', '-i', 'sine=frequency=440:duration=2'];
  ffmpeg(...music, '-c:a', 'libmp3lame', '-b:a', '64k', path.join(data, 'res_903.mp3'));
  ffmpeg(...music, '-c:a', 'libvorbis', path.join(data, 'res_903.ogg'));
  const clip = ['-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=25:duration=1'];
  ffmpeg(...clip, '-pix_fmt', 'yuv420p', '-c:v', 'libx264', '-preset', 'ultrafast', '-movflags', '+faststart',
    path.join(data, 'res_902.mp4'));
  ffmpeg(...clip, '-c:v', 'libvpx', '-b:v', '200k', path.join(data, 'res_902.webm'));
  const mp4 = path.join(data, 'res_902.mp4');
  ffmpeg('-i', mp4, '-frames:v', '1', path.join(data, 'vstart_img_2.31.jpg'));
  ffmpeg('-i', mp4, '-vf', 'select=eq(n\\,24)', '-frames:v', '1', path.join(data, 'vend_img_2.31.jpg'));
}

function writePictures(data) {
  const put = (name, w, h, pixel) => fs.writeFileSync(path.join(data, name), encodePng(w, h, pixel));
  const backgrounds = [[200, 60, 50], [40, 140, 70], [50, 80, 180]];
  backgrounds.forEach(([r, g, b], i) => put(`slide_${i}.png`, WIDTH, HEIGHT, (x, y) => {
    const stripe = ((x >> 5) + (y >> 5)) & 1 ? 30 : 0;
    return [r + stripe, g + stripe, b + stripe, 255];
  }));
  put('img_0.11.png', 200, 80, () => [255, 255, 210, 255]);
  put('img_0.12.png', 120, 60, (x) => (x < 60 ? [20, 20, 20, 255] : [240, 240, 240, 255]));
  put('img_0.13.png', 60, 60, () => [255, 0, 255, 255]);
  put('img_3.41.png', 32, 32, () => [255, 200, 0, 255]);
  // An arrow-like cursor whose hot spot sits at (4, 4).
  put('cur_0.0.png', 16, 24, (x, y) => (x >= 4 && y >= 4 && x - 4 <= (y - 4) / 1.5 ? [0, 0, 0, 255] : [0, 0, 0, 0]));
  put(CLICK_EFFECT, 420, 42, (x, y) => {
    const f = Math.floor(x / 42);
    const d = Math.hypot((x % 42) - 21, y - 21);
    return Math.abs(d - (2 + f * 2)) < 1.5 ? [255, 0, 0, 255] : [0, 0, 0, 0];
  });
  put('cc_bgimage.png', 8, 8, () => [0, 0, 0, 160]);
}

// The entries of a zip archive by name, from its central directory.
function readZip(file) {
  const buf = fs.readFileSync(file);
  let eocd = buf.length - 22;
  while (eocd >= 0 && buf.readUInt32LE(eocd) !== 0x06054b50) --eocd;
  if (eocd < 0) throw new Error(`${file} is not a zip archive`);
  const count = buf.readUInt16LE(eocd + 10);
  let off = buf.readUInt32LE(eocd + 16);
  const entries = new Map();
  for (let i = 0; i < count; ++i) {
    const method = buf.readUInt16LE(off + 10);
    const size = buf.readUInt32LE(off + 20);
    const nameLen = buf.readUInt16LE(off + 28);
    const extraLen = buf.readUInt16LE(off + 30);
    const commentLen = buf.readUInt16LE(off + 32);
    const local = buf.readUInt32LE(off + 42);
    const name = buf.toString('utf8', off + 46, off + 46 + nameLen);
    const dataAt = local + 30 + buf.readUInt16LE(local + 26) + buf.readUInt16LE(local + 28);
    const raw = buf.subarray(dataAt, dataAt + size);
    entries.set(name.replace(/^\.\//, ''), method === 8 ? zlib.inflateRawSync(raw) : raw);
    off += 46 + nameLen + extraLen + commentLen;
  }
  return (name) => {
    if (!entries.has(name)) throw new Error(`${file} has no entry ${name}`);
    return entries.get(name);
  };
}

// Writes the export into `out` (emptied first) from a template package (*.mwt) or from the
// folder it is made of.
export function makeFixture(template, out) {
  const read = template.endsWith('.mwt') ? readZip(template) : (name) => fs.readFileSync(path.join(template, name));
  const manifest = JSON.parse(read('manifest.json').toString('utf8'));
  fs.rmSync(out, { recursive: true, force: true });
  const data = path.join(out, 'data');
  fs.mkdirSync(data, { recursive: true });
  const params = templateParamValues(manifest);
  for (const f of manifest.files) {
    const dest = path.join(out, f.dest);
    fs.mkdirSync(path.dirname(dest), { recursive: true });
    if (f.action === 'copy') {
      fs.writeFileSync(dest, read(f.src));
    } else if (f.action === 'process' && f.type === 'text') {
      const text = read(f.src).toString('utf8');
      if (path.basename(dest) === 'kxplayer.html') {
        for (const [page, mode] of [['demo', 1], ['tutorial', 2], ['practice', 4], ['test', 8]]) {
          fs.writeFileSync(path.join(path.dirname(dest), page + '.html'), processText(text, dest, mode, params));
        }
      } else {
        fs.writeFileSync(dest, processText(text, dest, 1, params));
      }
    }
  }
  writePictures(data);
  writeMedia(data);
  return out;
}
