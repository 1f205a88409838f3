// The buttons over the picture, in Chromium through playwright-core (pages served on 127.0.0.1):
//
//   node controls_test.mjs --edition en --pages DIR --node-dir DIR --chromium PATH
//
// - a whole session by the keyboard alone: Tab to OK, DATA, a person, the forecast field and
//   its Enter, Draw, >> (once, then held: the months step on as under a held button), SetUp
//   (a choice, Exit!) and back, Exit!; each button named with the edition's texts, shown only
//   on its screen, the focus following from screen to screen, the pointer going through them
//   to the canvas; Enter on a button never reaches the program (a waiting Enter would close
//   the archive and setup dialogs at once); Ctrl+P on a button is the print key;
// - axe-core finds no violation on the main screen and in both dialogs;
// - the focus ring: at every point around a focused button (and the focused canvas) at least
//   2 CSS pixels of the ring differ from what lay there by 3:1 or more (WCAG 2.4.13's measure);
//   the figures are printed;
// - touch at 360 x 640 and 390 x 844: a tap beside a button, within 44 CSS pixels around its
//   centre, presses it; between two buttons the nearer one takes the tap; two fingers zoom
//   the page over the picture, and the finger that began on a button presses nothing.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { serve } from './host_web_test.mjs';

const W = 640, H = 480;
const o = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) o[process.argv[i].replace(/^--/, '').replace('-', '_')] = process.argv[i + 1];
let failures = 0;
const fail = (message) => { console.log(`FAIL ${message}`); ++failures; };

// The buttons' names on the main screen and in the setup dialog, as each edition's screen
// shows them.
const names = {
  en: { main: ['DATA', 'Prevision', 'Draw', '<<', '>>', 'SetUp', 'Exit!'], back: 'one month back', ok: 'OK', entry: 'Data [Name,]dd-mm-aaaa',
        close: 'Close', backdrop: ['Backdrop: squared', 'Backdrop: millimetred'], setup: ['Exit!', 'Save!'] },
  it: { main: ['DATI', 'Previsione', 'Traccia', '<<', '>>', 'SetUp', 'Esci!'], back: 'un mese indietro', ok: 'OK', entry: 'Dati [Nome,]gg-mm-aaaa',
        close: 'Chiudi', backdrop: ['Sfondo: grigliatura', 'Sfondo: millimetrata'], setup: ['Esci!', 'Salva'] },
}[o.edition];

const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ondara_page_state())));
const buttons = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#controls button'))
  .map((b) => ({ id: b.dataset.id, name: b.getAttribute('aria-label'), pressed: b.getAttribute('aria-pressed'), title: b.title })));
const focused = (page) => page.evaluate(() => document.activeElement.dataset.id || document.activeElement.id);
// Waits (up to 15 s: the machine may be busy) until test() holds.
async function until(page, test, what) {
  for (const end = Date.now() + 15000; Date.now() < end; await page.waitForTimeout(100)) {
    if (await test()) return true;
  }
  fail(`waited in vain for ${what}`);
  return false;
}
async function open(browser, url, options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
  return { context, page };
}
// Tab until the button with this id has the focus (at most 40 presses).
async function tabTo(page, id) {
  for (let i = 0; i < 40; ++i) {
    if (await focused(page) === id) return true;
    await page.keyboard.press('Tab');
  }
  fail(`Tab never reached the button ${id}`);
  return false;
}

const require = createRequire(path.join(path.resolve(o.node_dir), 'package.json'));
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
async function axeCheck(page, what) {
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  if (result.passes.length < 10) fail(`${what}: axe checked only ${result.passes.length} rules`);
  for (const v of result.violations) fail(`${what}: axe ${v.id}: ${v.help} (${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join('; ')})`);
}

