// The web page on the devices and in the ways people use it, in Chromium, with the pages
// served by make serve's server (scripts/serve_web.py) on 127.0.0.1:
//
//   node page_test.mjs --edition en --pages DIR --replay ondara_replay_en --archive NOMI.RTM
//        --node-dir DIR --chromium /usr/bin/chromium --work DIR --serve serve_web.py
//        --python /usr/bin/python3 [--only idle]
//
// - the server: the index page links both editions, a file goes out as its gzip copy to a
//   browser that takes gzip, with cache headers; no folder listing, nothing outside the folder;
// - a phone (390 x 844 CSS px, device scale 3, touch): the canvas fits the width and the page
//   says to turn the phone; taps through the archive dialog's entry line (text typed into the
//   page's text input as a phone keyboard does, the field ended by closing the keyboard), the
//   forecast field and Draw draw the typed person's month, frame for frame as the replay runner
//   draws it; a tap on >> steps one month, a long press steps with the auto-repeat;
// - the accessibility tree: a named canvas, the status line a live region, the live region's
//   sentences for the opening screen and for the drawn chart, and the hidden table of the
//   month's values (checked against the cycle formula);
// - sharp at every size: at a scale that is not whole the canvas holds the picture enlarged by
//   the next whole factor, shown smoothly;
// - a tab switch while >> is held: the button is released, the months do not race;
// - the page's controls from the keyboard alone: Tab leaves the canvas for the buttons over
//   the picture and past them for the page's controls, Enter on the canvas goes to the
//   program, "Save archive..." downloads the archive; Tab and F5 stay the browser's;
// - the longest task while the page starts under 50 ms;
// - offline after one visit: the service worker keeps what the page used and nothing of the
//   other edition, each file downloaded once; the page starts again without the network, and
//   "Start again" after Exit too; the index page shows its icon offline;
// - the idle figure: the renderer's processor use on the main screen over 10 s, from /proc,
//   under 0.5 % of one core (written to idle.txt in the work folder for make bench);
// - asleep after every input (English page): the main thread's share after clicks on each toolbar button,
//   after a chart and in each dialog under 0.5 %, and a blinking cursor giving the canvas
//   fewer than a frame's 480 rows a second (written to input_idle.txt for make bench, with the
//   blinking cursor's main thread figure);
// - on the phone, no pointer drawn after a tap until a mouse moves.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { readPng, runReplay } from './host_web_test.mjs';

const W = 640, H = 480;
const IDLE_TARGET_PERCENT = 0.5;

const texts = {
  en: {
    turn: 'Turn the phone sideways for a larger screen.',
    canvas: 'Ondara screen',
    splash: 'Opening screen. Press OK or Enter to begin.',
    charted: 'Chart drawn for March 1994, birth date 15-1-1960.',
    ended: 'Ondara has ended.',
  },
  it: {
    turn: 'Ruota il telefono in orizzontale per uno schermo più grande.',
    canvas: 'Schermo di Ondara',
    splash: 'Schermata iniziale. Premere OK o Invio per cominciare.',
    charted: 'Grafico tracciato per marzo 1994, data di nascita 15-1-1960.',
    ended: 'Ondara è terminato.',
  },
};

function options() {
  const out = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) out[argv[i].replace(/^--/, '').replace('-', '_')] = argv[i + 1];
  for (const need of ['edition', 'pages', 'replay', 'archive', 'node_dir', 'chromium', 'work', 'serve', 'python']) {
    if (!out[need]) throw new Error(`missing --${need.replace('_', '-')}`);
  }
  return out;
}

