// The everyday page: the people, today, the chart, two people, the group and the critical
// days of one person, drawn from the engine's numbers. The address's fragment says what is
// shown (#v=VIEW&p=NAME&b=BIRTH&d=DAY&s=SPAN), so that a link opens the same view and the
// birth date never reaches a server.
import * as engine from "./engine.js";
import * as store from "./store.js";
import { chart, chartWidth, dayAt, patterns } from "./chart.js";
import { views, esc } from "./views.js";

const spans = ["week", "month", "quarter", "year"];
// The page's languages (those of the programs' catalogues), each named in itself.
export const languages = { de: "Deutsch", en: "English", es: "Español", fr: "Français", it: "Italiano", pt_BR: "Português (Brasil)" };
// The page's language for a browser's language tag ("de-AT" German, "pt" Brazilian Portuguese).
function languageOf(tag) {
  const base = String(tag).toLowerCase().split(/[-_]/)[0];
  return base === "pt" ? "pt_BR" : base in languages ? base : null;
}
// The language as a tag for the page's lang attribute.
export const languageTag = (lang) => lang.replace("_", "-");
const palettes = {
  // The program's colours: physical blue, emotional red, mental green, the mean dark grey.
  faithful: { light: ["#0000aa", "#aa0000", "#008000", "#555555"], dark: ["#7b7bff", "#ff6b6b", "#55d655", "#bbbbbb"] },
  contrast: { light: ["#0000cc", "#b00000", "#005c00", "#000000"], dark: ["#9da8ff", "#ff9c9c", "#7df07d", "#ffffff"] },
  okabe: { light: ["#0072b2", "#b54e00", "#007a5a", "#000000"], dark: ["#56b4e9", "#e69f00", "#2fc79a", "#f0f0f0"] },
};

const state = {
  texts: null, lang: "en", people: [], chosen: -1, guest: null, day: 0, span: "month", view: "today",
  count: "calendar", palette: "faithful", secondary: false, method: "phase", group: [], first: 0, second: 1,
  selected: -1, editing: -1, message: "", tableOpen: false,
  // The calendar file's reminder, as ondara calendar --alarm: none, HH:MM on the day itself, or
  // that many days before (at midnight).
  alarm: "none", alarmTime: "08:00", alarmDays: 1,
};
const catalogues = {};
let main = null;

export const t = (key, fill = {}) => {
  const text = (state.texts && state.texts[key]) ?? key;
  return text.replace(/\{(\w+)\}/g, (_, k) => (k in fill ? fill[k] : `{${k}}`));
};

async function catalogue(lang) {
  if (!catalogues[lang]) catalogues[lang] = await (await fetch(new URL(`texts/${lang}.json`, import.meta.url))).json();
  return catalogues[lang];
}

const dark = () => window.matchMedia("(prefers-color-scheme: dark)").matches;
export const colours = () => palettes[state.palette][dark() ? "dark" : "light"];

// The person shown: one of the list, or the one a shared link names.
export function person() { return state.guest || state.people[state.chosen] || null; }

// The fragment of the address for what is shown now.
export function fragment(view = state.view) {
  const f = new URLSearchParams();
  f.set("v", view);
  const p = person();
  if (p) { f.set("p", p.name); f.set("b", engine.isoText(p.date)); }
  f.set("d", engine.isoText(state.day));
  if (state.span !== "month") f.set("s", state.span);
  return "#" + f.toString();
}

function readFragment() {
  const f = new URLSearchParams(location.hash.slice(1));
  const view = f.get("v");
  if (view && views[view]) state.view = view;
  const day = f.get("d") && engine.readDate(f.get("d"));
  if (day) state.day = day;
  if (spans.includes(f.get("s"))) state.span = f.get("s");
  const name = f.get("p"), birth = f.get("b") && engine.readDate(f.get("b"));
  if (birth) {
    const at = state.people.findIndex((p) => p.date === birth && (name === null || p.name === name));
    if (at >= 0) { state.chosen = at; state.guest = null; } else state.guest = { name: name || "", birth: engine.dateText(birth), date: birth };
  }
}