// The WCAG relative luminance of an sRGB colour and the contrast ratio of two.
function luminance(r, g, b) {
  const c = [r, g, b].map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
function contrast(a, b) {
  const la = luminance(...a), lb = luminance(...b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}
// The page's pixels in a rectangle of CSS pixels (device scale 1), as RGBA rows.
async function pixels(page, cdp, clip) {
  const shot = await cdp.send('Page.captureScreenshot', { format: 'png', clip: { ...clip, scale: 1 } });
  return page.evaluate(async ([data, w, h]) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    return Array.from(g.getImageData(0, 0, w, h).data);
  }, [shot.data, clip.width, clip.height]);
}
// The focus ring of the element that the selector names, focused by the keyboard, against the
// same pixels without the focus: at each point along each side, how many of the pixels just
// outside the element's box (or, inside: just inside it) changed by 3:1 or more. Returns the
// fewest such pixels at any point and the lowest of each point's best contrast.
async function ringFigures(page, cdp, selector, inside) {
  const box = await page.locator(selector).boundingBox();
  const reach = 8;
  const clip = { x: Math.floor(box.x) - reach, y: Math.floor(box.y) - reach,
                 width: Math.ceil(box.width) + 2 * reach, height: Math.ceil(box.height) + 2 * reach };
  const on = await pixels(page, cdp, clip);
  await page.evaluate(() => document.activeElement.blur());
  const off = await pixels(page, cdp, clip);
  const at = (p, x, y) => { const i = (y * clip.width + x) * 4; return [p[i], p[i + 1], p[i + 2]]; };
  const x1 = Math.round(box.x) - clip.x, y1 = Math.round(box.y) - clip.y;
  const x2 = x1 + Math.round(box.width) - 1, y2 = y1 + Math.round(box.height) - 1;
  let fewest = Infinity, lowest = Infinity;
  const walk = (x, y, dx, dy) => {
    let count = 0, best = 1;
    for (let k = 0; k < reach; ++k) {
      const px = x + dx * k, py = y + dy * k;
      if (px < 0 || py < 0 || px >= clip.width || py >= clip.height) break;
      const c = contrast(at(on, px, py), at(off, px, py));
      if (c >= 3) ++count;
      best = Math.max(best, c);
    }
    fewest = Math.min(fewest, count);
    lowest = Math.min(lowest, best);
  };
  const s = inside ? 1 : -1;  // walking inwards from the edge, or outwards
  const o1 = inside ? 0 : 1;
  for (let x = x1; x <= x2; ++x) { walk(x, y1 - o1, 0, s); walk(x, y2 + o1, 0, -s); }
  for (let y = y1; y <= y2; ++y) { walk(x1 - o1, y, s, 0); walk(x2 + o1, y, -s, 0); }
  return { fewest, lowest };
}

async function keyboardSession(browser, url) {
  const { context, page } = await open(browser, url, { viewport: { width: 900, height: 600 } });
  const cdp = await context.newCDPSession(page);
  try {
    if (await focused(page) !== 'screen') fail(`the page starts with the focus on ${await focused(page)}`);
    await until(page, async () => (await buttons(page)).length === 1, 'the splash button');
    const splash = await buttons(page);
    if (splash[0].id !== 'ok' || splash[0].name !== names.ok) fail(`on the splash the buttons are ${JSON.stringify(splash)}`);
    await page.keyboard.press('Tab');
    if (await focused(page) !== 'ok') fail(`Tab from the canvas goes to ${await focused(page)}, not OK`);
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).screen === 'main', 'the main screen after Enter on OK');
    await until(page, async () => await focused(page) === 'data', 'the focus on DATA');
    const main = await buttons(page);
    if (main.map((b) => b.name).join() !== names.main.join()) fail(`the main screen's buttons are named ${main.map((b) => b.name).join(', ')}`);
    if (main[3].title !== names.back) fail(`<< is described as "${main[3].title}"`);
    // The buttons take no pointer events: at each one's centre the pointer meets the canvas.
    const under = await page.evaluate(() => Array.from(document.querySelectorAll('#controls button')).map((b) => {
      const r = b.getBoundingClientRect();
      return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).id;
    }));
    if (under.some((id) => id !== 'screen')) fail(`at the buttons' centres the pointer meets ${under.join(', ')}`);

    // The focus ring's figures, around DATA (light grey around it), SetUp (blue) and the canvas.
    const rings = [];
    for (const [what, selector, inside] of [['DATA', 'button[data-id="data"]'], ['SetUp', 'button[data-id="setup"]'], ['the canvas', '#screen', true]]) {
      await page.focus(selector);
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');  // focused by the keyboard: the ring shows
      const f = await ringFigures(page, cdp, selector, inside);
      rings.push(`${what} ${f.fewest} px, ${f.lowest.toFixed(1)}:1`);
      if (f.fewest < 2) fail(`the focus ring of ${what}: only ${f.fewest} pixels change by 3:1 somewhere around it`);
    }
    console.log(`focus ring (fewest pixels changed by 3:1 at a point, lowest best contrast): ${rings.join('; ')}`);
    await page.focus('button[data-id="data"]');
    await axeCheck(page, 'main screen');
    // Ctrl+P on a button is the print key, as on the screen: with "printer" the page's status
    // line says why nothing is printed.
    const status = () => page.evaluate(() => document.getElementById('status').textContent);
    const before = await status();
    await page.keyboard.press('Control+p');
    await until(page, async () => { const now = await status(); return now !== before && /print|stamp/i.test(now); },
                'the print key\'s message after Ctrl+P on DATA');

    // DATA by Enter: the dialog stays open (the Enter never reached the program) and the focus
    // is on its first line; the second line picks its person.
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).screen === 'archive', 'the archive dialog');
    await page.waitForTimeout(500);
    if ((await state(page)).screen !== 'archive') fail('the archive dialog closed by itself: the Enter reached the program');
    await until(page, async () => await focused(page) === 'line0', 'the focus on the first line');
    const archive = await buttons(page);
    const byId = Object.fromEntries(archive.map((b) => [b.id, b.name]));
    if (byId.line1 !== 'Bruno Sara,5-5-1988 ' || byId.entry !== names.entry || byId.close !== names.close || byId['page-forward'] !== '>>') {
      fail(`the archive dialog's buttons are ${JSON.stringify(byId)}`);
    }
    if (archive.some((b) => b.id === 'draw')) fail('the main screen\'s buttons stay over the archive dialog');
    await axeCheck(page, 'archive dialog');
    await page.keyboard.press('Tab');
    await page.keyboard.press(' ');
    await until(page, async () => (await state(page)).name === 'Bruno Sara', 'the person picked by Space');
    await until(page, async () => await focused(page) === 'data', 'the focus back on DATA');

    // The forecast field: Enter opens it, Enter there accepts today's date.
    await tabTo(page, 'forecast');
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).field && await focused(page) === 'keys', 'the forecast field open, its input focused');
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).forecast === '5-3-1994', 'the forecast date 5-3-1994');
    await until(page, async () => await focused(page) === 'forecast', 'the focus back on the forecast field');

    await tabTo(page, 'draw');
    await page.keyboard.press('Enter');
    await until(page, async () => { const c = (await state(page)).charted; return c && c.month.join('-') === '3-1994' && c.birth.join('-') === '5-5-1988'; },
                'the chart of March 1994');
    await tabTo(page, 'forward');
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).forecast === '5-4-1994', '>> to April');
    // Held: the first step after 0.44 s, then faster, as under a held mouse button.
    await page.keyboard.down('Enter');
    await page.waitForTimeout(1500);
    await page.keyboard.up('Enter');
    await page.waitForTimeout(300);
    const held = (await state(page)).forecast.split('-').map(Number);
    const months = (held[2] - 1994) * 12 + held[1] - 4;
    if (months < 3) fail(`Enter held on >> for 1.5 s stepped ${months} months`);

    // SetUp by Enter: the dialog stays open; a choice changes the draft; Exit! goes back.
    await tabTo(page, 'setup');
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).screen === 'setup', 'the setup dialog');
    await page.waitForTimeout(500);
    if ((await state(page)).screen !== 'setup') fail('the setup dialog closed by itself: the Enter reached the program');
    const setup = Object.fromEntries((await buttons(page)).map((b) => [b.id, b]));
    if (setup['backdrop-1']?.name !== names.backdrop[0] || setup['backdrop-0']?.name !== names.backdrop[1] ||
        setup['setup-exit']?.name !== names.setup[0] || setup['setup-save']?.name !== names.setup[1] ||
        setup['backdrop-1'].pressed !== 'true' || setup['backdrop-0'].pressed !== 'false' || Object.keys(setup).length !== 34) {
      fail(`the setup dialog's buttons are ${JSON.stringify(Object.values(setup).slice(0, 4))} and ${Object.keys(setup).length} in all`);
    }
    await axeCheck(page, 'setup dialog');
    await tabTo(page, 'backdrop-0');
    await page.keyboard.press('Enter');
    await until(page, async () => (await buttons(page)).find((b) => b.id === 'backdrop-0')?.pressed === 'true', 'the millimetre choice marked');
    await tabTo(page, 'setup-exit');
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).screen === 'main', 'the main screen after Exit!');
    await until(page, async () => await focused(page) === 'setup', 'the focus back on SetUp');

    await tabTo(page, 'exit');
    await page.keyboard.press('Enter');
    await until(page, async () => page.evaluate(() => !document.getElementById('again').hidden), 'the program to end');
    if ((await buttons(page)).length !== 0) fail('buttons stay over the picture after the program ended');
    console.log(`keyboard: OK, DATA, a person, the forecast, Draw, >> (held: ${months} months), SetUp and back, Exit!`);
  } finally {
    await context.close();
  }
}