// make serve's server on an ephemeral port, ended after 280 s at the latest.
function startServer(o, pages) {
  return new Promise((resolve, reject) => {
    const child = spawn(o.python, [o.serve, '--port', '0', '--seconds', '280', pages], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    // The server's log: one line a request, with the path and the status.
    const log = [];
    let partial = '';
    child.stderr.on('data', (d) => {
      const lines = (partial + d).split('\n');
      partial = lines.pop();
      log.push(...lines);
    });
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ child, port: Number(m[1]), log });
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
}

function get(port, file, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: file, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

async function checkServer(port, pages, fail) {
  const index = await get(port, '/');
  const html = index.body.toString();
  if (index.status !== 200 || !html.includes('href="ondara_en.html"') || !html.includes('href="ondara_it.html"')) {
    fail(`the index page does not link both editions (status ${index.status})`);
  }
  const wasm = await get(port, '/ondara_en.wasm', { 'Accept-Encoding': 'gzip, deflate' });
  const plain = fs.readFileSync(path.join(pages, 'ondara_en.wasm'));
  if (wasm.headers['content-encoding'] !== 'gzip' || !zlib.gunzipSync(wasm.body).equals(plain) ||
      wasm.body.length >= plain.length) {
    fail(`the wasm file is not sent as its gzip copy (${wasm.headers['content-encoding']}, ${wasm.body.length} bytes)`);
  }
  if (wasm.headers['content-type'] !== 'application/wasm' || wasm.headers.vary !== 'Accept-Encoding') {
    fail(`the wasm file goes out as ${wasm.headers['content-type']}, Vary ${wasm.headers.vary}`);
  }
  const raw = await get(port, '/ondara_en.wasm');
  if (raw.headers['content-encoding'] || !raw.body.equals(plain)) fail('without gzip the wasm file is not sent as it is');
  const page = await get(port, '/ondara_en.html', { 'Accept-Encoding': 'gzip' });
  if (page.headers['cache-control'] !== 'no-cache' || !page.headers.etag) {
    fail(`the page's cache headers: ${page.headers['cache-control']}, ETag ${page.headers.etag}`);
  }
  const again = await get(port, '/ondara_en.html', { 'Accept-Encoding': 'gzip', 'If-None-Match': page.headers.etag });
  if (again.status !== 304) fail(`a page asked again with its ETag gives ${again.status}, not 304`);
  const icon = await get(port, '/icons/ondara-192.png');
  if (!/max-age=\d+/.test(icon.headers['cache-control'] || '')) fail(`the icon's cache header: ${icon.headers['cache-control']}`);
  for (const bad of ['/icons/', '/../README.md', '/%2e%2e/README.md', '/ondara_en.wasm.gz']) {
    const r = await get(port, bad);
    if (r.status !== 404) fail(`${bad} gives ${r.status}, not 404`);
  }
  console.log('server: index page, gzip copies, cache headers, no listing');
}

// The program's own account of its state (the page's view of it).
const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ondara_page_state())));
const ready = (page) => page.waitForFunction(() => window.Module && Module.calledRun && Module.ondaraShownAt, null, { timeout: 10000 });
const monthOf = (text) => {
  const [, m, y] = text.split(/[-/ ]+/).map(Number);
  return y * 12 + m;
};

// A frame point on the page, for a canvas box.
const at = (box, [x, y]) => [box.x + (x + 0.5) * box.width / W, box.y + (y + 0.5) * box.height / H];

function launchArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// In the page: the frame pixels (with the pointer or not) that the canvas does not show, where
// the canvas holds the picture enlarged by a whole factor k: each frame pixel is a k x k block,
// checked at two opposite corners.
function canvasDifference(withPointer) {
  const c = document.getElementById('screen');
  const k = c.width / 640;
  const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const p = Module._ondara_web_frame(withPointer);
  const frame = Module.HEAPU8.subarray(p, p + 640 * 480 * 4);
  let n = 0;
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      const f = (y * 640 + x) * 4;
      for (const [dx, dy] of [[0, 0], [k - 1, k - 1]]) {
        const s = ((y * k + dy) * c.width + x * k + dx) * 4;
        if (shown[s] !== frame[f] || shown[s + 1] !== frame[f + 1] || shown[s + 2] !== frame[f + 2]) {
          ++n;
          break;
        }
      }
    }
  }
  return n;
}

// Sharp at every size: at 1366 x 768 (1.5 device pixels a frame pixel) the canvas holds the
// picture enlarged twice with nearest neighbour, shown smoothly at the page's size; at 1400 x
// 1100 (twice, a whole scale) it holds the picture as it is, shown pixelated.
async function sharp(browser, url, fail) {
  for (const [width, height, factor, rendering] of [[1366, 768, 2, 'auto'], [1400, 1100, 1, 'pixelated']]) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    try {
      await page.goto(url);
      await ready(page);
      const box = await page.locator('#screen').boundingBox();
      await page.mouse.click(...at(box, [330, 245]));
      await page.waitForTimeout(1500);
      const got = await page.evaluate(() => {
        const c = document.getElementById('screen');
        return { width: c.width, height: c.height, css: c.getBoundingClientRect().width, rendering: getComputedStyle(c).imageRendering };
      });
      const differ = await page.evaluate((fn) => eval('(' + fn + ')')(1), canvasDifference.toString());
      if (got.width !== 640 * factor || got.height !== 480 * factor || got.rendering !== rendering || differ) {
        fail(`sharp at ${width} x ${height}: the canvas holds ${got.width} x ${got.height} shown ${got.rendering} at ${got.css.toFixed(1)} px,` +
             ` not ${640 * factor} x ${480 * factor} ${rendering}; ${differ} frame pixels not shown as they are`);
      } else {
        console.log(`sharp at ${width} x ${height}: the picture enlarged ${factor} times, shown ${rendering} at ${got.css.toFixed(1)} px`);
      }
    } finally {
      await context.close();
    }
  }
}