// The people of the archive text that the page wrote (or the editions keep), read as the
// program reads an archive when it is not the page's own form.
function peopleOf(bytes) {
  const text = new TextDecoder().decode(bytes);
  const people = [];
  for (const raw of text.split("\n")) {
    const line = raw.replace(/\r/g, "");
    const comma = line.indexOf(",");
    if (!line.trim() || line.trimStart().startsWith(";") || comma < 0) continue;
    const date = engine.readDate(line.slice(comma + 1));
    if (!date) continue;
    people.push({ name: line.slice(0, comma).trimStart(), birth: engine.dateText(date), date });
  }
  return people;
}

// Why the faithful editions would leave out, or show otherwise, the person at index i.
export function warnings(i) {
  const p = state.people[i];
  const out = [];
  const length = engine.cp437Length(`${p.name},${p.birth}`);
  if (i >= 30) out.push(t("people.warn.past30"));
  if (length < 0) out.push(t("people.warn.cp437"));
  else if (length > 30) out.push(t("people.warn.long"));
  return out;
}

async function savePeople(message) {
  state.message = message;
  try { await store.writePeople(state.people); } catch (e) { state.message = String(e); }
  render();
}

function saveSettings() {
  store.writeSettings({ lang: state.lang, count: state.count, palette: state.palette, secondary: state.secondary, chosen: state.chosen, span: state.span, method: state.method,
    alarm: state.alarm, alarmTime: state.alarmTime, alarmDays: state.alarmDays });
}

// The days first .. first + n - 1 from the person's birth on, as the command line takes a
// range: { first, n, cut }, cut the days left out before the birth (n is 0 when all of them
// are before it). Days before the birth are no biorhythm days.
export function fromBirth(p, first, n) {
  const cut = p ? Math.max(0, Math.min(n, engine.dayCount(first, p.date, "calendar"))) : 0;
  return { first: cut ? engine.addDays(first, cut) : first, n: n - cut, cut };
}

// The days of the chart around state.day, from the birth on: { first, n, cut, from } (from:
// the first day of the whole width).
export function chartRange() {
  const d = engine.unpack(state.day);
  let first, n;
  if (state.span === "week") { first = engine.addDays(state.day, -3); n = 7; }
  else if (state.span === "month") { first = engine.pack(d.year, d.month, 1); n = engine.daysInMonth(d.year, d.month); }
  else if (state.span === "quarter") {
    const before = engine.addDays(engine.pack(d.year, d.month, 1), -1);
    first = engine.pack(engine.unpack(before).year, engine.unpack(before).month, 1);
    n = 0;
    let m = first;
    for (let i = 0; i < 3; ++i) { const u = engine.unpack(m); const len = engine.daysInMonth(u.year, u.month); n += len; m = engine.addDays(m, len); }
  } else {
    first = engine.pack(d.year, 1, 1);
    n = engine.daysInMonth(d.year, 2) === 29 ? 366 : 365;
  }
  return { ...fromBirth(person(), first, n), from: first };
}

// Moves the chosen day: by days, or by whole widths.
function step(days, widths = 0) {
  if (widths) {
    const d = engine.unpack(state.day);
    if (state.span === "week") state.day = engine.addDays(state.day, 7 * widths);
    else {
      const months = { month: 1, quarter: 3, year: 12 }[state.span] * widths;
      const total = d.year * 12 + d.month - 1 + months;
      const y = Math.floor(total / 12), mo = (total % 12) + 1;
      state.day = engine.pack(y, mo, Math.min(d.day, engine.daysInMonth(y, mo)));
    }
  } else state.day = engine.addDays(state.day, days);
  if (engine.unpack(state.day).year < 1400) state.day = engine.pack(1400, 1, 1);
  if (engine.unpack(state.day).year > 3000) state.day = engine.pack(3000, 12, 31);
  state.selected = -1;
  render(true);
}

