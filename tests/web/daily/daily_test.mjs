// The everyday page in Chromium, served by make serve's server on 127.0.0.1, in three parts:
//
//   node daily_test.mjs --part agreement|devices|offline --pages DIR --node-dir DIR
//        --chromium /usr/bin/chromium --work DIR --serve serve_web.py --python /usr/bin/python3
//        --ondara build/tools/ondara --ics-check ics_check.py
//
// - agreement: for people and days drawn from a fixed seed, what the page shows (today's
//   values and day count, the chart's critical days, both compatibilities, everyone's day, the
//   group's good and critical days, the next double and triple days) equals `ondara`'s output
//   for the same arguments, on both counts; the .ics file equals `ondara calendar`'s events
//   (read back with python3-icalendar); dates typed in the program's forms are read as the
//   command line reads them, and wrong ones are refused with a message;
// - devices: at 360 x 640, 390 x 844 and 1920 x 1080, upright and sideways, nothing scrolls
//   sideways, every control is at least 44 x 44 CSS px and the values at least 16 px; at 200 %
//   zoom the page still fits; axe-core finds no violation in each view, in the default, dark,
//   high-contrast and colour-blind palettes; keyboard alone reaches every view, moves the chart
//   (arrow keys, Page Up/Down, Home) with a visible focus; a tap and a drag on the chart answer
//   within one frame; the page's own code stays under 40 KB gzipped; the idle renderer's
//   processor use; a screenshot for the README;
// - offline: after one visit the page starts and shows its values without the network; the
//   people are kept across a reload as one NOMI.RTM text that the faithful page reads as its
//   archive; import and export of a NOMI.RTM file; the manifest's icons are there.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

function options() {
  const argv = process.argv.slice(2);
  const out = {};
  for (let i = 0; i < argv.length; i += 2) out[argv[i].replace(/^--/, '').replace(/-/g, '_')] = argv[i + 1];
  for (const need of ['part', 'pages', 'node_dir', 'chromium', 'work', 'serve', 'python']) {
    if (!out[need]) throw new Error(`missing --${need.replace('_', '-')}`);
  }
  return out;
}
const o = options();
// createRequire takes an absolute path; the folder may be given relative to the current one.
const require = createRequire(path.resolve(o.node_dir, 'node_modules', 'x'));
const { chromium } = require('playwright-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let failures = 0;
function fail(message) { ++failures; console.log(`FAIL: ${message}`); }
function check(ok, message) { if (!ok) fail(message); return ok; }

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(o.python, [o.serve, '--port', '0', '--seconds', o.part === 'lighthouse' ? '880' : '280', o.pages], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
}

// A small fixed-seed generator, so that a failure can be run again.
function random(seed) {
  let s = seed >>> 0;
  return () => { s = (s * 1664525 + 1013904223) >>> 0; return s / 4294967296; };
}
const pad = (n) => String(n).padStart(2, '0');
const iso = (d) => `${d.y}-${pad(d.m)}-${pad(d.d)}`;
const dmy = (d) => `${d.d}-${d.m}-${d.y}`;
function randomDate(next, from, to) {
  const t = new Date(Date.UTC(from, 0, 1) + Math.floor(next() * (Date.UTC(to, 0, 1) - Date.UTC(from, 0, 1))));
  return { y: t.getUTCFullYear(), m: t.getUTCMonth() + 1, d: t.getUTCDate() };
}
const packed = (d) => d.y * 10000 + d.m * 100 + d.d;
// A date of ondara's output ("2027-01-05", or "5-1-2027"), packed as the page packs it.
function packedOf(text) {
  const f = text.split('-').map(Number);
  return f[0] > 31 ? f[0] * 10000 + f[1] * 100 + f[2] : f[2] * 10000 + f[1] * 100 + f[0];
}

function ondara(args) {
  return JSON.parse(execFileSync(o.ondara, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
}

async function openPage(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, ...contextOptions });
  const page = await context.newPage();
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { timeout: 20000 });
  return { context, page };
}

// The people as the page's store keeps them, written straight into IndexedDB.
async function keepPeople(page, people) {
  await page.evaluate(async (text) => {
    const store = await import('./daily/store.js');
    await store.writePeople(text.map(([name, birth]) => ({ name, birth })));
  }, people);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
}