// The phone: layout, taps, typed text, the chart, the month buttons, the accessibility tree.
async function phone(browser, url, o, work, fail) {
  const t = texts[o.edition];
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`phone: page error: ${e.message}`));
  try {
    await page.goto(url);
    await ready(page);
    const box = await page.locator('#screen').boundingBox();
    if (box.x < 0 || box.x + box.width > 390.5 || box.width < 389 || Math.abs(box.height - box.width * 3 / 4) > 0.5) {
      fail(`phone: the canvas is ${JSON.stringify(box)}, not fitted to the 390 px width`);
    }
    const hint = await page.evaluate(() => { const h = document.getElementById('hint'); return h.hidden ? '' : h.textContent; });
    if (hint !== t.turn) fail(`phone: upright, the page says "${hint}", not "${t.turn}"`);
    await page.waitForFunction((s) => document.getElementById('says').textContent === s, t.splash, { timeout: 5000 })
      .catch(() => {});
    const saysSplash = await page.evaluate(() => document.getElementById('says').textContent);
    if (saysSplash !== t.splash) fail(`phone: on the opening screen the live region says "${saysSplash}"`);

    const cdp = await context.newCDPSession(page);
    const tap = async (p, wait) => {
      await page.touchscreen.tap(...at(box, p));
      await page.waitForTimeout(wait);
    };
    await tap([330, 245], 1500);                // OK
    await tap([547, 442], 800);                 // DATA / DATI
    await tap([450, 378], 500);                 // the entry line
    const focus = await page.evaluate(() => document.activeElement.id);
    if (focus !== 'keys') fail(`phone: with the entry line open the focus is on #${focus}, not on the text input`);
    await page.keyboard.insertText('Rossi Anna,15-1-1960');  // as a phone keyboard types: input events only
    await page.waitForTimeout(300);
    await page.evaluate(() => document.getElementById('keys').blur());  // the keyboard closed
    await page.waitForTimeout(800);
    await tap([370, 442], 500);                 // the forecast field, preset to 5-3-1994
    await page.keyboard.press('Enter');
    await page.waitForTimeout(800);
    await tap([105, 442], 1500);                // Draw / Traccia
    const s = await state(page);
    if (!s.charted || s.charted.birth.join('-') !== '15-1-1960' || s.charted.month.join('-') !== '3-1994') {
      fail(`phone: the typed person's month is not drawn: ${JSON.stringify(s.charted && { birth: s.charted.birth, month: s.charted.month })}`);
    }
    // The same steps on the replay runner: the same frame.
    const steps = [{ wait: 1000 }, { click: [330, 245] }, { wait: 1500 }, { click: [547, 442] }, { wait: 800 },
                   { click: [450, 378] }, { wait: 500 }, { type: 'Rossi Anna,15-1-1960' }, { key: 'enter' },
                   { wait: 800 }, { click: [370, 442] }, { wait: 500 }, { key: 'enter' }, { wait: 800 },
                   { click: [105, 442] }, { wait: 1500 }, { check: 'phone chart' }];
    runReplay(o.replay, steps, path.resolve(o.archive), work, 'phone');
    const ref = readPng(path.join(work, 'phone_chart.png'));
    const got = Buffer.from(await page.evaluate(() => {
      const p = Module._ondara_web_frame(0);
      return Array.from(Module.HEAPU8.subarray(p, p + 640 * 480 * 4));
    }));
    let differ = 0;
    for (let i = 0; i < W * H; ++i) if (got[i * 4] !== ref[i * 4] || got[i * 4 + 1] !== ref[i * 4 + 1] || got[i * 4 + 2] !== ref[i * 4 + 2]) ++differ;
    if (differ) fail(`phone: the drawn chart differs from the replay's in ${differ} pixels`);
    else console.log('phone: the typed entry charted, identical to the replay');

    // After the taps the canvas shows no pointer (it is the frame without it); a mouse moved
    // over the canvas brings the pointer back.
    const canvasAgainst = (withPointer) => page.evaluate(([wp, fn]) => eval('(' + fn + ')')(wp), [withPointer, canvasDifference.toString()]);
    const afterTouch = await canvasAgainst(0);
    if (afterTouch) fail(`phone: after the taps the canvas differs from the frame without the pointer in ${afterTouch} pixels`);
    await page.mouse.move(...at(box, [200, 300]));
    await page.waitForTimeout(300);
    const afterMouse = await canvasAgainst(1);
    const mouseNoPointer = await canvasAgainst(0);
    if (afterMouse || !mouseNoPointer) fail(`phone: after a mouse move the canvas differs from the frame with the pointer in ${afterMouse} pixels`);
    else if (!afterTouch) console.log('phone: no pointer drawn after a tap, drawn again after a mouse move');

    // The accessibility tree and the live region after the chart.
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const named = nodes.find((n) => n.role && n.role.value === 'application' && n.name && n.name.value === t.canvas);
    if (!named) fail(`phone: no canvas named "${t.canvas}" in the accessibility tree`);
    if (!nodes.some((n) => n.role && n.role.value === 'status')) fail('phone: the status line is not a live region');
    const says = await page.evaluate(() => document.getElementById('says').textContent);
    if (!says.includes(t.charted)) fail(`phone: after Draw the live region says "${says}"`);
    // Day 1 of March 1994 for 15-1-1960: days of the year 60 - 15, and 34 years of 365.25 days.
    const count = Math.floor(60 - 15 + 34 * 365.25);
    const want = [23, 28, 33].map((p) => Math.sin(2 * Math.PI * count / p));
    const row = await page.evaluate(() => {
      const rows = document.querySelectorAll('#values tbody tr');
      return { rows: rows.length, first: Array.from(rows[0].children).map((c) => c.textContent) };
    });
    const mean = (want[0] + want[1] + want[2]) / 3;
    const wantRow = ['1', String(count), ...want.map((v) => v.toFixed(3)), mean.toFixed(3)];
    const gotRow = [row.first[0], row.first[2], row.first[3], row.first[4], row.first[5], row.first[6]];
    if (row.rows !== 31 || JSON.stringify(gotRow) !== JSON.stringify(wantRow)) {
      fail(`phone: the table has ${row.rows} rows, day 1 ${JSON.stringify(gotRow)}, not ${JSON.stringify(wantRow)}`);
    } else {
      console.log('phone: named canvas, live region and the table of the month');
    }

    // A tap on >> steps one month; a long press steps with the auto-repeat.
    const before = monthOf((await state(page)).forecast);
    await tap([140, 412], 800);
    const afterTap = monthOf((await state(page)).forecast);
    if (afterTap - before !== 1) fail(`phone: a tap on >> stepped ${afterTap - before} months, not 1`);
    const [x, y] = at(box, [140, 412]);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.waitForTimeout(1500);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(500);
    const afterHold = monthOf((await state(page)).forecast);
    // The first repeat comes after 0.4 s, the next ones ever sooner: well over two in 1.5 s.
    if (afterHold - afterTap < 3) fail(`phone: a 1.5 s press on >> stepped ${afterHold - afterTap} months`);
    else console.log(`phone: a tap stepped 1 month, a long press ${afterHold - afterTap}`);
  } finally {
    await context.close();
  }
}

