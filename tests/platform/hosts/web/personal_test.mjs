// The web edition's "Archive" switch: with the default "nomi.rtm" the page stores nothing;
// saved on "personal" it stores its choices in IndexedDB (the "settings" record beside the
// archive's "kept" record that the everyday page shares), a person typed with a name joins the
// stored archive, the next visit starts personal, and "nomi.rtm" saved again removes the
// stored choices. Runs the English page in the system's Chromium through playwright-core,
// served on 127.0.0.1 only.
//
// node personal_test.mjs --pages DIR --node-dir DIR --chromium PATH
import { createRequire } from 'node:module';
import path from 'node:path';

import { serve } from './host_web_test.mjs';

const W = 640, H = 480;
const o = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) o[process.argv[i].replace(/^--/, '').replace('-', '_')] = process.argv[i + 1];
let failures = 0;
const fail = (message) => { console.log(`FAIL ${message}`); ++failures; };

// The stored choices of the default settings with the personal archive, as the program keeps them.
const keptDefaultsPersonal =
  'ondara-settings 1\ngrid_style 1\nprint_target 1\nmusic 1\narchive_source 0\n' +
  'physical_colour 1 0\nemotional_colour 4 0\nmental_colour 2 0\ngeneral_colour 0 1\n' +
  'biorhythm_grid_colour 1 1\ngeneral_grid_colour 4 1\n';

const server = await serve(path.resolve(o.pages));
const require = createRequire(path.join(path.resolve(o.node_dir), 'package.json'));
const { chromium } = require('playwright-core');
const browser = await chromium.launch({ executablePath: o.chromium, args: process.getuid() === 0 ? ['--no-sandbox'] : [] });
const timer = setTimeout(() => { console.log('FAIL timed out'); process.exit(1); }, 170000);
try {
  const context = await browser.newContext({ viewport: { width: 900, height: 600 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  const url = `http://127.0.0.1:${server.address().port}/ondara_en.html?date=5-3-1994`;
  let box;
  const at = (x, y) => [box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H];
  const frame = () => page.evaluate(() => { const p = Module._ondara_web_frame(0); return Array.from(Module.HEAPU8.slice(p, p + 640 * 480 * 4)); });
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ondara_page_state())));
  // The records of the page's IndexedDB store, the archive's bytes as text.
  const records = () => page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('ondara', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('archive');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const out = {};
      const cursor = db.transaction('archive').objectStore('archive').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(out); return; }
        const v = c.value;
        out[c.key] = v && v.bytes ? new TextDecoder().decode(v.bytes) : v && v.text;
        c.continue();
      };
    };
  }));
  // Waits (up to 15 s, the page may be slow on a busy machine) until test() holds.
  const until = async (test, what) => {
    for (const end = Date.now() + 15000; Date.now() < end; await page.waitForTimeout(100)) {
      if (await test()) return true;
    }
    fail(`waited in vain for ${what}`);
    return false;
  };
  const settle = async (what) => {
    let settled = await frame();
    await until(async () => { await page.waitForTimeout(400); const f = await frame(); const ok = same(f, settled); settled = f; return ok; }, what);
    return settled;
  };
  const start = async () => {
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
    box = await page.locator('#screen').boundingBox();
    await page.waitForTimeout(1000);
    await page.mouse.click(...at(330, 245));  // OK on the splash
    await page.waitForTimeout(1500);
    await settle('the main screen to settle');
  };
  // SetUp, the Archive switch's circle at y (350 "nomi.rtm", 365 "personal"), Save.
  const saveArchiveChoice = async (y, check) => {
    const before = await frame();
    await page.mouse.click(...at(35, 30));
    await until(async () => !same(await frame(), before), 'the setup dialog');
    await settle('the setup dialog to settle');
    if (check) await check();
    await page.mouse.click(...at(130, y));
    await page.waitForTimeout(800);
    await page.mouse.click(...at(320, 400));  // Save
    await until(async () => (await state()).screen === 'main', 'the main screen after Save');
    await page.waitForTimeout(1000);
  };
  const typePerson = async (entry) => {
    await page.mouse.click(...at(540, 442));  // DATA
    await until(async () => (await state()).screen === 'archive', 'the archive dialog');
    await page.waitForTimeout(600);
    await page.mouse.click(...at(400, 378));  // the entry line
    await until(async () => (await state()).field, 'the entry line to open');
    // The line shows the entry taken before: cleared first.
    for (let i = 0; i < 34; ++i) await page.keyboard.press('Backspace');
    for (const c of entry) await page.keyboard.press(c === ' ' ? 'Space' : c);
    await page.keyboard.press('Enter');
    await until(async () => (await state()).screen === 'main' && (await state()).name === entry.split(',')[0], 'the person shown');
    await page.waitForTimeout(1000);
  };
  // The colour of frame pixel (x, y) as rrggbb.
  const pixel = async (x, y) => {
    const f = await frame();
    const i = (y * W + x) * 4;
    return [f[i], f[i + 1], f[i + 2]].map((v) => v.toString(16).padStart(2, '0')).join('');
  };

  // The default: a person typed and the setup saved unchanged store nothing.
  await start();
  await typePerson('Rossi Mario,15-1-1960');
  await saveArchiveChoice(350);
  let stored = await records();
  if (Object.keys(stored).length) fail(`with the default settings the page stored ${JSON.stringify(Object.keys(stored))}`);

  // Personal: the choices stored, the list read again from the stored archive (none: empty),
  // and a typed person joins it.
  await saveArchiveChoice(365);
  await until(async () => (await records()).settings === keptDefaultsPersonal, 'the stored choices');
  if ((await state()).people !== 0) fail(`the personal list holds ${(await state()).people} people, not 0`);
  await typePerson('Bianchi Anna,2-2-1970');
  await until(async () => (await records()).kept === 'Bianchi Anna,2-2-1970\n', 'the person in the stored archive');
  stored = await records();
  if (stored.kept !== 'Bianchi Anna,2-2-1970\n') fail(`the stored archive is ${JSON.stringify(stored.kept)}`);

  // The next visit starts personal: the dialog's personal circle (128,365) is red (colour 4),
  // the nomi.rtm one (128,350) black; "nomi.rtm" saved again removes the stored choices.
  await start();
  if ((await state()).people !== 1) fail(`the next visit lists ${(await state()).people} people, not 1`);
  await saveArchiveChoice(350, async () => {
    const personal = await pixel(128, 365), file = await pixel(128, 350);
    if (personal !== 'aa0000' || file !== '000000') fail(`the kept switch shows personal ${personal}, nomi.rtm ${file}`);
  });
  await until(async () => !('settings' in (await records())), 'the stored choices removed');
  if ((await records()).kept !== 'Bianchi Anna,2-2-1970\n') fail('the stored archive changed');
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
if (failures) process.exit(1);
console.log('personal archive: stored only while personal, kept between visits, removed with nomi.rtm');
