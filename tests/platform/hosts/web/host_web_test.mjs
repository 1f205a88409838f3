// The browser edition driven in Chromium as a user would, checked frame by frame against the
// replay runner (the same program on the scripted host) doing the same steps.
//
//   node host_web_test.mjs --edition en --pages DIR --replay ondara_replay_en --archive NOMI.RTM
//        --node-dir DIR --chromium /usr/bin/chromium --work DIR [--viewport 1400x1100]
//
// The pages are served from DIR on 127.0.0.1 (an ephemeral port) and opened with the replay's
// date (?date=5-3-1994). The user clicks OK, opens the archive dialog, picks the first person,
// clears the forecast field with the left arrow and backspace, presses two keys the field
// refuses (its warning tone), types a forecast date, draws, steps a month and draws again, and
// exits. Then the user opens an archive of their own with "Open archive...": the page starts
// again with it, its archive dialog must list that file's people, and the user types a name
// with accented letters (which the field refuses with its tone) and a date into the dialog's
// entry line. At each checkpoint the page's
// frame (the pointer left out) must equal the replay's shot (the replay given the same archive
// and keys), and what the canvas shows must equal the replay's shot with the pointer
// composited. The tones the page plays (its WebAudio calls) must be those of the replay's log,
// in order. Last, in a browser whose canvas gives no drawing context, the page must show the
// text-mode failure messages (as the replay does when graphics fail), wait for a key and end
// with status 1. Prints the time from page load to the splash and the gzipped sizes of the .js
// and .wasm.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const W = 640;
const H = 480;

function options() {
  const out = { viewport: '1400x1100' };
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) out[argv[i].replace(/^--/, '').replace('-', '_')] = argv[i + 1];
  for (const need of ['edition', 'pages', 'replay', 'archive', 'node_dir', 'chromium', 'work']) {
    if (!out[need]) throw new Error(`missing --${need.replace('_', '-')}`);
  }
  return out;
}

