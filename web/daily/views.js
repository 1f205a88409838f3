// The page's views as HTML: the navigation, and one view at a time (people, today, the chart,
// two people, the group, critical days, settings). Every figure comes from engine.js.
import * as engine from "./engine.js";
import { t, state as pageState, person, colours, chartSvg, chartRange, fromBirth, fragment, warnings, patterns, languages, languageTag } from "./main.js";
import { dayX, height } from "./chart.js";

export const esc = (s) => String(s).replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);
const percent = (v) => Math.round(v * 100);
const signed = (v) => { const p = percent(v); return (p > 0 ? "+" : p < 0 ? "\u2212" : "") + Math.abs(p) + "\u00a0%"; };
const cyclesOf = (mask, all = 0x7f) => [0, 1, 2, 3, 4, 5, 6].filter((c) => mask & all & (1 << c));
const cycleNames = (list) => list.map((c) => t(`cycle.${c}`)).join(" + ");
const label = (p) => (p.name ? `${p.name} (${p.birth})` : p.birth);

// A date in words, in the catalogue's own form and names (the browser's date formats cost
// more to make than a whole chart on a slow phone).
function longDate(p) {
  const d = engine.unpack(p);
  const when = new Date(0);
  when.setUTCFullYear(d.year, d.month - 1, d.day);
  return t("date.long", { weekday: t(`weekday.${when.getUTCDay()}`), day: d.day, month: t(`month.${d.month}`), year: d.year });
}

function swatch(c) {
  const colour = colours()[c];
  return `<svg class="swatch" width="36" height="12" aria-hidden="true" focusable="false"><line x1="2" x2="34" y1="6" y2="6" stroke="${colour}" stroke-width="3" stroke-dasharray="${patterns[c]}"/></svg>`;
}

function nav(view) {
  const items = ["people", "today", "chart", "two", "group", "critical", "settings"];
  return `<nav aria-label="${esc(t("nav"))}"><ul class="tabs">${items.map((v) =>
    `<li><a data-act="nav" href="${esc(fragment(v))}"${v === view ? ' aria-current="page"' : ""}>${esc(t(`nav.${v}`))}</a></li>`).join("")}</ul></nav>`;
}

function heading(key) { return `<h2 id="view-title" tabindex="-1">${esc(t(key))}</h2>`; }
// Days before the birth are no biorhythm days: a run of days that starts before it starts at
// it, and says so; a day or a run wholly before it shows no values, and says why.
function birthNote(p, range, from) {
  if (!range.cut) return "";
  const text = range.n ? t("birth.starts", { birth: p.birth, first: engine.dateText(from) }) : t("birth.before", { name: p.name || p.birth, birth: p.birth });
  return `<p class="birth-note" data-cut="${range.cut}">${esc(text)}</p>`;
}
function bornOn(p, day) { return engine.dayCount(p.date, day, "calendar") >= 0; }

function needPerson() { return `<p>${esc(t("today.none"))} <a href="${esc(fragment("people"))}">${esc(t("nav.people"))}</a></p>`; }

function people(s) {
  const list = s.people.length
    ? `<ul class="people">${s.people.map((p, i) => {
        const notes = warnings(i);
        return `<li${i === s.chosen ? ' class="chosen"' : ""}><button type="button" class="person" data-act="choose" data-i="${i}" aria-label="${esc(t("people.choose", { name: p.name }))}"${i === s.chosen ? ' aria-current="true"' : ""}><span class="name">${esc(p.name)}</span> <span class="birth">${esc(p.birth)}</span></button>` +
          `<button type="button" data-act="edit" data-i="${i}" aria-label="${esc(t("people.edit", { name: p.name }))}">\u270e</button>` +
          `<button type="button" data-act="remove" data-i="${i}" aria-label="${esc(t("people.remove", { name: p.name }))}">\u2715</button>` +
          (notes.length ? `<p class="warning">${esc(t("people.warnLabel"))} ${esc(notes.join("; "))}</p>` : "") + "</li>";
      }).join("")}</ul>`
    : `<p class="empty">${esc(t("people.empty"))}</p>`;
  const editing = s.editing >= 0 ? s.people[s.editing] : null;
  return `<section aria-labelledby="view-title">${heading("people.title")}${list}
<form id="person-form" class="person-form" novalidate>
  <label for="person-name">${esc(t("people.name"))}</label>
  <input id="person-name" name="name" autocomplete="name" maxlength="60" value="${esc(editing ? editing.name : "")}">
  <label for="person-birth">${esc(t("people.birth"))}</label>
  <input id="person-birth" name="birth" inputmode="text" aria-describedby="birth-hint" value="${esc(editing ? editing.birth : "")}">
  <p id="birth-hint" class="hint">${esc(t("people.birthHint"))}</p>
  <label for="person-picked">${esc(t("people.pick"))}</label>
  <input id="person-picked" name="picked" type="date" min="1400-01-01" max="3000-12-31">
  <div class="row"><button type="submit">${esc(t(editing ? "people.save" : "people.add"))}</button>${editing ? `<button type="button" data-act="cancel">${esc(t("people.cancel"))}</button>` : ""}</div>
</form>
<div class="row"><button type="button" data-act="import">${esc(t("people.import"))}</button><input id="import-file" type="file" accept=".rtm,.RTM,text/plain" hidden>
<button type="button" data-act="export"${s.people.length ? "" : " disabled"}>${esc(t("people.export"))}</button></div>
<p class="hint">${esc(t("people.kept"))}</p></section>`;
}

