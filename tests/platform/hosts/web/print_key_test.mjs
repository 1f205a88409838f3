// The print key in the browser: Ctrl+P never opens the browser's print dialog nor reaches the
// program; with "printer" chosen the page's status line says why nothing is printed, with
// "file <pcx>" chosen in SetUp the screen is offered as the download ONDARA01.PNG: a palette
// PNG of 4 bits a pixel with the 16 VGA colours (as the window programs write), read back by
// Pillow and ImageMagick (png_check.py), whose pixels are the frame's. Runs the English page in
// the system's Chromium through playwright-core, served on 127.0.0.1 only.
//
// node print_key_test.mjs --pages DIR --node-dir DIR --chromium PATH --work DIR --python PATH
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

import { serve } from './host_web_test.mjs';

const W = 640, H = 480;
const o = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) o[process.argv[i].replace(/^--/, '').replace('-', '_')] = process.argv[i + 1];
let failures = 0;
const fail = (message) => { console.log(`FAIL ${message}`); ++failures; };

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
  // Named pixels of the main screen and their colour indices: the tunnel's blue (1) left of
  // the main window, the information box's yellow (62, index 14) and dark grey (56, index 8)
  // rectangles and its cyan (3) right edge, the forecast field's light grey (7) inside.
  const named = { '5,240': 1, '180,420': 14, '181,420': 8, '459,420': 3, '370,443': 7 };
  const rgb = path.join(o.work, 'download.rgb');
  const read = JSON.parse(execFileSync(o.python, [path.join(path.dirname(new URL(import.meta.url).pathname), 'png_check.py'),
                                                  file, rgb, ...Object.keys(named)], { encoding: 'utf8' }));
  if (read.mode !== 'P' || read.bit_depth !== 4 || read.colour_type !== 3) {
    fail(`the download is mode ${read.mode}, ${read.bit_depth} bits, colour type ${read.colour_type}: not a 4-bit palette PNG`);
  }
  if (read.size.join('x') !== `${W}x${H}`) fail(`the download is ${read.size.join(' x ')}`);
  // The palette is the 16 VGA colours: black, blue (0,0,170) ... yellow (255,255,85), white.
  const vga = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
               '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];
  const hex = read.palette.map((c) => c.map((v) => v.toString(16).padStart(2, '0')).join(''));
  if (hex.join() !== vga.join()) fail(`the download's palette is ${hex.join(' ')}`);
  for (const [point, index] of Object.entries(named)) {
    if (read.pixels[point] !== index) fail(`pixel (${point}) of the download has colour index ${read.pixels[point]}, not ${index}`);
  }
  const got = fs.readFileSync(rgb);
  let wrong = 0;
  for (let i = 0; i < W * H; ++i) if (got[i * 3] !== screen[i * 4] || got[i * 3 + 1] !== screen[i * 4 + 1] || got[i * 3 + 2] !== screen[i * 4 + 2]) ++wrong;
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
