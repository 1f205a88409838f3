// The engine in WebAssembly (daily_engine.wasm): every number the page shows comes from here.
// Dates are packed as year x 10000 + month x 100 + day; counts are "calendar" or "original".
import DailyEngine from "../daily_engine.js";

export const cycleCount = 7;
export const periods = [23, 28, 33, 38, 43, 48, 53];
const dayFields = 12;

let m = null;

// The page's head starts compiling the module while it downloads (self.dailyWasm, a promise of
// the compiled module), before these scripts have run; without it, or when that failed, the
// module is fetched here.
export async function load() {
  if (m) return;
  const url = (file) => new URL("../" + file, import.meta.url).href;
  const fetched = (imports) => fetch(url("daily_engine.wasm")).then((r) => r.arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes, imports)).then((r) => r.instance);
  m = await DailyEngine({
    locateFile: url,
    instantiateWasm(imports, done) {
      const early = self.dailyWasm ? self.dailyWasm.then((compiled) => WebAssembly.instantiate(compiled, imports)) : Promise.reject();
      early.catch(() => fetched(imports)).then((instance) => done(instance));
      return {};
    },
  });
}

const countCode = (count) => (count === "original" ? 0 : 1);

function withText(text, act) {
  const size = m.lengthBytesUTF8(text) + 1;
  const at = m._daily_scratch(size);
  m.stringToUTF8(text, at, size);
  return act(at);
}

export const pack = (y, mo, d) => y * 10000 + mo * 100 + d;
export const unpack = (p) => ({ year: Math.floor(p / 10000), month: Math.floor(p / 100) % 100, day: p % 100 });
export const dateText = (p) => { const d = unpack(p); return `${d.day}-${d.month}-${d.year}`; };
export const isoText = (p) => { const d = unpack(p); return `${String(d.year).padStart(4, "0")}-${String(d.month).padStart(2, "0")}-${String(d.day).padStart(2, "0")}`; };
// The packed date days after p (the browser's calendar only moves the date; it counts nothing).
export function addDays(p, days) {
  const d = unpack(p);
  const t = new Date(0);
  t.setUTCFullYear(d.year, d.month - 1, d.day + days);
  return pack(t.getUTCFullYear(), t.getUTCMonth() + 1, t.getUTCDate());
}
export function daysInMonth(year, month) { const t = new Date(0); t.setUTCFullYear(year, month, 0); return t.getUTCDate(); }
export function today() { const t = new Date(); return pack(t.getFullYear(), t.getMonth() + 1, t.getDate()); }

// A date text read as the command line reads it ("15-1-1960", "15/1/1960", "15 GEN 1960",
// "1960-01-15", "15.01.1960", "15 May 1960"); 0 when it is no date.
export function readDate(text) { return withText(text, (at) => m._daily_read_date(at)); }

export function dayCount(birth, date, count) { return m._daily_day_count(birth, date, countCode(count)); }

// The days first .. first + days - 1: { date, weekday (0 Thursday), count, values[7], mean,
// critical (bit c for cycle c) }.
export function days(birth, first, n, count) {
  const at = m._daily_days(birth, first, n, countCode(count));
  if (!at) return [];
  const all = new Float64Array(m.HEAPF64.buffer, at, n * dayFields).slice();
  const out = new Array(n);
  for (let i = 0; i < n; ++i) {
    const r = all.subarray(i * dayFields, (i + 1) * dayFields);
    out[i] = { date: r[0], weekday: r[1], count: r[2], values: Array.from(r.subarray(3, 10)), mean: r[10], critical: r[11] };
  }
  return out;
}

export function compatibility(first, second, date, cycle, method, count) {
  return m._daily_compatibility(first, second, date, cycle, method === "cosine" ? 1 : 0, countCode(count));
}

function ints(n) { return Array.from(new Int32Array(m.HEAP32.buffer, m._daily_ints(), n)); }

// The next days from first on with at least least of the cycles in mask critical: { date, critical }.
export function nextCritical(birth, first, mask, least, wanted, count) {
  const found = m._daily_next_critical(birth, first, mask, least, wanted, countCode(count));
  const list = ints(found * 2);
  const out = [];
  for (let i = 0; i < found; ++i) out.push({ date: list[2 * i], critical: list[2 * i + 1] });
  return out;
}

// For each day from first: { good, critical }, bit i for births[i].
export function together(births, first, n, mask, count) {
  const at = m._daily_scratch(births.length * 4) ;
  new Int32Array(m.HEAP32.buffer, at, births.length).set(births);
  const length = m._daily_together(at, births.length, first, n, mask, countCode(count));
  const list = ints(length);
  const out = [];
  for (let i = 0; i + 1 < length; i += 2) out.push({ good: list[i], critical: list[i + 1] });
  return out;
}

export function eventUid(name, birth, day) { return withText(name, (at) => m.UTF8ToString(m._daily_event_uid(at, birth, day))); }

// The entries the program's archive dialog would list from these archive bytes, in its order.
export function readArchive(bytes) {
  const at = m._daily_scratch(bytes.length + 1);
  m.HEAPU8.set(bytes, at);
  return m.UTF8ToString(m._daily_read_archive(at, bytes.length)).split("\n").filter((l) => l);
}

// The line's length in code page 437 characters, -1 when one has no code there.
export function cp437Length(text) { return withText(text, (at) => m._daily_cp437_length(at)); }