async function agreement(browser, base) {
  const next = random(25);
  for (const count of ['calendar', 'original']) {
    const { context, page } = await openPage(browser, `${base}/daily.html`);
    await page.evaluate((c) => import('./daily/store.js').then((s) => s.writeSettings({ count: c, lang: 'en' })), count);
    const people = [];
    for (let i = 0; i < 4; ++i) people.push({ name: `Person ${String.fromCharCode(65 + i)}${count[0]}`, birth: randomDate(next, 1930, 2010) });
    await keepPeople(page, people.map((p) => [p.name, dmy(p.birth)]));
    const archive = path.join(o.work, `NOMI-${count}.RTM`);
    fs.writeFileSync(archive, people.map((p) => `${p.name},${dmy(p.birth)}\r\n`).join(''));

    for (let k = 0; k < 6; ++k) {
      const who = people[k % people.length];
      const day = randomDate(next, 2011, 2040);
      // Today: each cycle's percentage, rising or falling, the mean, the day count, critical today.
      await page.goto(`${base}/daily.html#v=today&p=${encodeURIComponent(who.name)}&b=${iso(who.birth)}&d=${iso(day)}`);
      await page.waitForSelector('#today-values');
      if (!(await page.locator('button[data-act="secondary"][aria-expanded="true"]').count())) await page.click('button[data-act="secondary"]');
      const after = new Date(Date.UTC(day.y, day.m - 1, day.d + 1));
      const rows = ondara(['table', dmy(who.birth), '--from', dmy(day), '--to',
        dmy({ y: after.getUTCFullYear(), m: after.getUTCMonth() + 1, d: after.getUTCDate() }), '--count', count, '--cycles', 'all', '--format', 'json']).rows;
      const row = rows[0];
      const shown = await page.$$eval('#today-values li', (items) => items.map((li) => ({
        cycle: li.dataset.cycle, figure: li.querySelector('.figure').textContent, trend: li.querySelector('.trend').textContent })));
      const names = ['physical', 'emotional', 'mental', 'intuitive', 'aesthetic', 'awareness', 'spiritual'];
      for (const s of shown) {
        const key = s.cycle === 'mean' ? 'mean' : names[+s.cycle];
        const want = Math.round(Number(row[key]) * 100);
        const got = Number(s.figure.replace('\u2212', '-').replace(/[^\d-]/g, ''));
        check(got === want || (Object.is(want, -0) && got === 0), `${count} ${who.name} ${dmy(day)} ${key}: shown ${s.figure}, ondara ${row[key]}`);
        const rising = Number(rows[1][key]) > Number(row[key]);
        check(s.trend.includes(rising ? 'rising' : 'falling'), `${count} ${dmy(day)} ${key}: "${s.trend}", ondara ${row[key]} then ${rows[1][key]}`);
      }
      const countText = await page.locator('main section > p').nth(1).textContent();
      check(countText.includes(`day ${row.count} from the birth`), `${count} ${dmy(day)}: day count shown "${countText}", ondara ${row.count}`);
      const criticalToday = ondara(['critical', dmy(who.birth), '--from', dmy(day), '--to', dmy(day), '--count', count, '--format', 'json']).rows;
      const shownCritical = await page.locator('.critical-today').getAttribute('data-critical');
      const wantCritical = criticalToday.length ? criticalToday[0].cycles.split(' + ').map((n) => names.indexOf(n)).join(',') : '';
      check(shownCritical === wantCritical, `${count} ${dmy(day)}: critical today ${shownCritical}, ondara "${wantCritical}"`);

      // The chart's month: its critical days, and its values table.
      await page.goto(`${base}/daily.html#v=chart&p=${encodeURIComponent(who.name)}&b=${iso(who.birth)}&d=${iso(day)}`);
      await page.waitForSelector('.chart-svg');
      const month = ondara(['critical', dmy(who.birth), '--from', `1-${day.m}-${day.y}`, '--to', `${new Date(Date.UTC(day.y, day.m, 0)).getUTCDate()}-${day.m}-${day.y}`, '--count', count, '--format', 'json']).rows;
      const ringed = await page.$$eval('.critical-list li', (items) => items.map((li) => Number(li.dataset.date)));
      const wantDays = month.map((r) => packedOf(r.date));
      check(JSON.stringify(ringed) === JSON.stringify(wantDays), `${count} ${who.name} ${day.m}-${day.y}: chart's critical days ${ringed}, ondara ${wantDays}`);
      const circles = await page.$$eval('circle.critical', (cs) => cs.length);
      check(circles === month.reduce((n, r) => n + r.critical, 0), `${count} ${day.m}-${day.y}: ${circles} rings for ${month.length} critical days`);

      // The next double and triple days.
      const nextDays = ondara(['critical', dmy(who.birth), '--next', '10', '--from', dmy(day), '--count', count, '--format', 'json']).rows;
      await page.goto(`${base}/daily.html#v=critical&p=${encodeURIComponent(who.name)}&b=${iso(who.birth)}&d=${iso(day)}`);
      await page.waitForSelector('.critical-next');
      const shownNext = await page.$$eval('.critical-next li', (items) => items.map((li) => [Number(li.dataset.date), li.textContent]));
      check(shownNext.length === nextDays.length, `${count}: ${shownNext.length} next critical days, ondara ${nextDays.length}`);
      nextDays.forEach((r, i) => {
        check(shownNext[i] && shownNext[i][0] === packedOf(r.date) && shownNext[i][1].includes(`${r.cycles} (${r.mark})`),
          `${count} next critical ${i}: shown ${shownNext[i]}, ondara ${r.date} ${r.cycles} (${r.mark})`);
      });

      // Add to calendar: the same events as ondara calendar for the same person and days.
      // With a reminder: as ondara calendar --alarm, at a time on the day or days before.
      if (k < 3) {
        const alarm = ['', '08:30', '-P2D'][k];
        if (alarm === '08:30') { await page.check('input[name="alarm"][value="time"]'); await page.fill('#alarm-time', '08:30'); }
        if (alarm === '-P2D') { await page.check('input[name="alarm"][value="days"]'); await page.fill('#alarm-days', '2'); await page.press('#alarm-days', 'Tab'); }
        const [download] = await Promise.all([page.waitForEvent('download'), page.click('button[data-act="ics"]')]);
        const pageIcs = path.join(o.work, `page-${count}-${k}.ics`), cliIcs = path.join(o.work, `ondara-${count}-${k}.ics`);
        await download.saveAs(pageIcs);
        const end = new Date(Date.UTC(day.y + 1, day.m - 1, 0));
        execFileSync(o.ondara, ['calendar', '--person', who.name, '--archive', archive, '--from', dmy(day), '--to',
          dmy({ y: end.getUTCFullYear(), m: end.getUTCMonth() + 1, d: end.getUTCDate() }), '--count', count, '--out', cliIcs,
          ...(alarm ? [`--alarm=${alarm}`] : [])]);
        try {
          const said = execFileSync(o.python, [o.ics_check, pageIcs, cliIcs], { encoding: 'utf8' });
          const alarms = Number((said.match(/(\d+) alarms/) || [])[1]);
          check(alarm ? alarms > 0 : alarms === 0, `${count} calendar of ${who.name} with the reminder "${alarm}": ${said.trim()}`);
        } catch (e) { fail(`${count} calendar of ${who.name} from ${dmy(day)} with the reminder "${alarm}": ${e.stdout}`); }
        if (alarm) await page.check('input[name="alarm"][value="none"]');
      }
    }

    // Two people: both methods, each cycle and the overall figure.
    const day = randomDate(next, 2011, 2040);
    for (const method of ['phase', 'cosine']) {
      await page.goto(`${base}/daily.html#v=two&d=${iso(day)}`);
      await page.waitForSelector('#first-person');
      await page.selectOption('#first-person', '1');
      await page.selectOption('#second-person', '3');
      await page.check(`input[name="method"][value="${method}"]`);
      const shown = await page.$$eval('table.compat tbody tr', (trs) => trs.map((tr) => tr.querySelector('td').textContent));
      const rows = ondara(['compare', dmy(people[1].birth), dmy(people[3].birth), '--date', dmy(day), '--method', method, '--count', count,
        '--cycles', shown.length === 8 ? 'all' : 'primary', '--format', 'json']).rows;
      check(shown.length === rows.length, `${method}: ${shown.length} rows, ondara ${rows.length}`);
      rows.forEach((r, i) => check(shown[i] && shown[i].startsWith(r.compatibility.toFixed(1)), `${count} ${method} ${r.cycle}: shown ${shown[i]}, ondara ${r.compatibility}`));
    }

    // Everyone's day and the group's days.
    await page.goto(`${base}/daily.html#v=group&d=${iso(day)}`);
    await page.waitForSelector('table.everyone');
    const everyone = ondara(['today', '--archive', archive, '--date', dmy(day), '--count', count, '--format', 'json']).rows;
    const shownEveryone = await page.$$eval('table.everyone tbody tr', (trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent)));
    everyone.forEach((r, i) => {
      const s = shownEveryone[i] || [];
      check(s[0] && s[0].startsWith(r.name) && s[1] === String(r.count) && s[6] === (r.critical || ''),
        `${count} everyone's day row ${i}: shown ${s}, ondara ${r.name} ${r.count} "${r.critical}"`);
    });
    for (const i of [0, 1, 2]) await page.check(`input[name="group"][value="${i}"]`);
    const last = new Date(Date.UTC(day.y, day.m - 1, day.d + 41));
    const together = ondara(['together', '--people', people.slice(0, 3).map((p) => p.name).join(';'), '--archive', archive, '--from', dmy(day),
      '--to', dmy({ y: last.getUTCFullYear(), m: last.getUTCMonth() + 1, d: last.getUTCDate() }), '--count', count, '--format', 'json']).rows;
    const shownTogether = await page.$$eval('.together li', (items) => items.map((li) => `${li.dataset.date} ${li.className}`));
    const wantTogether = together.map((r) => `${packedOf(r.date)} ${r.kind === 'good' ? 'good' : 'bad'}`);
    check(JSON.stringify(shownTogether) === JSON.stringify(wantTogether), `${count} together: shown ${shownTogether}, ondara ${wantTogether}`);
    await context.close();
  }

  // Days before the birth, as the command line takes them: a run that starts before the birth
  // starts at it, with a note; a day or a run wholly before it has no values, and says why.
  {
    const { context, page } = await openPage(browser, `${base}/daily.html`);
    await page.evaluate(() => import('./daily/store.js').then((s) => s.writeSettings({ count: 'calendar', lang: 'en' })));
    const people = [['Early Eva', '9-9-1999'], ['Late Leo', '17-3-2027']];
    await keepPeople(page, people);
    const archive = path.join(o.work, 'NOMI-birth.RTM');
    fs.writeFileSync(archive, people.map(([n, b]) => `${n},${b}\r\n`).join(''));
    const leo = '&p=Late+Leo&b=2027-03-17';
    const stderrOf = (args) => { const r = spawnSync(o.ondara, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }); return { status: r.status, err: r.stderr }; };

    // Today on a day before the birth: no values; ondara refuses the day (status 2).
    await page.goto(`${base}/daily.html#v=today${leo}&d=2027-03-05`);
    await page.waitForSelector('#view-title');
    const note = await page.locator('.birth-note').textContent().catch(() => '');
    check(!(await page.locator('#today-values').count()) && note.includes('17-3-2027') && note.includes('no biorhythm'), `today before the birth: values shown or no note ("${note}")`);
    const refused = stderrOf(['table', '17-3-2027', '--from', '5-3-2027', '--to', '5-3-2027', '--format', 'json']);
    check(refused.status === 2 && refused.err.includes('before the birth'), `ondara on a day before the birth: status ${refused.status} "${refused.err}"`);

    // The month of the birth: the chart and its values start at the birth, with a note, and its
    // critical days are ondara's, whose range starts there too.
    await page.goto(`${base}/daily.html#v=chart${leo}&d=2027-03-05`);
    await page.waitForSelector('.chart-svg');
    await page.locator('details.values-table summary').click();
    await page.waitForSelector('details.values-table table');
    const firstRow = await page.locator('details.values-table tbody tr').first().getAttribute('data-date');
    const chartNote = await page.locator('.birth-note').textContent().catch(() => '');
    check(firstRow === '20270317' && chartNote.includes('17-3-2027') && chartNote.includes('1-3-2027'), `chart of the birth's month: first day ${firstRow}, note "${chartNote}"`);
    const month = stderrOf(['critical', '17-3-2027', '--from', '1-3-2027', '--to', '31-3-2027', '--format', 'json']);
    check(month.err.includes('start at the birth'), `ondara's note for a range before the birth: "${month.err}"`);
    const wantMonth = ondara(['critical', '17-3-2027', '--from', '1-3-2027', '--to', '31-3-2027', '--format', 'json']).rows.map((r) => packedOf(r.date));
    const ringedMonth = await page.$$eval('.critical-list li', (items) => items.map((li) => Number(li.dataset.date)));
    check(JSON.stringify(ringedMonth) === JSON.stringify(wantMonth), `critical days of the birth's month: shown ${ringedMonth}, ondara ${wantMonth}`);
    // A month wholly before the birth: no chart, and why.
    await page.goto(`${base}/daily.html#v=chart${leo}&d=2027-01-05`);
    await page.waitForSelector('#view-title');
    const beforeNote = await page.locator('.birth-note').textContent().catch(() => '');
    check(!(await page.locator('.chart-svg').count()) && beforeNote.includes('no biorhythm'), `a month before the birth: a chart, or no note ("${beforeNote}")`);

    // The next critical days and the calendar from a day before the birth: from the birth on.
    await page.goto(`${base}/daily.html#v=critical${leo}&d=2027-03-05`);
    await page.waitForSelector('.critical-next');
    const shownNext = await page.$$eval('.critical-next li', (items) => items.map((li) => Number(li.dataset.date)));
    const wantNext = ondara(['critical', '17-3-2027', '--next', '10', '--from', '5-3-2027', '--format', 'json']).rows.map((r) => packedOf(r.date));
    check(shownNext.length && JSON.stringify(shownNext) === JSON.stringify(wantNext), `next critical days from before the birth: shown ${shownNext}, ondara ${wantNext}`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('button[data-act="ics"]')]);
    const pageIcs = path.join(o.work, 'page-birth.ics'), cliIcs = path.join(o.work, 'ondara-birth.ics');
    await download.saveAs(pageIcs);
    execFileSync(o.ondara, ['calendar', '--person', 'Late Leo', '--archive', archive, '--from', '5-3-2027', '--to', '29-2-2028', '--out', cliIcs], { stdio: 'ignore' });
    try { execFileSync(o.python, [o.ics_check, pageIcs, cliIcs], { encoding: 'utf8' }); } catch (e) { fail(`calendar from before the birth: ${e.stdout}`); }

    // The group over weeks in which one of them is born: he is in no day before his birth.
    await page.goto(`${base}/daily.html#v=group&d=2027-03-05`);
    await page.waitForSelector('table.everyone');
    const unborn = await page.locator('table.everyone tr.unborn').textContent().catch(() => '');
    check(unborn.includes('Late Leo') && unborn.includes('before the birth'), `everyone's day before a birth: "${unborn}"`);
    for (const i of [0, 1]) await page.check(`input[name="group"][value="${i}"]`);
    const together = ondara(['together', '--people', 'Early Eva;Late Leo', '--archive', archive, '--from', '5-3-2027', '--to', '15-4-2027', '--format', 'json']).rows;
    const shownTogether = await page.$$eval('.together li', (items) => items.map((li) => `${li.dataset.date} ${li.className}`));
    const wantTogether = together.map((r) => `${packedOf(r.date)} ${r.kind === 'good' ? 'good' : 'bad'}`);
    check(JSON.stringify(shownTogether) === JSON.stringify(wantTogether), `together around a birth: shown ${shownTogether}, ondara ${wantTogether}`);
    await context.close();
  }

  // Dates typed as the command line reads them, and wrong ones.
  const { context, page } = await openPage(browser, `${base}/daily.html#v=people`);
  const typed = [['15-1-1960', '15-1-1960'], ['15/01/1960', '15-1-1960'], ['15 GEN 1960', '15-1-1960'], ['29-2-2000', '29-2-2000'],
    ['1960-01-15', '15-1-1960'], ['15.01.1960', '15-1-1960'], ['15 May 1994', '15-5-1994'], ['15 DEC 1994', '15-12-1994'], ['3 sept 2001', '3-9-2001'],
    ['29-2-1900', null], ['31-4-2001', null], ['1-1-1399', null], ['1-1-3001', null], ['15-13-1960', null], ['abc', null], ['2001-02-30', null], ['15 Mayo 1994', null]];
  for (const [text, want] of typed) {
    await page.fill('#person-name', `Typed ${text}`);
    await page.fill('#person-birth', text);
    await page.click('#person-form button[type="submit"]');
    await page.waitForFunction((t) => { const m = document.querySelector('#message').textContent; return m.includes(`"${t}"`) || m.includes(`Typed ${t} added`); }, text);
    const list = await page.$$eval('.people .birth', (b) => b.map((x) => x.textContent));
    const message = await page.locator('#message').textContent();
    // The command line reads the same text as the same date, or refuses it too.
    let cli = null;
    try { cli = ondara(['table', text, '--from', '1-1-3000', '--to', '1-1-3000', '--format', 'json']).birth; } catch (e) { cli = null; }
    check(cli === null ? want === null : packedOf(cli) === packedOf(want || '0-0-0'), `"${text}": ondara reads ${cli}, the page ${want}`);
    if (want) check(list.includes(want), `"${text}" should be taken as ${want}: ${list} "${message}"`);
    else check(!list.some((b) => b === text) && message.includes('is not a date'), `"${text}" should be refused: "${message}"`);
  }
  await context.close();
  console.log('agreement: done');
}