function valueRow(day, next, c) {
  const v = c < 7 ? day.values[c] : day.mean;
  const rising = (c < 7 ? next.values[c] : next.mean) > v;
  const name = c < 7 ? t(`cycle.${c}`) : t("today.mean");
  return `<li class="value" data-cycle="${c < 7 ? c : "mean"}" data-value="${v}"><span class="what">${c < 4 || c === 7 ? swatch(c === 7 ? 3 : c) : ""}${esc(name)}</span>` +
    `<span class="figure" elementtiming="values">${signed(v)}</span><span class="trend">${rising ? "\u2197" : "\u2198"} ${esc(t(rising ? "today.rising" : "today.falling"))}</span>` +
    `<meter min="-100" max="100" value="${percent(v)}" aria-hidden="true"></meter></li>`;
}

function share(s) {
  const url = location.href.split("#")[0] + fragment(s.view);
  return `<section class="share" aria-labelledby="share-title"><h3 id="share-title">${esc(t("share.title"))}</h3>
<label for="share-link">${esc(t("share.link"))}</label><input id="share-link" readonly value="${esc(url)}">
<button type="button" data-act="copy">${esc(t("share.copy"))}</button><p class="hint">${esc(t("share.note"))}</p></section>`;
}

function guestNote(s) {
  return s.guest ? `<p><button type="button" data-act="keep">${esc(t("people.add"))}: ${esc(label(s.guest))}</button></p>` : "";
}

function today(s) {
  const p = person();
  if (!p) return `<section aria-labelledby="view-title">${heading("today.title")}${needPerson()}</section>`;
  if (!bornOn(p, s.day)) {
    return `<section aria-labelledby="view-title">${heading("today.title")}
<p class="who">${esc(t("today.person", { name: p.name || "", birth: p.birth }))}</p>
<p>${esc(longDate(s.day))}</p>${birthNote(p, { n: 0, cut: 1 }, s.day)}${guestNote(s)}${share(s)}</section>`;
  }
  const [day, next] = engine.days(p.date, s.day, 2, s.count);
  const critical = cyclesOf(day.critical, 0x07);
  const rows = [0, 1, 2, 7].map((c) => valueRow(day, next, c)).join("");
  const more = s.secondary ? [3, 4, 5, 6].map((c) => valueRow(day, next, c)).join("") : "";
  return `<section aria-labelledby="view-title">${heading("today.title")}
<p class="who">${esc(t("today.person", { name: p.name || "", birth: p.birth }))}</p>
<p>${esc(t("today.on", { date: longDate(s.day), count: day.count, countName: t(`count.${s.count}`) }))}</p>
<ul class="values" id="today-values">${rows}${more}</ul>
<p class="critical-today" data-critical="${critical.join(",")}">${critical.length
    ? `<strong>${esc(t("today.critical", { cycles: cycleNames(critical), mark: t(`mark.${critical.length}`) }))}</strong>`
    : esc(t("today.notCritical"))}</p>
<button type="button" data-act="secondary" aria-expanded="${s.secondary}">${esc(t(s.secondary ? "today.secondaryHide" : "today.secondary"))}</button>
${guestNote(s)}${share(s)}</section>`;
}