export function chartSvg(days) {
  const c = colours();
  const p = person();
  // The width is measured when the page is laid out anew (start, resize), not at every step,
  // so that moving the chart forces no layout.
  if (!state.chartWidth) state.chartWidth = main.clientWidth - 32 - 10;
  const width = state.chartWidth;
  return chart(days, {
    width, colours: c, grid: dark() ? "#4a5a8a" : "#aab4e6", text: dark() ? "#f0f0f0" : "#111111",
    initial: dark() ? "#8f8fff" : "#0000aa", sunday: dark() ? "#ff7070" : "#b00000",
    initials: t("weekday.initials"), monthNames: monthNames(), today: engine.today(), selected: state.selected,
    label: t("chart.label", { name: p ? p.name || p.birth : "", first: engine.dateText(days[0].date), last: engine.dateText(days[days.length - 1].date) }),
  });
}

export function monthNames() { return Array.from({ length: 12 }, (_, i) => t(`monthShort.${i + 1}`)); }

export function render(keepFocus = false) {
  const active = keepFocus ? document.activeElement && document.activeElement.id : null;
  document.documentElement.lang = languageTag(state.lang);
  document.documentElement.dataset.palette = state.palette;
  document.title = t("title");
  main.innerHTML = views.page(state);
  const wanted = fragment();
  if (location.hash !== wanted) history.replaceState(null, "", wanted);
  if (active) { const el = document.getElementById(active); if (el) el.focus({ preventScroll: true }); }
}

// Handling of the page's controls (one listener each kind, on the page).
function onClick(event) {
  const el = event.target.closest("[data-act]");
  if (!el) return;
  const act = el.dataset.act, i = +el.dataset.i;
  if (el.tagName === "A") state.message = "";
  if (act === "choose") { state.chosen = i; state.guest = null; state.view = "today"; saveSettings(); render(); document.getElementById("view-title")?.focus(); }
  else if (act === "edit") { state.editing = i; render(); document.getElementById("person-name")?.focus(); }
  else if (act === "cancel") { state.editing = -1; render(); }
  else if (act === "remove") {
    const [gone] = state.people.splice(i, 1);
    if (state.chosen >= state.people.length) state.chosen = state.people.length - 1;
    state.group = state.group.filter((g) => g !== i).map((g) => (g > i ? g - 1 : g));
    savePeople(t("people.removed", { name: gone.name }));
  } else if (act === "back") step(0, -1);
  else if (act === "forward") step(0, 1);
  else if (act === "today") { state.day = engine.today(); state.selected = -1; render(true); }
  else if (act === "secondary") { state.secondary = !state.secondary; saveSettings(); render(true); }
  else if (act === "import") document.getElementById("import-file").click();
  else if (act === "export") download("NOMI.RTM", store.archiveText(state.people), "text/plain");
  else if (act === "ics") download(`${(person().name || "ondara").replace(/[^\p{L}\p{N}_-]+/gu, "_")}.ics`, views.ics(state), "text/calendar");
  else if (act === "keep") { state.people.push(state.guest); state.chosen = state.people.length - 1; state.guest = null; savePeople(t("people.added", { name: state.people[state.chosen].name })); }
  else if (act === "copy") navigator.clipboard?.writeText(document.getElementById("share-link").value).then(() => { state.message = t("share.copied"); render(true); }, () => {});
  else if (act === "print") window.print();
}