// The views to check, as fragments of the address (the people list is filled first).
const viewList = ['people', 'today', 'chart', 'chart&s=year', 'two', 'group', 'critical', 'settings'];

async function axeCheck(page, what) {
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  check(result.passes.length > 10, `${what}: axe checked only ${result.passes.length} rules`);
  for (const v of result.violations) fail(`${what}: axe ${v.id}: ${v.help} (${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join('; ')})`);
}

// Nothing wider than the window, every control 44 x 44 CSS px, the values 16 px or more.
async function layoutCheck(page, what) {
  const r = await page.evaluate(() => {
    const out = { wide: document.documentElement.scrollWidth > window.innerWidth + 0.5 ? document.documentElement.scrollWidth : 0, small: [], tiny: [] };
    for (const el of document.querySelectorAll('button, a, input, select, summary, [tabindex="0"]')) {
      const box = el.getBoundingClientRect();
      if (!box.width && !box.height) continue;  // not shown
      let w = box.width, h = box.height;
      const label = el.closest('label');  // a radio or check box counts with its label
      if (label && (el.type === 'radio' || el.type === 'checkbox')) { const l = label.getBoundingClientRect(); w = l.width; h = l.height; }
      if (w < 43.5 || h < 43.5) out.small.push(`${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''} "${(el.textContent || el.value || '').trim().slice(0, 20)}" ${w.toFixed(0)}x${h.toFixed(0)}`);
    }
    for (const el of document.querySelectorAll('.figure, .value, .compat td, .everyone td, .critical-next li, .together li')) {
      const size = parseFloat(getComputedStyle(el).fontSize);
      if (size < 16) out.tiny.push(`${el.className || el.tagName} ${size}px`);
    }
    return out;
  });
  check(!r.wide, `${what}: the page is ${r.wide} px wide, wider than the window`);
  check(!r.small.length, `${what}: controls under 44 x 44: ${r.small.slice(0, 5).join(', ')}`);
  check(!r.tiny.length, `${what}: values under 16 px: ${r.tiny.slice(0, 5).join(', ')}`);
}