// A held >> while the user goes to another tab and comes back: the months stand still.
async function tabSwitch(browser, url, fail) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  const page = await context.newPage();
  try {
    await page.goto(url);
    await ready(page);
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.click(...at(box, [330, 245]));
    await page.waitForTimeout(1500);
    await page.mouse.click(...at(box, [370, 442]));   // the forecast field: its date accepted
    await page.waitForTimeout(500);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(800);
    await page.mouse.move(...at(box, [140, 412]));
    await page.mouse.down();
    await page.waitForTimeout(200);
    const other = await context.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState === 'hidden' || !document.hasFocus());
    // A headless browser may keep both tabs in front: then the page hears that it lost the
    // focus as it would hear it from the window.
    if (!hidden) await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForTimeout(300);
    await page.bringToFront();
    await other.close();
    const back = monthOf((await state(page)).forecast);
    if (Number.isNaN(back)) fail('tab switch: no forecast date to step');
    await page.waitForTimeout(1500);
    const later = monthOf((await state(page)).forecast);
    await page.mouse.up();
    if (later !== back) fail(`tab switch: ${later - back} months stepped after coming back, with no button held`);
    else console.log(`tab switch (${hidden ? 'the tab hidden' : 'the window\'s blur'}): the button released, no steps`);
  } finally {
    await context.close();
  }
}