function dayValues(d) {
  return [0, 1, 2].map((c) => `${t(`cycle.${c}`)} ${signed(d.values[c])}`).concat(`${t("today.mean")} ${signed(d.mean)}`).join(", ");
}

function chartView(s) {
  const p = person();
  if (!p) return `<section aria-labelledby="view-title">${heading("chart.title")}${needPerson()}</section>`;
  const range = chartRange();
  const { first, n } = range;
  const days = n ? engine.days(p.date, first, n, s.count) : [];
  const critical = days.filter((d) => d.critical & 7);
  const last = engine.addDays(range.from, range.cut + n - 1);
  const legend = [0, 1, 2, 3].map((c) => `<li>${swatch(c)} ${esc(c < 3 ? t(`cycle.${c}`) : t("today.mean"))}</li>`).join("");
  return `<section aria-labelledby="view-title" class="chart-view">${heading("chart.title")}
<p class="who">${esc(t("today.person", { name: p.name || "", birth: p.birth }))}</p>
${birthNote(p, range, range.from)}<div id="chart-area" class="chart-area" tabindex="0" aria-describedby="chart-keys" role="group" aria-label="${esc(t("chart.label", { name: p.name || p.birth, first: engine.dateText(first), last: engine.dateText(last) }))}">${n ? chartSvg(days) : ""}</div>
<fieldset class="spans"><legend>${esc(t("chart.span"))}</legend>${["week", "month", "quarter", "year"].map((v) =>
    `<label><input type="radio" name="span" value="${v}"${v === s.span ? " checked" : ""}> ${esc(t(`chart.${v}`))}</label>`).join("")}</fieldset>
<div class="row"><button type="button" id="chart-back" data-act="back">\u2190 ${esc(t("chart.back"))}</button>
<button type="button" id="chart-today" data-act="today">${esc(t("chart.today"))}</button>
<button type="button" id="chart-forward" data-act="forward">${esc(t("chart.forward"))} \u2192</button>
<button type="button" data-act="print">${esc(t("print"))}</button></div>
<p id="chart-keys" class="hint">${esc(t("chart.keys"))}</p>
<ul class="legend">${legend}</ul>
<p id="chart-selected" class="selected" aria-live="polite">${s.selected >= 0 && s.selected < n ? esc(t("chart.selected", { date: longDate(days[s.selected].date), values: dayValues(days[s.selected]) })) : ""}</p>
<h3>${esc(t("chart.criticalList"))}</h3>
${critical.length ? `<ul class="critical-list">${critical.map((d) => `<li data-date="${d.date}">${esc(longDate(d.date))}: ${esc(cycleNames(cyclesOf(d.critical, 7)))}</li>`).join("")}</ul>` : `<p>${esc(t("chart.noCritical"))}</p>`}
<details class="values-table" id="values-table"${s.tableOpen ? " open" : ""}><summary id="values-summary">${esc(t("chart.table"))}</summary>
${s.tableOpen ? `<table><thead><tr><th scope="col">${esc(t("today.day"))}</th>${[0, 1, 2].map((c) => `<th scope="col">${esc(t(`cycle.${c}`))}</th>`).join("")}<th scope="col">${esc(t("today.mean"))}</th></tr></thead>
<tbody>${days.map((d) => `<tr data-date="${d.date}"><th scope="row">${esc(engine.dateText(d.date))}</th>${[0, 1, 2].map((c) => `<td>${signed(d.values[c])}</td>`).join("")}<td>${signed(d.mean)}</td></tr>`).join("")}</tbody></table>` : ""}</details>
${guestNote(s)}${share(s)}</section>`;
}

// The chosen day's values under the chart, without drawing the chart again.
export function showSelected(s) {
  const p = person();
  if (!p) return;
  const { first, n } = chartRange();
  if (!n) return;
  const at = s.selected >= 0 ? s.selected : Math.max(0, Math.min(n - 1, engine.dayCount(first, s.day, "calendar")));
  const [d] = engine.days(p.date, engine.addDays(first, at), 1, s.count);
  const out = document.getElementById("chart-selected");
  if (out) out.textContent = t("chart.selected", { date: longDate(d.date), values: dayValues(d) });
  const mark = document.querySelector(".selected-mark");
  const x = dayX(at, n).toFixed(1);
  if (mark) { mark.setAttribute("x1", x); mark.setAttribute("x2", x); }
  else document.querySelector(".chart-svg")?.insertAdjacentHTML("beforeend", `<line class="selected-mark" x1="${x}" x2="${x}" y1="12" y2="${height - 38}" stroke="currentColor" stroke-width="1.5" stroke-dasharray="4 3"/>`);
}