async function devices(browser, base) {
  const people = [['Rossi Mario', '15-1-1960'], ['Bianchi Anna', '2-12-1971'], ['Verdi Luca', '23-7-1985']];
  const day = '1994-03-05';
  const sizes = [[360, 640], [390, 844], [1920, 1080]];
  for (const [w, h] of sizes) {
    for (const [width, height] of [[w, h], [h, w]]) {
      const phone = width < 1000 || height < 700;
      const { context, page } = await openPage(browser, `${base}/daily.html#v=people`, { viewport: { width, height }, isMobile: phone && width < height, hasTouch: phone });
      await layoutCheck(page, `${width}x${height} empty people list`);
      await keepPeople(page, people);
      for (const v of viewList) {
        await page.goto(`${base}/daily.html#v=${v}&p=Rossi+Mario&b=1960-01-15&d=${day}`);
        await page.waitForSelector('#view-title');
        await layoutCheck(page, `${width}x${height} ${v}`);
      }
      await context.close();
    }
  }
  // 200 % zoom: a 1280 px wide window seen as 640 CSS px.
  {
    const { context, page } = await openPage(browser, `${base}/daily.html`, { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 });
    await keepPeople(page, people);
    for (const v of viewList) {
      await page.goto(`${base}/daily.html#v=${v}&p=Rossi+Mario&b=1960-01-15&d=${day}`);
      await page.waitForSelector('#view-title');
      await layoutCheck(page, `200 % zoom ${v}`);
    }
    await context.close();
  }

  // axe-core in each view, in every palette and in dark mode.
  for (const scheme of ['light', 'dark']) {
    for (const palette of ['faithful', 'contrast', 'okabe']) {
      const { context, page } = await openPage(browser, `${base}/daily.html#v=people`, { colorScheme: scheme });
      await page.evaluate((p) => import('./daily/store.js').then((s) => s.writeSettings({ palette: p, lang: 'en', count: 'calendar' })), palette);
      await page.reload();
      await page.waitForSelector('body[data-ready="1"]');
      if (palette === 'faithful') await axeCheck(page, `${scheme} ${palette} empty people list`);
      await keepPeople(page, people);
      for (const v of viewList) {
        await page.goto(`${base}/daily.html#v=${v}&p=Rossi+Mario&b=1960-01-15&d=${day}`);
        await page.waitForSelector('#view-title');
        if (v === 'group') { await page.check('input[name="group"][value="0"]'); await page.check('input[name="group"][value="1"]'); }
        if (v === 'chart') { await page.locator('details.values-table summary').click(); await page.waitForSelector('details.values-table table'); }
        await axeCheck(page, `${scheme} ${palette} ${v}`);
      }
      await context.close();
    }
  }

  // The keyboard alone: Tab reaches the views' links, Enter opens one; on the chart the arrow
  // keys move the day, Page Down a month, Home goes to today; the focus ring is drawn.
  {
    const { context, page } = await openPage(browser, `${base}/daily.html#v=people`);
    await keepPeople(page, people);
    await page.goto(`${base}/daily.html#v=today&p=Rossi+Mario&b=1960-01-15&d=${day}`);
    await page.waitForSelector('#view-title');
    let reached = false;
    for (let i = 0; i < 12 && !reached; ++i) {
      await page.keyboard.press('Tab');
      reached = await page.evaluate(() => document.activeElement.textContent === 'Chart');
    }
    check(reached, 'keyboard: Tab does not reach the Chart link');
    const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    check(ring !== 'none', `keyboard: the focused link shows no focus ring (${ring})`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#chart-area');
    await page.focus('#chart-area');
    const fragmentDay = async () => new URLSearchParams((await page.evaluate(() => location.hash)).slice(1)).get('d');
    await page.keyboard.press('ArrowRight');
    check(await fragmentDay() === '1994-03-06', `keyboard: ArrowRight gives ${await fragmentDay()}`);
    check((await page.locator('#chart-selected').textContent()).includes('March 6, 1994'), 'keyboard: the chosen day\'s values are not shown');
    await page.keyboard.press('PageDown');
    check(await fragmentDay() === '1994-04-06', `keyboard: Page Down gives ${await fragmentDay()}`);
    await page.keyboard.press('PageUp');
    await page.keyboard.press('ArrowLeft');
    check(await fragmentDay() === '1994-03-05', `keyboard: Page Up and ArrowLeft give ${await fragmentDay()}`);
    check(await page.evaluate(() => document.activeElement.id) === 'chart-area', 'keyboard: the chart loses the focus when it moves');
    await page.keyboard.press('Home');
    const today = await page.evaluate(() => { const t = new Date(); return `${t.getFullYear()}-${String(t.getMonth() + 1).padStart(2, '0')}-${String(t.getDate()).padStart(2, '0')}`; });
    check(await fragmentDay() === today, `keyboard: Home gives ${await fragmentDay()}, not today ${today}`);

    // A tap on a day and a drag answer within a frame: the page's own handling time.
    await page.goto(`${base}/daily.html#v=chart&s=year&p=Rossi+Mario&b=1960-01-15&d=${day}`);
    await page.waitForSelector('.chart-svg');
    const box = await page.locator('.chart-svg').boundingBox();
    const timing = await page.evaluate(async ({ x, y }) => {
      const svg = document.querySelector('.chart-svg');
      const at = (type, cx) => new PointerEvent(type, { bubbles: true, clientX: cx, clientY: y, pointerType: 'touch' });
      let t0 = performance.now();
      svg.dispatchEvent(at('pointerdown', x)); document.dispatchEvent(at('pointerup', x));
      const tap = performance.now() - t0;
      const shown = document.getElementById('chart-selected').textContent;
      // A drag of five steps: the median step.
      document.querySelector('.chart-svg').dispatchEvent(at('pointerdown', x));
      const steps = [];
      for (let i = 1; i <= 5; ++i) {
        t0 = performance.now();
        document.dispatchEvent(at('pointermove', x - 40 * i));
        steps.push(performance.now() - t0);
        await new Promise((r) => requestAnimationFrame(r));
      }
      document.dispatchEvent(at('pointerup', x - 200));
      const drag = steps.sort((a, b) => a - b)[2];
      return { tap, drag, shown, hash: location.hash };
    }, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
    check(timing.tap < 16, `a tap on a day of the year's chart took ${timing.tap.toFixed(1)} ms`);
    check(timing.drag < 16, `a drag step of the year's chart took ${timing.drag.toFixed(1)} ms (the median of five)`);
    check(timing.shown.includes('1994'), `a tap shows no day's values: "${timing.shown}"`);
    check(!timing.hash.includes('d=1994-03-05'), `a drag does not move the chart: ${timing.hash}`);
    fs.writeFileSync(path.join(o.work, 'timing.txt'), `tap ${timing.tap.toFixed(2)} ms\ndrag ${timing.drag.toFixed(2)} ms\n`);
    console.log(`timing: tap ${timing.tap.toFixed(2)} ms, drag ${timing.drag.toFixed(2)} ms`);
    await context.close();
  }

  // At rest after input: the main thread's busy share (Chromium's TaskDuration) over 5 s.
  {
    const { context, page } = await openPage(browser, `${base}/daily.html`);
    await keepPeople(page, people);
    await page.goto(`${base}/daily.html#v=chart&p=Rossi+Mario&b=1960-01-15&d=${day}`);
    await page.waitForSelector('.chart-svg');
    await page.focus('#chart-area');
    await page.keyboard.press('ArrowRight');
    await page.mouse.move(300, 400);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    await page.waitForTimeout(1000);
    const a = await metric();
    await page.waitForTimeout(5000);
    const b = await metric();
    const idle = ((b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp)) * 100;
    check(idle < 0.1, `at rest the page's main thread is busy ${idle.toFixed(3)} % of the time`);
    fs.writeFileSync(path.join(o.work, 'idle.txt'), `idle_main_thread_percent ${idle.toFixed(4)}\n`);
    console.log(`idle: ${idle.toFixed(3)} % of the main thread`);
    await context.close();
  }

  // Navigation to the values shown on Lighthouse's mobile profile (150 ms round trips,
  // 1.6 Mbit/s down, 750 kbit/s up, the processor 4 times slower), the median of three, each
  // in a fresh browser profile (nothing kept, no service worker).
  {
    const medianOfThree = async () => {
      const times = [];
      for (let i = 0; i < 3; ++i) {
        const context = await browser.newContext({ viewport: { width: 412, height: 823 }, isMobile: true, hasTouch: true });
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6 * 1024 * 1024 / 8, uploadThroughput: 750 * 1024 / 8 });
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
        await page.goto(`${base}/daily.html#v=today&p=Rossi+Mario&b=1960-01-15&d=${day}`, { waitUntil: 'commit' });
        await page.waitForSelector('#today-values .figure', { timeout: 20000 });
        // When the values were painted, from the start of the navigation (Element Timing):
        // what this test's own polling adds under the slowed processor is not the page's time.
        times.push(await page.evaluate(() => new Promise((resolve) => {
          new PerformanceObserver((list) => {
            const shown = list.getEntries().filter((e) => e.identifier === 'values');
            if (shown.length) resolve(Math.min(...shown.map((e) => e.renderTime || e.loadTime)));
          }).observe({ type: 'element', buffered: true });
        })));
        await context.close();
      }
      return { median: [...times].sort((x, y) => x - y)[1], times };
    };
    // The target is 1 s, which make bench judges (the page takes 0.87 to 0.99 s here at a
    // moderate load). The slowed processor is slowed further by whatever else the shared
    // machine runs (1.1 to 1.3 s at a load of 30 to 70), so this test guards at 1.5 s, a median
    // over it measured once more before it counts.
    let { median, times } = await medianOfThree();
    if (median >= 1500) ({ median, times } = await medianOfThree());
    check(median < 1500, `navigation to the values shown on the mobile profile: ${median.toFixed(0)} ms (median of ${times.map((x) => x.toFixed(0))})`);
    fs.writeFileSync(path.join(o.work, 'navigation.txt'), `values_shown_ms ${median.toFixed(0)}\n`);
    console.log(`navigation: values shown after ${median.toFixed(0)} ms on the mobile profile (median of three)`);
  }

  // The page's own code and styles, gzipped, beside the engine: every script and style, and the
  // largest of the six texts tables (a visit loads one).
  let own = 0, texts = 0;
  const gz = (p) => zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
  const walk = (dir) => { for (const f of fs.readdirSync(dir)) { const p = path.join(dir, f); if (fs.statSync(p).isDirectory()) walk(p); else if (/\.json$/.test(f) && dir.endsWith('texts')) texts = Math.max(texts, gz(p)); else if (/\.(js|css|json)$/.test(f)) own += gz(p); } };
  walk(path.join(o.pages, 'daily'));  // the styles are inside daily.html
  own += texts;
  own += zlib.gzipSync(fs.readFileSync(path.join(o.pages, 'daily.html')), { level: 9 }).length;
  check(own < 40 * 1024, `the page's own code and styles are ${own} bytes gzipped`);
  const engineBytes = ['daily_engine.js', 'daily_engine.wasm'].reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(o.pages, f)), { level: 9 }).length, 0);
  fs.writeFileSync(path.join(o.work, 'size.txt'), `own ${own}\nengine ${engineBytes}\n`);
  console.log(`size: own code and styles ${own} bytes gzipped, engine ${engineBytes}`);

  // A screenshot of today and the chart on a phone for the README.
  {
    const { context, page } = await openPage(browser, `${base}/daily.html`, { viewport: { width: 390, height: 844 } });
    await keepPeople(page, people);
    await page.goto(`${base}/daily.html#v=chart&p=Rossi+Mario&b=1960-01-15&d=${day}`);
    await page.waitForSelector('.chart-svg');
    await page.screenshot({ path: path.join(o.work, 'daily-chart.png') });
    await context.close();
  }
}