// The page's controls without a mouse.
async function keyboardOnly(browser, url, o, fail) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 }, acceptDownloads: true });
  const page = await context.newPage();
  try {
    await page.goto(url);
    await ready(page);
    await page.evaluate(() => {
      window.__prevented = {};
      window.addEventListener('keydown', (e) => { window.__prevented[e.key] = e.defaultPrevented; });
    });
    // An element's id, or a button over the picture's as button:ID.
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      return e.dataset && e.dataset.id ? `button:${e.dataset.id}` : e.id;
    });
    if (await focused() !== 'screen') fail(`keyboard: the page starts with the focus on #${await focused()}`);
    await page.keyboard.press('Enter');   // OK on the opening screen
    await page.waitForTimeout(1500);
    if ((await state(page)).screen !== 'main') fail('keyboard: Enter on the canvas does not reach the program');
    // From the canvas Tab goes to the buttons over the picture (the first is DATA), past the
    // last of them to the page's controls, and Shift+Tab back.
    await page.keyboard.press('Tab');
    const first = await focused();
    await page.keyboard.press('Shift+Tab');
    const back = await focused();
    await page.focus('button[data-id="exit"]');
    await page.keyboard.press('Tab');
    const second = await focused();
    await page.keyboard.press('Tab');
    const third = await focused();
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    const home = await focused();
    if (first !== 'button:data' || back !== 'screen' || second !== 'open' || third !== 'save' || home !== 'button:exit') {
      fail(`keyboard: Tab goes #screen -> ${first}, Shift+Tab back to ${back}; from button:exit Tab goes to #${second} -> #${third}, Shift+Tab twice back to ${home}`);
    }
    await page.keyboard.press('F5').catch(() => {});
    const prevented = await page.evaluate(() => window.__prevented).catch(() => ({}));
    if (prevented.Tab || prevented.F5 || prevented.Enter !== true) {
      fail(`keyboard: the page's own action prevented for ${JSON.stringify(prevented)}`);
    }
    await ready(page);
    await page.focus('#open');
    await page.keyboard.press('Tab');
    const download = page.waitForEvent('download', { timeout: 5000 });
    await page.keyboard.press('Enter');
    const file = await download;
    const saved = fs.readFileSync(await file.path());
    if (file.suggestedFilename() !== 'NOMI.RTM' || !saved.equals(fs.readFileSync(o.archive))) {
      fail(`keyboard: "Save archive..." gives ${file.suggestedFilename()}, ${saved.length} bytes`);
    } else {
      console.log('keyboard: Tab through the controls and back, Enter to the program, the archive saved');
    }
  } finally {
    await context.close();
  }
}

// The user's own archives: a file that gives nobody leaves the kept archive, a file over the
// limit is read up to it; and a ?date= that the program refuses is said.
async function ownArchives(browser, url, o, fail) {
  const t = {
    en: { none: 'No dates found in nobody.rtm: the archive kept before stays.', people: 'Archive: big.rtm, 2 people.',
          cut: 'big.rtm is larger than 1024 KB: read up to that limit.', badDate: '?date=31-4-1994 is not a date Ondara takes' },
    it: { none: 'Nessuna data trovata in nobody.rtm: resta l\'archivio conservato prima.', people: 'Archivio: big.rtm, 2 persone.',
          cut: 'big.rtm supera 1024 KB: letto fino a quel limite.', badDate: '?date=31-4-1994 non è una data che Ondara accetta' },
  }[o.edition];
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  const page = await context.newPage();
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  try {
    await page.goto(url);
    await ready(page);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 5000 });
    const before = await status();
    await page.setInputFiles('#file', { name: 'nobody.rtm', mimeType: 'text/plain', buffer: Buffer.from('no dates here\nRossi,31-2-1990\n') });
    await page.waitForFunction((b) => document.getElementById('status').textContent !== b, before, { timeout: 5000 }).catch(() => {});
    if (await status() !== t.none) fail(`own archive: a file without dates gives "${await status()}"`);
    // Two people within the first MiB, a third one beyond it.
    const limit = 1048576;
    const head = 'Alfa Bea,2-2-1960\nZeta Ugo,1-1-1950\n';
    const big = Buffer.concat([Buffer.from(head), Buffer.alloc(limit - head.length, ' '), Buffer.from('\nBeyond Limit,3-3-1970\n')]);
    const reloaded = page.waitForEvent('load');
    await page.setInputFiles('#file', { name: 'big.rtm', mimeType: 'text/plain', buffer: big });
    await reloaded;
    await ready(page);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { timeout: 5000 });
    const said = await status();
    if (!said.startsWith(t.people) || !said.includes(t.cut)) fail(`own archive: a file over the limit gives "${said}"`);
    else console.log('own archives: a file without dates refused, the kept one stays; a big file read up to the limit');
    // Kept for a new visit in another tab, until "Sample archive".
    const second = await context.newPage();
    await second.goto(url.replace('date=5-3-1994', 'date=31-4-1994'));
    await ready(second);
    await second.waitForFunction((p) => document.getElementById('status').textContent.startsWith(p), t.people, { timeout: 5000 })
      .catch(() => {});
    const other = await second.evaluate(() => document.getElementById('status').textContent);
    if (!other.startsWith(t.people)) fail(`own archive: another tab says "${other}"`);
    if (!other.includes(t.badDate)) fail(`?date=31-4-1994: the page says "${other}"`);
    await second.close();
  } finally {
    await context.close();
  }
}