function peopleOptions(id, chosen, labelKey) {
  return `<label for="${id}">${esc(t(labelKey))}</label><select id="${id}">${pageState.people.map((p, i) =>
    `<option value="${i}"${i === chosen ? " selected" : ""}>${esc(label(p))}</option>`).join("")}</select>`;
}

function two(s) {
  if (s.people.length < 2) return `<section aria-labelledby="view-title">${heading("two.title")}<p>${esc(t("two.need"))} <a href="${esc(fragment("people"))}">${esc(t("nav.people"))}</a></p></section>`;
  const a = s.people[Math.min(s.first, s.people.length - 1)], b = s.people[Math.min(s.second, s.people.length - 1)];
  const cycles = s.secondary ? [0, 1, 2, 3, 4, 5, 6] : [0, 1, 2];
  const figures = cycles.map((c) => engine.compatibility(a.date, b.date, s.day, c, s.method, s.count));
  // Overall: the mean of the three primary cycles, as the command line gives it.
  const overall = (figures[0] + figures[1] + figures[2]) / 3;
  return `<section aria-labelledby="view-title">${heading("two.title")}
<div class="pair">${peopleOptions("first-person", s.first, "two.first")}${peopleOptions("second-person", s.second, "two.second")}</div>
<fieldset><legend>${esc(t("two.method"))}</legend>${["phase", "cosine"].map((m) =>
    `<label><input type="radio" name="method" value="${m}"${m === s.method ? " checked" : ""}> ${esc(t(`two.${m}`))}</label>`).join("")}</fieldset>
<p>${esc(longDate(s.day))}</p>
<table class="compat"><thead><tr><th scope="col">${esc(t("two.cycle"))}</th><th scope="col">${esc(t("two.compat"))}</th></tr></thead><tbody>
${cycles.map((c, i) => `<tr data-cycle="${c}" data-value="${figures[i]}"><th scope="row">${esc(t(`cycle.${c}`))}</th><td>${figures[i].toFixed(1)}\u00a0%</td></tr>`).join("")}
<tr data-cycle="overall" data-value="${overall}"><th scope="row">${esc(t("two.overall"))}</th><td><strong>${overall.toFixed(1)}\u00a0%</strong></td></tr></tbody></table>
<p class="hint">${esc(t("two.meaning"))}</p></section>`;
}

function group(s) {
  const chosen = s.group.filter((i) => i < s.people.length);
  const boxes = `<fieldset><legend>${esc(t("group.choose"))}</legend>${s.people.map((p, i) =>
    `<label><input type="checkbox" name="group" value="${i}"${chosen.includes(i) ? " checked" : ""}> ${esc(label(p))}</label>`).join("")}</fieldset>`;
  const members = chosen.length ? chosen : s.people.map((_, i) => i);
  const table = members.length ? `<h3>${esc(t("group.everyone"))}: ${esc(longDate(s.day))}</h3><table class="everyone"><thead><tr><th scope="col">${esc(t("group.name"))}</th><th scope="col">${esc(t("group.count"))}</th>${[0, 1, 2].map((c) => `<th scope="col">${esc(t(`cycle.${c}`))}</th>`).join("")}<th scope="col">${esc(t("today.mean"))}</th><th scope="col">${esc(t("group.critical"))}</th></tr></thead><tbody>${
    members.map((i) => ({ p: s.people[i], d: bornOn(s.people[i], s.day) ? engine.days(s.people[i].date, s.day, 1, s.count)[0] : null }))
      .sort((x, y) => (y.d ? y.d.mean : -2) - (x.d ? x.d.mean : -2))
      .map(({ p, d }) => d ? `<tr><th scope="row">${esc(label(p))}</th><td>${d.count}</td>${[0, 1, 2].map((c) => `<td>${signed(d.values[c])}</td>`).join("")}<td>${signed(d.mean)}</td><td>${esc(cycleNames(cyclesOf(d.critical, 7)))}</td></tr>`
        : `<tr class="unborn"><th scope="row">${esc(label(p))}</th><td colspan="6">${esc(t("group.unborn", { birth: p.birth }))}</td></tr>`).join("")}</tbody></table>` : "";
  let together = `<p>${esc(t("group.need"))}</p>`;
  if (chosen.length >= 2) {
    const n = 42;
    const days = engine.together(chosen.map((i) => s.people[i].date), s.day, n, 7, s.count);
    const all = (1 << chosen.length) - 1;
    const rows = [];
    days.forEach((d, k) => {
      const date = engine.addDays(s.day, k);
      if (d.good === all) rows.push(`<li class="good" data-date="${date}"><strong>${esc(t("group.good"))}</strong>: ${esc(longDate(date))}</li>`);
      if (popcount(d.critical) >= 2) rows.push(`<li class="bad" data-date="${date}"><strong>${esc(t("group.bad"))}</strong>: ${esc(longDate(date))}: ${esc(chosen.filter((_, j) => d.critical & (1 << j)).map((i) => s.people[i].name).join(", "))}</li>`);
    });
    together = `<h3>${esc(t("group.days", { first: engine.dateText(s.day), last: engine.dateText(engine.addDays(s.day, n - 1)) }))}</h3><p class="hint">${esc(t("group.goodLong"))}; ${esc(t("group.badLong"))}.</p>${rows.length ? `<ul class="together">${rows.join("")}</ul>` : `<p>${esc(t("group.none"))}</p>`}`;
  }
  return `<section aria-labelledby="view-title">${heading("group.title")}${s.people.length ? boxes + table + together : `<p>${esc(t("two.need"))}</p>`}</section>`;
}