function download(name, text, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function onSubmit(event) {
  if (event.target.id !== "person-form") return;
  event.preventDefault();
  const form = event.target;
  const name = form.elements.name.value.trim();
  const typed = form.elements.birth.value.trim() || form.elements.picked.value;
  let problem = "";
  const date = typed ? engine.readDate(typed) : 0;
  if (!name) problem = t("people.noName");
  else if (/[,;\r\n]/.test(name)) problem = t("people.badName");
  else if (!date) problem = t("people.badDate", { text: typed });
  else if (state.people.some((p, i) => i !== state.editing && p.name === name && p.date === date)) problem = t("people.repeat", { name });
  if (problem) { state.message = problem; render(); document.getElementById(!name || /[,;\r\n]/.test(name) ? "person-name" : "person-birth")?.focus(); return; }
  const entry = { name, birth: engine.dateText(date), date };
  if (state.editing >= 0) { state.people[state.editing] = entry; state.editing = -1; savePeople(t("people.changed", { name })); }
  else { state.people.push(entry); if (state.chosen < 0) state.chosen = 0; savePeople(t("people.added", { name })); }
}

async function onChange(event) {
  const el = event.target;
  if (el.id === "import-file") {
    const file = el.files[0];
    el.value = "";
    if (!file) return;
    const bytes = new Uint8Array(await file.slice(0, 1048576).arrayBuffer());
    const entries = engine.readArchive(bytes);
    const people = [];
    for (const line of entries) {
      const comma = line.indexOf(",");
      const date = engine.readDate(line.slice(comma + 1));
      if (comma > 0 && date) people.push({ name: line.slice(0, comma), birth: engine.dateText(date), date });
    }
    if (!people.length) { state.message = t("people.importedNone", { file: file.name }); render(); return; }
    for (const p of people) if (!state.people.some((q) => q.name === p.name && q.date === p.date)) state.people.push(p);
    if (state.chosen < 0) state.chosen = 0;
    savePeople(t("people.imported", { count: people.length, file: file.name }));
  } else if (el.name === "span") { state.span = el.value; state.selected = -1; saveSettings(); render(true); }
  else if (el.name === "count") { state.count = el.value; saveSettings(); render(true); }
  else if (el.name === "palette") { state.palette = el.value; saveSettings(); render(true); }
  else if (el.name === "lang" && el.value in languages) { state.lang = el.value; state.texts = await catalogue(el.value); saveSettings(); render(true); }
  else if (el.name === "method") { state.method = el.value; saveSettings(); render(true); }
  else if (el.name === "alarm") { state.alarm = el.value; saveSettings(); render(true); }
  else if (el.id === "alarm-time") { if (/^([01]\d|2[0-3]):[0-5]\d$/.test(el.value)) { state.alarmTime = el.value; if (state.alarm !== "time") state.alarm = "time"; saveSettings(); render(true); } }
  else if (el.id === "alarm-days") { const n = Math.round(+el.value); if (n >= 1 && n <= 366) { state.alarmDays = n; if (state.alarm !== "days") state.alarm = "days"; saveSettings(); render(true); } }
  else if (el.id === "first-person") { state.first = +el.value; render(true); }
  else if (el.id === "second-person") { state.second = +el.value; render(true); }
  else if (el.name === "group") {
    const i = +el.value;
    state.group = el.checked ? [...state.group, i].sort((a, b) => a - b) : state.group.filter((g) => g !== i);
    render(true);
  } else if (el.id === "chart-day") { const d = engine.readDate(el.value); if (d) { state.day = d; render(true); } }
}

// The chart: keys move the day; a tap, hover or drag picks or moves days.
function onKey(event) {
  if (!event.target.closest || !event.target.closest("#chart-area")) return;
  const keys = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], PageUp: [0, -1], PageDown: [0, 1] };
  if (event.key === "Home") { event.preventDefault(); state.day = engine.today(); state.selected = -1; render(true); return; }
  if (!keys[event.key]) return;
  event.preventDefault();
  const [days, widths] = keys[event.key];
  if (widths) { step(0, widths); return; }
  const { first, n } = chartRange();
  const at = (state.selected >= 0 ? state.selected : engine.dayCount(first, state.day, "calendar")) + days;
  if (at >= 0 && at < n) { state.selected = at; state.day = engine.addDays(first, at); render(true); } else step(days);
}