// After one visit the page starts without the network, and starts again after Exit.
// The longest task while the page starts, on a first visit (Chromium's long task entries:
// 50 ms and over), under 50 ms. A page whose start holds a long task has it at every start; a
// loaded machine's spike (or one of the test tool's own scripts) does not come every time:
// over the target, up to two more first visits are made and the lowest counts.
async function startTask(browser, url, fail) {
  let best = Infinity;
  for (let attempt = 0; attempt < 3 && best >= 50; ++attempt) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
    const page = await context.newPage();
    try {
      await page.addInitScript(() => {
        window.longestTask = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.longestTask = Math.max(window.longestTask, e.duration);
        }).observe({ type: 'longtask', buffered: true });
      });
      await page.goto(url);
      await ready(page);
      await page.waitForTimeout(1000);
      best = Math.min(best, await page.evaluate(() => window.longestTask));
    } finally {
      await context.close();
    }
  }
  console.log(`start: the longest task ${best.toFixed(0)} ms`);
  if (best >= 50) fail(`start: a task of ${best.toFixed(0)} ms while the page starts, not under 50 ms`);
}

async function offline(browser, url, o, log, fail) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  const page = await context.newPage();
  try {
    const first = log.length;
    await page.goto(url);
    await ready(page);
    // A message in the status line moves nothing: its line's height is kept while empty.
    const boxes = () => page.evaluate(() => ['screen', 'open', 'save', 'console', 'status'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [id, Math.round(r.x), Math.round(r.y), Math.round(r.height)];
    }));
    const before = await page.evaluate(() => { const s = document.getElementById('status'); const t = s.textContent; s.textContent = ''; return t; });
    const empty = await boxes();
    await page.evaluate(() => { document.getElementById('status').textContent = 'A message of some length, as the archive line is.'; });
    const shown = await boxes();
    await page.evaluate((t) => { document.getElementById('status').textContent = t; }, before);
    if (JSON.stringify(empty) !== JSON.stringify(shown)) fail(`status line: a message moves the page: ${JSON.stringify(empty)} -> ${JSON.stringify(shown)}`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The service worker keeps what the page used: the page, its program, the archive, the
    // manifest and the icons; nothing of the other edition.
    const ed = o.edition, other = ed === 'en' ? 'it' : 'en';
    const wanted = [`ondara_${ed}.html`, `ondara_${ed}.js`, `ondara_${ed}.wasm`, 'NOMI.RTM', `ondara_${ed}.webmanifest`, 'icons/ondara-32.png'];
    // (page.evaluate awaits the cache's promises; a waitForFunction would not wait for them.)
    const keptPaths = () => page.evaluate(async () => {
      const names = await caches.keys();
      return names.length ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1)) : [];
    });
    let kept = null;
    for (const until = Date.now() + 30000; !kept && Date.now() < until;) {
      const paths = await keptPaths();
      if (wanted.every((w) => paths.includes(w))) kept = paths;
      else await page.waitForTimeout(200);
    }
    if (!kept) fail(`offline: the service worker did not keep all of ${wanted.join(', ')}; it keeps ${(await keptPaths()).join(', ')}`);
    else if (kept.some((p) => p.includes(`ondara_${other}`))) fail(`offline: the other edition is kept too: ${kept.join(', ')}`);
    // Each of those went over the network once (the server's log, one line a request).
    await page.waitForTimeout(500);
    const downloads = new Map();
    for (const line of log.slice(first)) {
      const m = line.match(/"GET \/([^ ?]*)\S* HTTP\/[\d.]+" 200/);
      if (m) downloads.set(m[1], (downloads.get(m[1]) || 0) + 1);
    }
    const twice = [...downloads].filter(([, n]) => n > 1).map(([p, n]) => `${p} ${n} times`);
    const others = [...downloads.keys()].filter((p) => p.includes(`ondara_${other}`));
    if (twice.length || others.length) fail(`offline: a first visit downloaded ${twice.concat(others).join(', ')}`);
    else if (kept) console.log(`offline: a first visit downloaded ${downloads.size} files once each and kept ${kept.length}`);
    await context.setOffline(true);
    await page.reload();
    await ready(page);
    if ((await state(page)).screen !== 'splash') fail('offline: the page did not start again');
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.click(...at(box, [330, 245]));
    await page.waitForTimeout(1500);
    await page.mouse.click(...at(box, [605, 30]));   // Exit! / Esci!
    await page.waitForFunction((t) => document.getElementById('status').textContent.startsWith(t),
                               texts[o.edition].ended, { timeout: 5000 }).catch(() => {});
    const ended = await page.evaluate(() => document.getElementById('status').textContent);
    if (!ended.startsWith(texts[o.edition].ended)) fail(`offline: after Exit the page says "${ended}"`);
    const loaded = page.waitForEvent('load');
    await page.click('#again');
    await loaded;
    await ready(page);
    if ((await state(page)).screen !== 'splash') fail('offline: "Start again" did not start the program');
    else console.log('offline: started after one visit, and again after Exit');
    await context.setOffline(false);
    // The index page, visited once: its icon shows offline too.
    const index = new URL('index.html', url).href;
    await page.goto(index);
    await page.evaluate(() => navigator.serviceWorker.ready);
    for (const until = Date.now() + 30000; Date.now() < until && !(await keptPaths()).includes('icons/ondara-64.png');) {
      await page.waitForTimeout(200);
    }
    await context.setOffline(true);
    await page.reload();
    const icon = await page.evaluate(() => { const i = document.querySelector('h1 img'); return i.complete ? i.naturalWidth : -1; });
    if (icon !== 64) fail(`offline: the index page's icon is ${icon} px wide, not the 64 px icon`);
    else console.log('offline: the index page and its icon after one visit');
  } finally {
    await context.close();
  }
}