async function offline(browser, base) {
  // The people kept across a reload as one NOMI.RTM text, read by the faithful page too.
  const { context, page } = await openPage(browser, `${base}/daily.html`);
  await page.waitForFunction(() => navigator.serviceWorker.controller || navigator.serviceWorker.ready);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const empty = await page.locator('.empty').textContent();
  check(empty.includes('Add a person'), `the empty list says "${empty}"`);
  const add = async (name, birth) => {
    await page.fill('#person-name', name);
    await page.fill('#person-birth', birth);
    await page.click('#person-form button[type="submit"]');
    await page.waitForFunction((n) => document.querySelector('#message').textContent.includes(n), name);
  };
  await add('Rossi Mario', '15-01-1960');
  await add('Ærö Ünal', '2/12/1971');            // code page 437 has both
  await add('Łukasz Żak', '3-4-1980');            // it lacks Ł and Ż
  await add('A name far too long for a line', '1-1-1990');
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  const names = await page.$$eval('.people .name', (n) => n.map((x) => x.textContent));
  check(JSON.stringify(names) === JSON.stringify(['Rossi Mario', 'Ærö Ünal', 'Łukasz Żak', 'A name far too long for a line']), `after a reload the people are ${names}`);
  const warns = await page.$$eval('.people li', (li) => li.map((l) => (l.querySelector('.warning') || {}).textContent || ''));
  check(!warns[0] && !warns[1], `warnings for entries the faithful page takes: ${warns}`);
  check(warns[2].includes('cannot show'), `no warning for characters code page 437 lacks: "${warns[2]}"`);
  check(warns[3].includes('30 characters'), `no warning for a line longer than 30 characters: "${warns[3]}"`);
  const kept = await page.evaluate(() => new Promise((resolve) => {
    const r = indexedDB.open('ondara', 1);
    r.onsuccess = () => { const g = r.result.transaction('archive').objectStore('archive').get('kept'); g.onsuccess = () => resolve({ name: g.result.name, text: new TextDecoder().decode(g.result.bytes) }); };
  }));
  check(kept.name === 'NOMI.RTM' && kept.text === 'Rossi Mario,15-1-1960\r\nÆrö Ünal,2-12-1971\r\nŁukasz Żak,3-4-1980\r\nA name far too long for a line,1-1-1990\r\n',
    `the archive kept is ${JSON.stringify(kept)}`);

  // The faithful page reads the same record as its archive: its list names the people it takes.
  const faithful = await context.newPage();
  await faithful.goto(`${base}/ondara_en.html`);
  await faithful.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 20000 });
  await faithful.waitForFunction(() => /Rossi Mario/.test(document.getElementById('status').textContent + JSON.stringify(Module.UTF8ToString(Module._ondara_page_state()))) || document.getElementById('status').textContent.includes('NOMI.RTM'), null, { timeout: 20000 }).catch(() => {});
  const status = await faithful.locator('#status').textContent();
  check(status.includes('NOMI.RTM') && !status.toLowerCase().includes('sample'), `the faithful page's status with the kept archive: "${status}"`);
  await faithful.close();

  // Export, then import into an empty list: the program's reader rules (comments, a Ctrl-Z, a
  // line without a date are left out).
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('button[data-act="export"]')]);
  const exported = path.join(o.work, 'exported.RTM');
  await download.saveAs(exported);
  check(fs.readFileSync(exported, 'utf8') === kept.text, 'the exported file is not the kept archive');
  const imported = path.join(o.work, 'NOMI.RTM');
  fs.writeFileSync(imported, '; a comment\r\n   Verdi Luca,23-7-1985\r\nno date here,\r\nBianchi Anna,2 dic 1971 ; and a comment\r\nBianchi Anna,2 dic 1971\r\n\x1aNero Carlo,1-1-1950\r\n');
  await page.evaluate(() => Promise.all([...document.querySelectorAll('[data-act="remove"]')].map(() => null)));
  for (let i = 0; i < 4; ++i) { await page.click('[data-act="remove"][data-i="0"]'); await page.waitForFunction((n) => document.querySelectorAll('[data-act="remove"]').length === n, 3 - i); }
  await page.setInputFiles('#import-file', imported);
  await page.waitForFunction(() => document.querySelector('#message').textContent.includes('imported'));
  const after = await page.$$eval('.people li', (li) => li.map((l) => `${l.querySelector('.name').textContent},${l.querySelector('.birth').textContent}`));
  check(JSON.stringify(after) === JSON.stringify(['Bianchi Anna,2-12-1971', 'Verdi Luca,23-7-1985']), `imported: ${after}`);

  // Offline: the page starts again and shows the values without the network.
  await context.setOffline(true);
  await page.goto(`${base}/daily.html#v=today&p=Verdi+Luca&b=1985-07-23&d=2027-01-01`);
  await page.waitForSelector('#today-values', { timeout: 20000 });
  const values = await page.$$eval('#today-values li', (li) => li.length);
  check(values === 4, `offline: ${values} values shown`);
  await context.setOffline(false);

  // The six languages: the browser's language chooses (German here), the settings switch; each
  // table made from the po files holds every key of the English one.
  {
    const german = await browser.newContext({ locale: 'de-DE', viewport: { width: 1280, height: 900 } });
    const p = await german.newPage();
    p.on('pageerror', (e) => fail(`page error: ${e.message}`));
    await p.goto(`${base}/daily.html#v=today&p=Verdi+Luca&b=1985-07-23&d=2027-01-01`);
    await p.waitForSelector('#today-values');
    const shown = await p.evaluate(() => ({ lang: document.documentElement.lang, title: document.title, values: document.querySelector('#today-values').textContent, day: document.querySelector('main section > p:nth-of-type(2)').textContent }));
    check(shown.lang === 'de' && shown.title === 'Ondara heute' && shown.values.includes('körperlich') && shown.day.includes('Freitag, 1. Januar 2027'),
      `a German browser: ${JSON.stringify(shown)}`);
    await p.goto(`${base}/daily.html#v=settings`);
    await p.check('input[name="lang"][value="pt_BR"]');
    await p.waitForFunction(() => document.documentElement.lang === 'pt-BR');
    const heading = await p.locator('#view-title').textContent();
    check(heading === 'Configurações', `after choosing Português (Brasil) the settings are headed "${heading}"`);
    await axeCheck(p, 'pt_BR settings');
    const english = await (await p.request.get(`${base}/daily/texts/en.json`)).json();
    for (const lang of ['de', 'en', 'es', 'fr', 'it', 'pt_BR']) {
      const table = await (await p.request.get(`${base}/daily/texts/${lang}.json`)).json();
      const missing = Object.keys(english).filter((k) => typeof table[k] !== 'string' || !table[k].length);
      check(table.lang === lang && !missing.length, `the ${lang} table lacks ${missing.slice(0, 5)}`);
      check(lang === 'en' || table.title !== english.title, `the ${lang} table is English`);
    }
    await german.close();
  }

  // Installable: the manifest and its icons.
  const manifest = await (await page.request.get(`${base}/daily.webmanifest`)).json();
  check(manifest.start_url === 'daily.html' && manifest.display === 'standalone', `manifest: ${JSON.stringify(manifest)}`);
  for (const icon of manifest.icons) {
    const r = await page.request.get(`${base}/${icon.src}`);
    check(r.ok() && r.headers()['content-type'] === 'image/png', `manifest icon ${icon.src}: ${r.status()}`);
  }
  // The index page and the faithful pages link here.
  for (const p of ['/', '/ondara_en.html', '/ondara_it.html']) {
    const text = await (await page.request.get(base + p)).text();
    check(text.includes('href="daily.html"'), `${p} does not link the everyday page`);
  }
  await context.close();
}

