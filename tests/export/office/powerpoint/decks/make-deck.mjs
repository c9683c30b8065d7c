// Writes, with pptxgenjs, the 16:9 deck the import tests read: node make-deck.mjs OUT.pptx
// Slide 1 "Overview": a chart, a cropped picture, a linked word, speaker notes.
// Slide 2 "Steps": a two-level numbered list, symbol-face bullets, centred and right-aligned
// lines in the theme's fonts, a rounded rectangle with an outline, a table with borders.
import { createRequire } from 'node:module';
import { deflateSync } from 'node:zlib';

// The package's module build is not marked as one, which Debian's Node 18 refuses to load as
// such: its CommonJS build is taken instead.
const pptxgen = createRequire(import.meta.url)('pptxgenjs');

// A 40 x 20 PNG: left half red, right half blue.
function halves() {
  const width = 40, height = 20;
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; ++x)
      row.set(x < width / 2 ? [255, 0, 0] : [0, 0, 255], 1 + x * 3);
    rows.push(row);
  }
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(8 + data.length + 4);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return 'data:image/png;base64,' + png.toString('base64');
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node make-deck.mjs OUT.pptx');
  process.exit(2);
}

const pptx = new pptxgen();
pptx.layout = 'LAYOUT_16x9'; // 10 x 5.625 inches
pptx.theme = { headFontFace: 'Arial', bodyFontFace: 'Calibri' };

const overview = pptx.addSlide();
overview.addChart(pptx.ChartType.bar, [{ name: 'Sales', labels: ['North', 'South', 'East'], values: [3, 9, 6] }], {
  x: 0.5, y: 0.5, w: 4, h: 3, barDir: 'col', chartColors: ['00A000'],
});
// The right half of the picture only, at 2 x 2 inches.
overview.addImage({ data: halves(), x: 5, y: 0.5, w: 2, h: 2, sizing: { type: 'crop', x: 1, y: 0, w: 1, h: 1 } });
overview.addText([
  { text: 'Read the ' },
  { text: 'guide', options: { hyperlink: { url: 'https://example.com/guide' } } },
  { text: ' first.' },
], { x: 5, y: 3, w: 4, h: 0.6, fontSize: 18, color: '000000' });
overview.addNotes('Say hello to the class.');

const steps = pptx.addSlide();
steps.addText([
  { text: 'Open the File menu', options: { bullet: { type: 'number' }, indentLevel: 0 } },
  { text: 'Choose New', options: { bullet: { type: 'number', style: 'alphaLcParenR' }, indentLevel: 1 } },
  { text: 'Choose a template', options: { bullet: { type: 'number', style: 'alphaLcParenR' }, indentLevel: 1 } },
  { text: 'Save the file', options: { bullet: { type: 'number' }, indentLevel: 0 } },
], { x: 0.5, y: 0.3, w: 4.5, h: 2, fontSize: 18, color: '000000' });
// Bullets in the symbol face's private code, as decks converted from other programs keep them.
steps.addText([
  { text: 'Keep it short', options: { bullet: { characterCode: 'F0B7' } } },
  { text: 'Show one step', options: { bullet: { characterCode: 'F0B7' } } },
], { x: 0.5, y: 2.5, w: 4.5, h: 0.9, fontSize: 18, color: '000000' });
// The title line names the theme's heading face, the other names none: the theme's body face.
steps.addText('Centred title', { x: 5, y: 0.3, w: 4.5, h: 0.6, fontSize: 20, align: 'center', fontFace: '+mj-lt', color: '000000' });
steps.addText('Right words', { x: 5, y: 1, w: 4.5, h: 0.6, fontSize: 20, align: 'right', color: '000000' });
steps.addShape(pptx.ShapeType.roundRect, {
  x: 5, y: 2, w: 3, h: 1.5, rectRadius: 0.3, fill: { color: 'FFFF00' }, line: { color: 'FF0000', width: 3 },
});
steps.addTable([
  [{ text: 'Key' }, { text: 'Action' }],
  [{ text: 'F1' }, { text: 'Help' }],
], { x: 0.5, y: 3.5, w: 4, colW: [2, 2], rowH: [0.5, 0.5], fontSize: 14, color: '000000',
     border: { type: 'solid', pt: 3, color: '0000FF' } });

await pptx.writeFile({ fileName: out });
