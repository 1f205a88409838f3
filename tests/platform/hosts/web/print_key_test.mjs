// The print key in the browser: Ctrl+P never opens the browser's print dialog nor reaches the
// program; with "printer" chosen the page's status line says why nothing is printed, with
// "file <pcx>" chosen in SetUp the screen is offered as the download ONDARA01.PNG, whose
// pixels are the frame's. Runs the English page in the system's Chromium through
// playwright-core, served on 127.0.0.1 only.
//
// node print_key_test.mjs --pages DIR --node-dir DIR --chromium PATH --work DIR
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

const W = 640, H = 480;
const o = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) o[process.argv[i].replace(/^--/, '').replace('-', '_')] = process.argv[i + 1];
let failures = 0;
const fail = (message) => { console.log(`FAIL ${message}`); ++failures; };

// The RGB pixels of an 8-bit RGB or RGBA PNG, as RGBA.
function pngPixels(data) {
  let pos = 8, width = 0, height = 0, bpp = 3;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); bpp = body[9] === 6 ? 4 : 3; }
    if (kind === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  if (width !== W || height !== H) throw new Error(`the download is ${width} x ${height}`);
  const stride = W * bpp, raw = zlib.inflateSync(Buffer.concat(idat)), px = Buffer.alloc(stride * H);
  for (let y = 0; y < H; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? px[y * stride + i - bpp] : 0, b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? px[(y - 1) * stride + i - bpp] : 0;
      let v = raw[y * (stride + 1) + 1 + i];
      if (filter === 1) v += a; else if (filter === 2) v += b; else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = v & 255;
    }
  }
  const out = Buffer.alloc(W * H * 4);
  for (let i = 0; i < W * H; ++i) { px.copy(out, i * 4, i * bpp, i * bpp + 3); out[i * 4 + 3] = 255; }
  return out;
}

function serve(root) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const file = path.join(root, path.normalize(decodeURIComponent(new URL(request.url, 'http://h').pathname)));
    if (!file.startsWith(root + path.sep)) { response.writeHead(403).end(); return; }
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404).end(); return; }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const server = await serve(path.resolve(o.pages));
const require = createRequire(path.join(path.resolve(o.node_dir), 'package.json'));
const { chromium } = require('playwright-core');
const browser = await chromium.launch({ executablePath: o.chromium, args: process.getuid() === 0 ? ['--no-sandbox'] : [] });
const timer = setTimeout(() => { console.log('FAIL timed out'); process.exit(1); }, 120000);
try {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 900, height: 600 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(`http://127.0.0.1:${server.address().port}/ondara_en.html?date=5-3-1994`);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
  const box = await page.locator('#screen').boundingBox();
  const at = (x, y) => [box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H];
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  const frame = () => page.evaluate(() => { const p = Module._ondara_web_frame(0); return Array.from(Module.HEAPU8.slice(p, p + 640 * 480 * 4)); });
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  // Waits (up to 15 s, the page may be slow on a busy machine) until test() holds.
  const until = async (test, what) => {
    for (const end = Date.now() + 15000; Date.now() < end; await page.waitForTimeout(100)) {
      if (await test()) return true;
    }
    fail(`waited in vain for ${what}`);
    return false;
  };
  await page.waitForTimeout(1000);
  await page.mouse.click(...at(330, 245));  // OK on the splash
  await page.waitForTimeout(1500);
  let settled = await frame();
  await until(async () => { await page.waitForTimeout(400); const f = await frame(); const ok = same(f, settled); settled = f; return ok; },
              'the main screen to settle');

  // "printer", the setting at start: the page says why not, and the screen stays.
  const before = await frame();
  await page.keyboard.press('Control+p');
  await until(async () => (await status()).startsWith('not printed'), 'the status line after Ctrl+P');
  const said = await status();
  if (!said.startsWith('not printed: a browser page has no printer')) fail(`with "printer" the page says "${said}"`);
  const after = await frame();
  if (before.some((v, i) => v !== after[i])) fail('Ctrl+P changed the screen');

  // SetUp, "file <pcx>", Save; then Ctrl+P offers the screen as ONDARA01.PNG.
  await page.mouse.click(...at(35, 30));  // SetUp
  await until(async () => !same(await frame(), before), 'the setup dialog');
  await page.waitForTimeout(800);
  await page.mouse.click(...at(130, 245));  // "file <pcx>"
  await page.waitForTimeout(800);
  await page.mouse.click(...at(320, 400));  // Save
  await until(async () => same(await frame(), before), 'the main screen after Save');
  await page.evaluate(() => {
    window.statusSeen = [];
    const line = document.getElementById('status');
    new MutationObserver(() => window.statusSeen.push(line.textContent)).observe(line, { childList: true, characterData: true, subtree: true });
  });
  const screen = Buffer.from(await frame());
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('Control+p')]);
  // The message stands for a few seconds: every text the status line showed was noted.
  const shown = await page.evaluate(() => window.statusSeen);
  if (!shown.includes('ONDARA01.PNG offered as a download')) fail(`after the download the page said ${JSON.stringify(shown)}`);
  if (download.suggestedFilename() !== 'ONDARA01.PNG') fail(`the download is named ${download.suggestedFilename()}`);
  const file = path.join(o.work, 'download.png');
  fs.mkdirSync(o.work, { recursive: true });
  await download.saveAs(file);
  const got = pngPixels(fs.readFileSync(file));
  let wrong = 0;
  for (let i = 0; i < W * H; ++i) if (got[i * 4] !== screen[i * 4] || got[i * 4 + 1] !== screen[i * 4 + 1] || got[i * 4 + 2] !== screen[i * 4 + 2]) ++wrong;
  if (wrong) fail(`${wrong} pixels of the download differ from the frame`);
  // The program saw no key: a key typed into nothing changes nothing, and the run goes on.
  if (await page.evaluate(() => document.getElementById('again').hidden) !== true) fail('the program ended');
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
if (failures) process.exit(1);
console.log('print key: both choices as they should be');