// The main thread's busy share (Chromium's TaskDuration) and the canvas rows shown, per second
// of a quiet stretch of ms after a settling second.
async function quietFigures(page, cdp, ms) {
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await page.waitForTimeout(1000);
  const a = await metric();
  const rowsA = await page.evaluate(() => Module.ondaraRowsShown || 0);
  await page.waitForTimeout(ms);
  const b = await metric();
  const rowsB = await page.evaluate(() => Module.ondaraRowsShown || 0);
  const seconds = b.Timestamp - a.Timestamp;
  return { percent: (b.TaskDuration - a.TaskDuration) / seconds * 100, rows: (rowsB - rowsA) / seconds };
}

// Asleep after every kind of input: the main thread's share on each screen after clicks on
// each toolbar button, after a chart and in each dialog stays under the idle target, and a
// blinking cursor gives the canvas only the rows it changed. Figures into input_idle.txt.
async function idleAfterInput(browser, url, o, work, fail) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  const page = await context.newPage();
  try {
    await page.goto(url);
    await ready(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const box = await page.locator('#screen').boundingBox();
    const click = async (p, wait = 300) => {
      await page.mouse.click(...at(box, p));
      await page.waitForTimeout(wait);
    };
    const key = async (name) => {
      await page.keyboard.press(name);
      await page.waitForTimeout(300);
    };
    // Each step, then the figures of the screen it leaves.
    const steps = [
      ['the main screen', () => click([330, 245], 1500)],
      ['three clicks on >>', async () => { for (let i = 0; i < 3; ++i) await click([140, 412]); }],
      ['three clicks on <<', async () => { for (let i = 0; i < 3; ++i) await click([70, 412]); }],
      ['Draw with nobody chosen', async () => {
        await click([105, 442], 800);
        // The page's status line says why nothing was drawn.
        const why = 'Draw: first pick a person with DATA and set the date after Prevision';
        const status = await page.evaluate(() => document.getElementById('status').textContent);
        if (status !== why) fail(`after Draw with nobody chosen the status line says "${status}", not "${why}"`);
      }],
      ['the archive dialog', () => click([547, 442], 800)],
      ['a person picked', () => click([400, 235], 800)],
      ['a chart', () => click([105, 442], 1500)],
      ['the setup dialog', () => click([35, 30], 800)],
      ['the setup dialog closed by a key', () => key('Escape')],
    ];
    let worst = 0;
    for (const [what, act] of steps) {
      await act();
      // A page that stays busy is busy in every stretch; a loaded machine's spike is not:
      // over the target, a second stretch is measured and the lower figure counts.
      let f = await quietFigures(page, cdp, 2000);
      if (f.percent >= IDLE_TARGET_PERCENT) {
        const again = await quietFigures(page, cdp, 2000);
        if (again.percent < f.percent) f = again;
      }
      worst = Math.max(worst, f.percent);
      console.log(`idle after ${what}: ${f.percent.toFixed(3)} % of the main thread`);
      if (f.percent >= IDLE_TARGET_PERCENT) fail(`idle after ${what}: ${f.percent.toFixed(2)} % of the main thread, not under ${IDLE_TARGET_PERCENT} %`);
    }
    // The forecast field open: its cursor blinks about eleven times a second, each time a frame
    // to show (its main thread figure is for make bench). A whole frame is 480 rows; the cursor
    // is eight of them.
    await click([370, 442], 500);
    const blink = await quietFigures(page, cdp, 3000);
    console.log(`the blinking cursor: ${blink.percent.toFixed(3)} % of the main thread, ${blink.rows.toFixed(1)} canvas rows a second`);
    if (!(blink.rows > 0) || blink.rows >= 480) fail(`the blinking cursor gives the canvas ${blink.rows.toFixed(1)} rows a second (a whole frame is 480)`);
    await key('Enter');
    fs.writeFileSync(path.join(work, 'input_idle.txt'),
                     `idle_after_input_percent ${worst.toFixed(3)}\nblink_main_thread_percent ${blink.percent.toFixed(3)}\nblink_rows_per_second ${blink.rows.toFixed(1)}\n`);
  } finally {
    await context.close();
  }
}