function popcount(x) { let n = 0; for (; x; x &= x - 1) ++n; return n; }

function critical(s) {
  const p = person();
  if (!p) return `<section aria-labelledby="view-title">${heading("critical.title")}${needPerson()}</section>`;
  const from = bornOn(p, s.day) ? s.day : p.date;
  const next = engine.nextCritical(p.date, from, 7, 2, 10, s.count);
  return `<section aria-labelledby="view-title">${heading("critical.title")}
${birthNote(p, { n: 1, cut: from === s.day ? 0 : 1 }, s.day)}<h3>${esc(t("critical.next", { name: p.name || p.birth }))}</h3>
<ul class="critical-next">${next.map((d) => `<li data-date="${d.date}">${esc(longDate(d.date))}: ${esc(cycleNames(cyclesOf(d.critical)))} (${esc(t(`mark.${popcount(d.critical)}`))})</li>`).join("")}</ul>
<fieldset class="alarm"><legend>${esc(t("alarm.legend"))}</legend>
<label><input type="radio" name="alarm" value="none"${s.alarm === "none" ? " checked" : ""}> ${esc(t("alarm.none"))}</label>
<label><input type="radio" name="alarm" value="time"${s.alarm === "time" ? " checked" : ""}> ${esc(t("alarm.onDay"))}</label>
<div class="alarm-value"><label for="alarm-time">${esc(t("alarm.at"))}</label> <input id="alarm-time" type="time" value="${esc(s.alarmTime)}" required></div>
<label><input type="radio" name="alarm" value="days"${s.alarm === "days" ? " checked" : ""}> ${esc(t("alarm.before"))}</label>
<div class="alarm-value"><label for="alarm-days">${esc(t("alarm.days"))}</label> <input id="alarm-days" type="number" inputmode="numeric" min="1" max="366" step="1" value="${s.alarmDays}" required></div>
</fieldset>
<button type="button" data-act="ics">${esc(t("critical.calendar"))}</button><p class="hint">${esc(t("critical.calendarHint"))}</p></section>`;
}

// The reminder's trigger, relative to the start of the all-day event (its day at 00:00, local
// time), as ondara calendar --alarm writes it: PT8H30M for 08:30 on the day, -P2D for two days
// before; "" for none.
export function alarmTrigger(s) {
  if (s.alarm === "days") return `-P${s.alarmDays}D`;
  if (s.alarm !== "time") return "";
  const [h, m] = s.alarmTime.split(":").map(Number);
  return h || m ? `PT${h ? `${h}H` : ""}${m ? `${m}M` : ""}` : "PT0S";
}