// A PNG of the replay's kinds (a 4-bit palette PNG as the replay writes, or an 8-bit RGB or
// RGBA one) as 640 x 480 RGBA bytes.
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8;
  let width = 0, height = 0, type = 0, depth = 0;
  let palette = null;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      const rgb = depth === 8 && (type === 2 || type === 6);
      const indexed = (depth === 4 || depth === 8) && type === 3;
      if (!(rgb || indexed) || body[12] !== 0) {
        throw new Error(`${file}: not a non-interlaced 4-bit palette or 8-bit RGB(A) PNG`);
      }
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  if (width !== W || height !== H) throw new Error(`${file}: ${width} x ${height}, not ${W} x ${H}`);
  if (type === 3 && !palette) throw new Error(`${file}: a palette PNG without its palette`);
  const bits = type === 3 ? depth : type === 2 ? 24 : 32;
  const bpp = Math.max(1, bits >> 3);  // the byte distance the filters look back
  const stride = Math.ceil((width * bits) / 8);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[i - bpp] : 0;
      const b = up[i];
      const c = i >= bpp ? up[i - bpp] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`${file}: unknown filter ${filter}`);
      out[i] = v & 255;
    }
  }
  const rgba = Buffer.alloc(W * H * 4);
  for (let i = 0; i < W * H; ++i) {
    let at = i * bpp;
    let source = pixels;
    if (type === 3) {
      const x = i % W, y = (i - x) / W;
      const byte = pixels[y * stride + ((x * depth) >> 3)];
      const index = depth === 8 ? byte : (x & 1) === 0 ? byte >> 4 : byte & 15;
      at = index * 3;
      source = palette;
    }
    rgba[i * 4] = source[at];
    rgba[i * 4 + 1] = source[at + 1];
    rgba[i * 4 + 2] = source[at + 2];
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

// A frame as a PPM file, for looking at a mismatch.
function writePpm(file, rgba) {
  const rgb = Buffer.alloc(W * H * 3);
  for (let i = 0; i < W * H; ++i) rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${W} ${H}\n255\n`), rgb]));
}

// The built pages on 127.0.0.1 at a port of the system's choosing (the other browser tests
// serve them through this too).
function serve(root) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((request, response) => {
    let name = path.normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The user's steps, each turned into a replay script line and into actions on the page.
// Coordinates are frame pixels.
const session = [
  { wait: 1000 }, { check: 'splash' },
  { click: [330, 245] },                        // OK on the splash
  { wait: 1500 }, { check: 'main screen' },
  { click: [547, 442] },                        // "DATA" / "DATI"
  { wait: 800 }, { check: 'archive dialog' },
  { click: [400, 235] },                        // the first person of the list
  { wait: 800 }, { check: 'person taken' },
  { click: [370, 442] },                        // the forecast field, preset to "5-3-1994"
  { wait: 500 },
  { key: 'left' },                              // removes the last character, as backspace does
  ...Array(7).fill({ key: 'backspace' }),
  { key: 'backspace' },                         // on the empty text: the warning tone
  { key: 'right' },                             // an extended key the field refuses: the tone
  { type: '15-3-1994' },
  { key: 'enter' },
  { wait: 800 }, { check: 'forecast accepted' },
  { click: [105, 442] },                        // "Draw" / "Traccia"
  { wait: 1500 }, { check: 'charts drawn' },
  { hold: [140, 412] },                         // ">>", held 60 ms
  { wait: 800 },
  { click: [105, 442] },
  { wait: 1500 }, { check: 'next month drawn' },
  { click: [605, 30] },                         // "Exit!" / "Esci!"
  { wait: 1000 },
];

// After "Open archive...": the program starts again with the user's file (UTF-8 with the byte
// order mark some editors write first, which the program skips).
const ownArchive = '\uFEFFNicolò Gatti,3-3-1970\r\nZeta Ugo,1-1-1950\nAlfa Bea,2-2-1960\n';
const ownSession = [
  { wait: 1000 },
  { click: [330, 245] },                        // OK
  { wait: 1500 }, { check: 'own main screen' },
  { click: [547, 442] },                        // "DATA" / "DATI"
  { wait: 800 }, { check: 'own archive dialog' },
  { click: [450, 378] },                        // the entry line
  { wait: 500 },
  { type: 'Noè Fà,4-4-1980' },                  // è and à: keys the field refuses (tones)
  { key: 'enter' },
  { wait: 800 }, { check: 'typed entry taken' },
];

const fileName = (check) => check.replace(/ /g, '_');

function replayScript(steps, archive, dir) {
  const lines = ['date 5-3-1994', `archive ${archive}`];
  for (const s of steps) {
    if (s.fail) lines.push(`fail ${s.fail}`);
    if (s.wait) lines.push(`wait ${s.wait}`);
    if (s.check) {
      const name = path.join(dir, fileName(s.check));
      lines.push(`shot ${name}.png`, `shot ${name}.pointer.png pointer`);
    }
    if (s.click || s.hold) lines.push(`click ${(s.click || s.hold).join(' ')}`);
    if (s.key) lines.push(`key ${s.key}`);
    if (s.type) lines.push(`type ${s.type}`);
  }
  return lines.join('\n') + '\n';
}

// In the page, before it loads: notes every value set on a WebAudio parameter, the
// oscillator's frequency (default 440) and the gain (default 1) told apart by their defaults.
const recordTones = () => {
  window.__audio = [];
  const set = AudioParam.prototype.setValueAtTime;
  AudioParam.prototype.setValueAtTime = function (value, time) {
    window.__audio.push([this.defaultValue === 440 ? 'frequency' : 'gain', value]);
    return set.call(this, value, time);
  };
};

// The frequencies sounded, in order, from the notes of recordTones: a gain above 0 sounds the
// frequency set last.
function tonesPlayed(notes) {
  const tones = [];
  let frequency = 0;
  for (const [param, value] of notes) {
    if (param === 'frequency') frequency = value;
    else if (value > 0) tones.push(frequency);
  }
  return tones;
}

// In the page: compares the frame (without the pointer) and the canvas (with it) to the two
// references, until both agree or the time runs out.
const pageHelpers = () => {
  const W = 640, H = 480;
  window.__test = {
    ref: null,         // the frame without the pointer
    refPointer: null,  // the frame with the pointer
    setRefs(b64, b64Pointer) {
      const decode = (text) => {
        const raw = atob(text);
        const out = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; ++i) out[i] = raw.charCodeAt(i);
        return out;
      };
      this.ref = decode(b64);
      this.refPointer = decode(b64Pointer);
    },
    ready() { return !!(window.Module && Module.calledRun); },
    frame(withPointer) {
      const p = Module._ondara_web_frame(withPointer ? 1 : 0);
      return Module.HEAPU8.slice(p, p + W * H * 4);
    },
    // What the canvas shows, one frame pixel a pixel (the canvas may hold the picture
    // enlarged by a whole factor: its top left device pixel of each).
    canvas() {
      const c = document.getElementById('screen');
      const k = c.width / W;
      const all = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      if (k === 1) return all;
      const out = new Uint8ClampedArray(W * H * 4);
      for (let y = 0; y < H; ++y) {
        for (let x = 0; x < W; ++x) {
          const from = ((y * k) * c.width + x * k) * 4;
          out.set(all.subarray(from, from + 4), (y * W + x) * 4);
        }
      }
      return out;
    },
    diff(a, b) {
      let count = 0, first = null;
      for (let i = 0; i < W * H; ++i) {
        const o = i * 4;
        if (a[o] !== b[o] || a[o + 1] !== b[o + 1] || a[o + 2] !== b[o + 2]) {
          if (!first) first = { x: i % W, y: Math.floor(i / W), got: [a[o], a[o + 1], a[o + 2]], want: [b[o], b[o + 1], b[o + 2]] };
          ++count;
        }
      }
      return { count, first };
    },
    waitMatch(timeoutMs) {
      const start = performance.now();
      return new Promise((resolve) => {
        const tick = () => {
          let frame = null, canvas = null;
          if (this.ready()) {
            frame = this.diff(this.frame(false), this.ref);
            canvas = this.diff(this.canvas(), this.refPointer);
            if (frame.count === 0 && canvas.count === 0) {
              resolve({ ok: true });
              return;
            }
          }
          if (performance.now() - start > timeoutMs) resolve({ ok: false, frame, canvas });
          else requestAnimationFrame(tick);
        };
        tick();
      });
    },
  };
};

// Runs the replay through the steps; returns its log.
function runReplay(replay, steps, archive, work, name) {
  const scriptFile = path.join(work, `${name}.txt`);
  fs.writeFileSync(scriptFile, replayScript(steps, archive, work));
  const run = spawnSync(replay, [scriptFile], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`replay of ${name} failed (${run.status}): ${run.stderr}`);
  return run.stdout;
}

// Carries out the steps on the page, checking it at each checkpoint against the replay's
// shots in work. Returns false at the first checkpoint that does not match.
async function runSteps(page, steps, work, fail) {
  await page.evaluate(pageHelpers);
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('#screen').boundingBox();
  const scale = box.width / W;
  if (!Number.isInteger(scale) || box.height / H !== scale) {
    fail(`the canvas is not at a whole scale: ${box.width} x ${box.height}`);
  }
  const at = ([x, y]) => [box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale];
  for (const s of steps) {
    if (s.click) {
      // A click as quick as the browser sends it: the driver must still see the press.
      await page.mouse.click(...at(s.click));
    } else if (s.hold) {
      await page.mouse.move(...at(s.hold));
      await page.mouse.down();
      await page.waitForTimeout(60);
      await page.mouse.up();
    } else if (s.key) {
      const names = { enter: 'Enter', backspace: 'Backspace', left: 'ArrowLeft', right: 'ArrowRight' };
      await page.keyboard.press(names[s.key]);
    } else if (s.type) {
      for (const c of s.type) {
        if (c >= ' ' && c <= '~') {
          await page.keyboard.press(c);
        } else {
          // A key that a US keyboard lacks, as a keyboard that has it reports it.
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c, unmodifiedText: c });
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c });
        }
        await page.waitForTimeout(30);
      }
    } else if (s.wait && !s.check) {
      await page.waitForTimeout(s.wait);
    } else if (s.check) {
      const name = fileName(s.check);
      const ref = readPng(path.join(work, `${name}.png`));
      const refPointer = readPng(path.join(work, `${name}.pointer.png`));
      if (ref.equals(refPointer)) fail(`${s.check}: the replay shows no pointer`);
      await page.evaluate(([a, b]) => window.__test.setRefs(a, b),
                          [ref.toString('base64'), refPointer.toString('base64')]);
      const r = await page.evaluate((ms) => window.__test.waitMatch(ms), 10000);
      if (!r.ok) {
        const got = Buffer.from(await page.evaluate(() => Array.from(window.__test.frame(false))));
        writePpm(path.join(work, `${name}.web.ppm`), got);
        console.log(`the page's state: ${await page.evaluate(() => Module.UTF8ToString(Module._ondara_page_state()).slice(0, 300))}` +
                    `, focus on #${await page.evaluate(() => document.activeElement.id)}`);
        fail(`${s.check}: the page's frame differs from the replay's in ${r.frame ? r.frame.count : 'all'} pixels` +
             (r.frame && r.frame.first ? ` (first ${JSON.stringify(r.frame.first)})` : '') +
             `; the canvas differs from the replay's picture with the pointer in ${r.canvas ? r.canvas.count : 'all'} pixels` +
             ` (frame written to ${name}.web.ppm)`);
        return false;
      }
      if (s.check === 'splash') {
        // The canvas has shown the splash since its last present.
        const ms = await page.evaluate(() => Module.ondaraShownAt -
                                             performance.getEntriesByType('navigation')[0].startTime);
        console.log(`page load to splash: ${Math.round(ms)} ms`);
      }
      console.log(`${s.check}: identical (scale ${scale})`);
    }
  }
  return true;
}