let drag = null;
function pointerDay(event) {
  const svg = event.target.closest && event.target.closest(".chart-svg");
  if (!svg) return -1;
  const box = svg.getBoundingClientRect();
  return dayAt(((event.clientX - box.left) / box.width) * chartWidth(), chartRange().n);
}
function onPointerDown(event) {
  if (pointerDay(event) < 0) return;
  const box = event.target.closest(".chart-svg").getBoundingClientRect();
  drag = { x: event.clientX, moved: 0, left: box.left, width: box.width };
}
function onPointerMove(event) {
  if (drag) {
    const { n } = chartRange();
    const days = Math.round(((drag.x - event.clientX) / drag.width) * (n - 1));
    if (days) { drag.x = event.clientX; drag.moved += Math.abs(days); step(days); }
    return;
  }
  if (event.pointerType === "mouse") {
    const at = pointerDay(event);
    if (at >= 0 && at !== state.selected) { state.selected = at; views.showSelected(state); }
  }
}
function onPointerUp(event) {
  if (drag && !drag.moved) {
    state.selected = dayAt(((event.clientX - drag.left) / drag.width) * chartWidth(), chartRange().n);
    views.showSelected(state);
  }
  drag = null;
}

// Offline after one visit: the service worker is told the files this page used (and both
// catalogues, so that the language can change offline) and keeps them from the browser's cache.
function keepForOffline() {
  if (!("serviceWorker" in navigator)) return;
  const urls = [location.href.split("#")[0], ...performance.getEntriesByType("resource").map((e) => e.name),
    ...[...document.querySelectorAll("link[rel~=icon], link[rel=manifest], link[rel=apple-touch-icon]")].map((l) => l.href),
    ...Object.keys(languages).map((l) => new URL(`texts/${l}.json`, import.meta.url).href)]
    .filter((u, i, all) => all.indexOf(u) === i && new URL(u).origin === location.origin);
  navigator.serviceWorker.register("sw.js").then(() => navigator.serviceWorker.ready)
    .then((registration) => registration.active.postMessage({ kind: "keep", urls })).catch(() => {});
}

async function start() {
  main = document.getElementById("app");
  // The engine, the settings, the people and the likely texts all at once.
  const guess = (navigator.languages || [navigator.language]).map(languageOf).find((l) => l) || "en";
  const [, stored, kept] = await Promise.all([engine.load(), store.readSettings(), store.readArchive(), catalogue(guess)]);
  const settings = stored || {};
  const wanted = settings.lang in languages ? settings.lang : guess;
  state.lang = wanted;
  state.texts = await catalogue(wanted);
  for (const k of ["count", "palette", "secondary", "span", "method", "alarm", "alarmTime", "alarmDays"]) if (settings[k] !== undefined) state[k] = settings[k];
  if (kept && kept.bytes) state.people = peopleOf(kept.bytes);
  state.chosen = state.people.length ? Math.min(settings.chosen ?? 0, state.people.length - 1) : -1;
  if (state.chosen < 0 && state.people.length) state.chosen = 0;
  state.first = 0;
  state.second = state.people.length > 1 ? 1 : 0;
  state.day = engine.today();
  if (!state.people.length) state.view = "people";
  readFragment();
  render();
  document.addEventListener("click", onClick);
  document.addEventListener("submit", onSubmit);
  document.addEventListener("change", onChange);
  document.addEventListener("keydown", onKey);
  document.addEventListener("pointerdown", onPointerDown);
  document.addEventListener("pointermove", onPointerMove);
  document.addEventListener("pointerup", onPointerUp);
  document.addEventListener("pointercancel", () => { drag = null; });
  document.addEventListener("toggle", (event) => {
    if (event.target.id === "values-table") { state.tableOpen = event.target.open; if (state.tableOpen && !event.target.querySelector("table")) render(true); }
  }, true);
  document.addEventListener("focusin", (event) => { if (event.target.id === "chart-area" && state.selected < 0) views.showSelected(state); });
  let resized = 0;
  window.addEventListener("resize", () => { clearTimeout(resized); resized = setTimeout(() => { state.chartWidth = 0; if (state.view === "chart") render(true); }, 150); });
  window.addEventListener("hashchange", () => { readFragment(); render(); });
  window.matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => render(true));
  window.addEventListener("beforeprint", () => { state.tableOpen = true; render(true); });
  document.body.dataset.ready = "1";
  setTimeout(keepForOffline, 0);
}

export { state, patterns, esc };
start();