// The critical days of the next 12 months as iCalendar text: the command line's events
// (summary, description, all-day dates, UIDs), so that both files update the same events.
export function ics(s) {
  const p = person();
  const first = s.day, last = engine.addDays(engine.pack(engine.unpack(s.day).year + 1, engine.unpack(s.day).month, 1), -1);
  const range = fromBirth(p, first, engine.dayCount(first, last, "calendar") + 1);
  const days = range.n ? engine.days(p.date, range.first, range.n, s.count).filter((d) => d.critical & 7) : [];
  const fold = (line) => { const out = []; let rest = line; while (new TextEncoder().encode(rest).length > 74) { let k = 74; while (new TextEncoder().encode(rest.slice(0, k)).length > 74) --k; out.push(rest.slice(0, k)); rest = " " + rest.slice(k); } out.push(rest); return out.join("\r\n"); };
  const text = (v) => v.replace(/[\\;,]/g, (c) => "\\" + c).replace(/\n/g, "\\n");
  const stamp = new Date().toISOString().replace(/[-:]/g, "").replace(/\.\d+/, "");
  const lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Ondara//ondara calendar//EN", "CALSCALE:GREGORIAN"];
  const trigger = alarmTrigger(s);
  for (const d of days) {
    const cycles = cyclesOf(d.critical, 7);
    const names = cycleNames(cycles);
    const mark = cycles.length > 1 ? ` (${t(`mark.${cycles.length}`)})` : "";
    const summary = (p.name ? p.name + t("critical.summaryNamed") : t("critical.summary")) + names + mark;
    const description = t("critical.description", { count: d.count, birth: p.birth, count_name: s.count });
    const iso = engine.isoText(d.date).replace(/-/g, ""), after = engine.isoText(engine.addDays(d.date, 1)).replace(/-/g, "");
    lines.push("BEGIN:VEVENT", `UID:${engine.eventUid(p.name, p.date, d.date)}`, `DTSTAMP:${stamp}`, `DTSTART;VALUE=DATE:${iso}`,
      `DTEND;VALUE=DATE:${after}`, `SUMMARY:${text(summary)}`, `DESCRIPTION:${text(description)}`, "TRANSP:TRANSPARENT");
    if (trigger) lines.push("BEGIN:VALARM", "ACTION:DISPLAY", `TRIGGER:${trigger}`, `DESCRIPTION:${text(summary)}`, "END:VALARM");
    lines.push("END:VEVENT");
  }
  lines.push("END:VCALENDAR");
  return lines.map(fold).join("\r\n") + "\r\n";
}

function settings(s) {
  const radios = (name, options, value) => options.map(([v, key]) => `<label><input type="radio" name="${name}" value="${v}"${v === value ? " checked" : ""}> ${esc(t(key))}</label>`).join("");
  return `<section aria-labelledby="view-title">${heading("settings.title")}
<fieldset><legend>${esc(t("settings.count"))}</legend>${radios("count", [["calendar", "settings.calendar"], ["original", "settings.original"]], s.count)}</fieldset>
<fieldset><legend>${esc(t("settings.palette"))}</legend>${radios("palette", [["faithful", "settings.faithful"], ["contrast", "settings.contrast"], ["okabe", "settings.okabe"]], s.palette)}</fieldset>
<fieldset><legend>${esc(t("settings.language"))}</legend>${Object.entries(languages).map(([code, name]) =>
    `<label lang="${languageTag(code)}"><input type="radio" name="lang" value="${code}"${s.lang === code ? " checked" : ""}> ${esc(name)}</label>`).join("")}</fieldset></section>`;
}

export const views = {
  people, today, chart: chartView, two, group, critical, settings, ics, showSelected,
  page(s) {
    const view = views[s.view] && !["page", "ics", "showSelected"].includes(s.view) ? s.view : "today";
    return `<header><h1>${esc(t("title"))}</h1><p class="tagline">${esc(t("tagline"))}</p>${nav(view)}</header>
<main id="main">${views[view](s)}<p id="message" class="message" role="status">${esc(s.message)}</p></main>
<footer><p>${esc(t("faithful"))}: <a href="ondara_en.html" hreflang="en" lang="en">${esc(t("faithful.en"))}</a> \u00b7 <a href="ondara_it.html" hreflang="it" lang="it">${esc(t("faithful.it"))}</a> \u00b7 ${esc(t("settings.count"))}: ${esc(t(`count.${s.count}`))}</p></footer>`;
  },
};