// The page's tones against the replay's log of the same steps.
async function compareTones(page, log, what, fail) {
  const want = [...log.matchAll(/^tone (\d+) \d+$/gm)].map((m) => Number(m[1]));
  const got = tonesPlayed(await page.evaluate(() => window.__audio));
  if (want.length === 0) fail(`${what}: the replay played no tone`);
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    fail(`${what}: the page played the tones ${JSON.stringify(got)}, the replay ${JSON.stringify(want)}`);
  } else {
    console.log(`${what}: ${got.length} tones, as the replay's`);
  }
}

// A start whose graphics mode cannot be entered: the canvas gives no 2D context.
async function failedStart(browser, url, edition, replayLog, fail) {
  const page = await browser.newPage();
  try {
    page.on('pageerror', (e) => fail(`page error: ${e.message}`));
    await page.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; });
    await page.goto(url);
    const want = [...replayLog.matchAll(/^console (.*)$/gm)].map((m) => m[1]);
    const waiting = want[want.length - 1];
    await page.waitForFunction((t) => document.getElementById('console').textContent.endsWith(t),
                               waiting, { timeout: 5000 }).catch(() => {});
    const lines = (await page.evaluate(() => document.getElementById('console').textContent)).split('\n');
    // The first line carries the host's own reason in brackets; the rest is the replay's.
    const prefix = want[0].slice(0, want[0].indexOf('(') + 1);
    if (lines.length !== want.length || !lines[0].startsWith(prefix) ||
        lines.slice(1).join('\n') !== want.slice(1).join('\n')) {
      fail(`failed start: the page's console says ${JSON.stringify(lines)}, the replay ${JSON.stringify(want)}`);
      return;
    }
    const before = await page.evaluate(() => document.getElementById('status').textContent);
    if (before !== '') fail(`failed start: the page ended before a key was pressed ("${before}")`);
    await page.keyboard.press('Enter');
    const ended = { en: 'Ondara could not start and has ended.', it: 'Ondara non è potuto partire ed è terminato.' }[edition];
    await page.waitForFunction((t) => document.getElementById('status').textContent === t, ended, { timeout: 5000 })
      .catch(() => {});
    const after = await page.evaluate(() => document.getElementById('status').textContent);
    if (after !== ended) fail(`failed start: after a key the page says "${after}", not "${ended}"`);
    else console.log('failed start: messages, key and status as the replay\'s');
  } finally {
    await page.close();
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

  // The references: the replay runner through the same steps, with the same archives.
  const log = runReplay(o.replay, session, path.resolve(o.archive), work, 'session');
  if (!/^exit 0$/m.test(log)) fail(`the replay did not end with status 0: ${log}`);
  const ownFile = path.join(work, 'own.rtm');
  fs.writeFileSync(ownFile, ownArchive);
  const ownLog = runReplay(o.replay, ownSession, ownFile, work, 'own_session');
  const failedLog = runReplay(o.replay, [{ fail: 'graphics' }, { wait: 100 }, { key: 'enter' }, { wait: 100 }],
                              path.resolve(o.archive), work, 'failed_start');
  if (!/^exit 1$/m.test(failedLog)) fail(`the replay of a failed start did not end with status 1: ${failedLog}`);

  const pages = path.resolve(o.pages);
  const pageName = `ondara_${o.edition}`;
  for (const ext of ['js', 'wasm']) {
    const bytes = fs.readFileSync(path.join(pages, `${pageName}.${ext}`));
    console.log(`${pageName}.${ext}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  }

  const server = await serve(pages);
  const require = createRequire(path.join(path.resolve(o.node_dir), 'package.json'));
  const { chromium } = require('playwright-core');
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: o.chromium, args });
  try {
    const [vw, vh] = o.viewport.split('x').map(Number);
    const page = await browser.newPage({ viewport: { width: vw, height: vh } });
    page.on('pageerror', (e) => fail(`page error: ${e.message}`));
    await page.addInitScript(recordTones);
    await page.goto(`http://127.0.0.1:${server.address().port}/${pageName}.html?date=5-3-1994`);
    if (await runSteps(page, session, work, fail)) {
      const ended = { en: 'Ondara has ended.', it: 'Ondara è terminato.' }[o.edition];
      await page.waitForFunction((t) => document.getElementById('status').textContent === t, ended, { timeout: 5000 })
        .catch(() => {});
      const text = await page.evaluate(() => document.getElementById('status').textContent);
      if (text !== ended) fail(`after Exit the page says "${text}", not "${ended}"`);
      const again = await page.evaluate(() => !document.getElementById('again').hidden);
      if (!again) fail('after Exit the page offers no restart');

      await compareTones(page, log, 'session', fail);
      // No tone sounds after the program's end: the sound is suspended (no oscillator runs).
      await page.waitForFunction(() => !window.Module.ondaraAudio || Module.ondaraAudio.context.state === 'suspended',
                                 null, { timeout: 3000 }).catch(() => {});
      const sound = await page.evaluate(() => window.Module.ondaraAudio ? Module.ondaraAudio.context.state : 'none');
      if (sound !== 'suspended') fail(`with no tone sounding the sound is ${sound}, not suspended`);
    }

    // "Open archive...": the chosen file's bytes, and the page starts again with them.
    const reloaded = page.waitForEvent('load');
    await page.setInputFiles('#file', { name: 'own.rtm', mimeType: 'text/plain', buffer: fs.readFileSync(ownFile) });
    await reloaded;
    if (await runSteps(page, ownSession, work, fail)) await compareTones(page, ownLog, 'own session', fail);
    // The file's three lines with a name, a comma and a date are its three people.
    const ownStatus = { en: 'Archive: own.rtm, 3 people.', it: 'Archivio: own.rtm, 3 persone.' }[o.edition];
    const said = await page.evaluate(() => document.getElementById('status').textContent);
    if (said !== ownStatus) fail(`with the own archive the page says "${said}", not "${ownStatus}"`);

    await failedStart(browser, `http://127.0.0.1:${server.address().port}/${pageName}.html`, o.edition,
                      failedLog, fail);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length) {
    console.log(`${failures.length} failure(s)`);
    process.exit(1);
  }
  console.log('all checks passed');
}

// The helpers above serve the page test too (page_test.mjs), which imports this file.
export { readPng, writePpm, replayScript, runReplay, pageHelpers, fileName, serve };

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main().catch((e) => {
    console.log(`FAIL: ${e.stack || e}`);
    process.exit(1);
  });
}