// Lighthouse 12 (npm), mobile and desktop, against the system's Chromium: the median of three
// runs of each category is 100.
async function lighthouse(browser, base) {
  void browser;
  const bin = path.join(o.node_dir, 'node_modules', 'lighthouse', 'cli', 'index.js');
  const { context, page } = await openPage(browser, `${base}/daily.html`);
  await keepPeople(page, [['Rossi Mario', '15-1-1960']]);
  await context.close();
  const figures = [];
  for (const form of ['mobile', 'desktop']) {
    const runs = [];
    for (let i = 0; i < 3; ++i) {
      const out = path.join(o.work, `lighthouse-${form}-${i}.json`);
      const args = [bin, `${base}/daily.html#v=today&p=Rossi+Mario&b=1960-01-15&d=1994-03-05`, '--quiet', '--output=json', `--output-path=${out}`,
        `--chrome-flags=--headless=new${process.getuid && process.getuid() === 0 ? ' --no-sandbox' : ''}`];
      if (form === 'desktop') args.push('--preset=desktop');
      try {
        execFileSync(process.execPath, args, { env: { ...process.env, CHROME_PATH: o.chromium }, stdio: 'ignore', timeout: 120000 });
      } catch (e) { fail(`lighthouse ${form} run ${i}: ${e.message}`); continue; }
      const report = JSON.parse(fs.readFileSync(out, 'utf8'));
      runs.push(Object.fromEntries(Object.entries(report.categories).map(([k, v]) => [k, Math.round(v.score * 100)])));
    }
    for (const category of ['performance', 'accessibility', 'best-practices', 'seo']) {
      const scores = runs.map((r) => r[category]).sort((x, y) => x - y);
      const median = scores[Math.floor(scores.length / 2)];
      // Performance is measured on a shared machine: 100 is the target (make bench shows it), a
      // median under 95 fails.
      check(category === 'performance' ? median >= 95 : median === 100, `lighthouse ${form} ${category}: median ${median} of ${scores}`);
      figures.push(`${form}_${category} ${median}`);
    }
  }
  fs.writeFileSync(path.join(o.work, 'lighthouse.txt'), figures.join('\n') + '\n');
  console.log(`lighthouse: ${figures.join(', ')}`);
}

async function main() {
  fs.mkdirSync(o.work, { recursive: true });
  const server = await startServer();
  const base = `http://127.0.0.1:${server.port}`;
  const args = ['--headless=new'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: o.chromium, args });
  try {
    if (o.part === 'agreement') await agreement(browser, base);
    if (o.part === 'devices') await devices(browser, base);
    if (o.part === 'offline') await offline(browser, base);
    if (o.part === 'lighthouse') await lighthouse(browser, base);
  } finally {
    await browser.close();
    server.child.kill();
  }
  if (failures) { console.log(`${failures} failures`); process.exit(1); }
  console.log('all passed');
}
await main();