// The renderers of the browser this test started: their cpu ticks and context switches (every
// thread).
function rendererFigures() {
  const parent = new Map(), line = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, fields[1]);
      // A renderer's command line may be one string with its arguments joined by spaces.
      line.set(pid, fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/));
    } catch (e) { /* gone */ }
  }
  const self = String(process.pid);
  const descends = (pid) => { for (let p = parent.get(pid); p && p !== '1'; p = parent.get(p)) if (p === self) return true; return false; };
  let ticks = 0, switches = 0, count = 0;
  for (const [pid, args] of line) {
    if (!args.includes('--type=renderer') || !descends(pid)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        const status = fs.readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
        switches += Number((status.match(/^voluntary_ctxt_switches:\s+(\d+)/m) || [0, 0])[1]);
      }
      ++count;
    } catch (e) { /* gone */ }
  }
  return { ticks, switches, count };
}

// The renderer's processor use while the page waits on the main screen, in front.
async function idle(chromium, url, o, work, fail) {
  // A fresh user data folder, and a browser of its own whose renderers are counted alone.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ondara-idle-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: o.chromium, args: launchArgs(), viewport: { width: 1400, height: 1100 } });
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await ready(page);
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.click(...at(box, [330, 245]));
    await page.waitForTimeout(3000);
    const seconds = 10;
    const a = rendererFigures();
    const start = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const b = rendererFigures();
    const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    if (!b.count) {
      fail('idle: no renderer process found');
      return;
    }
    const hz = 100;  // USER_HZ: /proc's clock ticks per second
    const percent = (b.ticks - a.ticks) / hz / elapsed * 100;
    const wakes = (b.switches - a.switches) / elapsed;
    fs.writeFileSync(path.join(work, 'idle.txt'), `idle_cpu_percent ${percent.toFixed(3)}\nwakeups_per_second ${wakes.toFixed(1)}\n`);
    console.log(`idle in front on the main screen: ${percent.toFixed(2)} % of one core, ${wakes.toFixed(1)} wake-ups a second (${b.count} renderer(s))`);
    if (percent >= IDLE_TARGET_PERCENT) fail(`idle: ${percent.toFixed(2)} % of one core, not under ${IDLE_TARGET_PERCENT} %`);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  const o = options();
  const failures = [];
  const fail = (what) => {
    failures.push(what);
    console.log(`FAIL: ${what}`);
  };
  const work = path.resolve(o.work);
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const pages = path.resolve(o.pages);
  const { child, port, log } = await startServer(o, pages);
  const require = createRequire(path.join(path.resolve(o.node_dir), 'package.json'));
  const { chromium } = require('playwright-core');
  const url = `http://127.0.0.1:${port}/ondara_${o.edition}.html?date=5-3-1994`;
  try {
    if (o.only !== 'idle') {
      await checkServer(port, pages, fail);
      const browser = await chromium.launch({ executablePath: o.chromium, args: launchArgs() });
      try {
        await phone(browser, url, o, work, fail);
        await tabSwitch(browser, url, fail);
        await sharp(browser, url, fail);
        await keyboardOnly(browser, url, o, fail);
        await ownArchives(browser, url, o, fail);
        await startTask(browser, url, fail);
        await offline(browser, url, o, log, fail);
      } finally {
        await browser.close();
      }
    }
    await idle(chromium, url, o, work, fail);
    // The host is the same in both editions: the English page stands for both.
    if (o.edition === 'en') {
      const browser = await chromium.launch({ executablePath: o.chromium, args: launchArgs() });
      try {
        await idleAfterInput(browser, url, o, work, fail);
      } finally {
        await browser.close();
      }
    }
  } finally {
    child.kill();
  }
  if (failures.length) {
    console.log(`${failures.length} failure(s)`);
    process.exit(1);
  }
  console.log('all checks passed');
}

main().catch((e) => {
  console.log(`FAIL: ${e.stack || e}`);
  process.exit(1);
});