// Taps and a pinch on a phone of this size (CSS px), upright.
async function touch(browser, url, width, height) {
  const { context, page } = await open(browser, url, { viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    const box = await page.locator('#screen').boundingBox();
    const scale = box.width / W;
    const at = (x, y) => [box.x + (x + 0.5) * scale, box.y + (y + 0.5) * box.height / H];
    // A tap once the program looks at the mouse again (a press made while it was busy for
    // long does nothing, as in the window).
    const tap = async (x, y) => {
      await page.waitForTimeout(400);
      await page.touchscreen.tap(...at(x, y));
    };
    await tap(330, 245);  // OK
    await until(page, async () => (await state(page)).screen === 'main', `${width} x ${height}: the main screen`);
    await page.waitForTimeout(800);
    // SetUp is (10,15)-(60,45): a tap 10 and 7 frame pixels beyond its corner, within 22 CSS
    // pixels of its centre, opens the dialog.
    const setupTap = [70, 52];
    if (Math.abs(setupTap[0] - 35) * scale > 22 || Math.abs(setupTap[1] - 30) * scale > 22) fail('the SetUp tap lies beyond 44 px');
    await tap(...setupTap);
    await until(page, async () => (await state(page)).screen === 'setup', `${width} x ${height}: SetUp by a tap beside it`);
    await page.waitForTimeout(500);
    // Exit! is (135,390)-(205,410): a tap 8 frame pixels below it closes the dialog.
    await tap(170, 418);
    await until(page, async () => (await state(page)).screen === 'main', `${width} x ${height}: Exit! by a tap below it`);
    await page.waitForTimeout(500);
    // The forecast field, then between << (x up to 100) and >> (from 110): 4 pixels from <<
    // steps back, 3 from >> forward.
    await tap(370, 442);
    await until(page, async () => (await state(page)).field, `${width} x ${height}: the forecast field`);
    await page.keyboard.press('Enter');
    await until(page, async () => (await state(page)).forecast === '5-3-1994', `${width} x ${height}: the forecast date`);
    await tap(104, 412);
    await until(page, async () => (await state(page)).forecast === '5-2-1994', `${width} x ${height}: << by a tap nearer to it than to >>`);
    await tap(107, 412);
    await until(page, async () => (await state(page)).forecast === '5-3-1994', `${width} x ${height}: >> by a tap nearer to it than to <<`);
    // DATA is (480,430)-(615,455): 20 CSS pixels below its centre opens the dialog.
    const below = 442 + Math.round(20 / scale);
    await tap(547, below);
    await until(page, async () => (await state(page)).screen === 'archive', `${width} x ${height}: DATA by a tap 20 CSS px below its centre (y ${below})`);
    await tap(309, 209);  // the close box
    await until(page, async () => (await state(page)).screen === 'main', `${width} x ${height}: the archive dialog closed`);
    await page.waitForTimeout(500);

    // Two fingers spread over DATA, the first down a moment before the second (the program
    // sees it press DATA): the page zooms, and when the browser takes the gesture over the
    // press is let go where nothing answers, so DATA does not run.
    const cdp = await context.newCDPSession(page);
    const [cx, cy] = at(547, 442);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: cx - 10, y: cy, id: 1 }] });
    await page.waitForTimeout(300);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: cx - 10, y: cy, id: 1 }, { x: cx + 10, y: cy, id: 2 }] });
    for (let i = 1; i <= 10; ++i) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: cx - 10 - 8 * i, y: cy, id: 1 }, { x: cx + 10 + 8 * i, y: cy, id: 2 }] });
      await page.waitForTimeout(16);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(1500);
    const zoom = await page.evaluate(() => window.visualViewport.scale);
    if (!(zoom > 1.2)) fail(`${width} x ${height}: two fingers spread over the picture zoom the page to ${zoom}`);
    if ((await state(page)).screen !== 'main') fail(`${width} x ${height}: the pinch over DATA opened the ${(await state(page)).screen} screen`);
    console.log(`touch ${width} x ${height}: taps beside SetUp, Exit!, DATA and between << and >>; a pinch zooms to ${zoom.toFixed(2)}`);
  } finally {
    await context.close();
  }
}

const server = await serve(path.resolve(o.pages));
const { chromium } = require('playwright-core');
const browser = await chromium.launch({ executablePath: o.chromium, args: process.getuid() === 0 ? ['--no-sandbox'] : [] });
const timer = setTimeout(() => { console.log('FAIL timed out'); process.exit(1); }, 240000);
try {
  const url = `http://127.0.0.1:${server.address().port}/ondara_${o.edition}.html?date=5-3-1994`;
  await keyboardSession(browser, url);
  await touch(browser, url, 360, 640);
  await touch(browser, url, 390, 844);
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
if (failures) process.exit(1);
console.log('controls: keyboard, screen reader names, focus ring and touch as they should be');
