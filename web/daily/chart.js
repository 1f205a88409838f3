// The chart as SVG: the three cycles above and their mean below over a run of days, the
// weekday initials (Sundays apart) or the months under them, today and the chosen day marked,
// critical days ringed on their curves. Each curve has its own line pattern as well as its
// colour, so that none is told by colour alone.
export const patterns = ["", "9 5", "2 4", "10 4 2 4"];  // physical, emotional, mental, mean
let width = 720;
const left = 8, right = 8;
const top = 12, cyclesHeight = 190, gap = 18, meanHeight = 80;
const labelsAt = top + cyclesHeight + gap + meanHeight + 20;
export const height = labelsAt + 24;

const esc = (s) => String(s).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);

// The chart's width in its own units (CSS px: its texts keep their size on a phone).
export function chartWidth() { return width; }
// The x of day i of n.
export function dayX(i, n) { return left + (n === 1 ? 0.5 : i / (n - 1)) * (width - left - right); }
// The day under x (in the chart's own units), 0..n-1.
export function dayAt(x, n) { return Math.max(0, Math.min(n - 1, Math.round(((x - left) / (width - left - right)) * (n - 1)))); }

function curve(days, pick, y0, h) {
  let d = "";
  for (let i = 0; i < days.length; ++i) {
    d += (i ? "L" : "M") + dayX(i, days.length).toFixed(1) + "," + (y0 + h / 2 - (pick(days[i]) * h) / 2).toFixed(1);
  }
  return d;
}

// days: the engine's days; o: { width, colours[4], grid, text, sunday, initials, monthNames[12],
// today (packed), selected (index or -1), label }.
export function chart(days, o) {
  width = Math.max(320, Math.min(1000, Math.round(o.width || 720)));
  const n = days.length;
  const parts = [`<svg class="chart-svg" viewBox="0 0 ${width} ${height}" role="img" aria-label="${esc(o.label)}" focusable="false">`];
  // Grids: a line at zero and at +-50 % in both panels, a faint line each day when there is room.
  parts.push(`<g stroke="${o.grid}" stroke-width="1" fill="none">`);
  for (const [y0, h] of [[top, cyclesHeight], [top + cyclesHeight + gap, meanHeight]]) {
    parts.push(`<rect x="${left}" y="${y0}" width="${width - left - right}" height="${h}"/>`);
    for (const f of [0.25, 0.5, 0.75]) parts.push(`<line x1="${left}" x2="${width - right}" y1="${y0 + h * f}" y2="${y0 + h * f}"${f === 0.5 ? "" : ' stroke-dasharray="2 4"'}/>`);
  }
  if (n <= 93) {
    for (let i = 0; i < n; ++i) {
      const x = dayX(i, n).toFixed(1);
      parts.push(`<line x1="${x}" x2="${x}" y1="${top}" y2="${top + cyclesHeight}" stroke-dasharray="1 5"/>`);
    }
  }
  parts.push("</g>");
  const todayAt = days.findIndex((d) => d.date === o.today);
  if (todayAt >= 0) {
    const x = dayX(todayAt, n).toFixed(1);
    parts.push(`<line class="today-mark" x1="${x}" x2="${x}" y1="${top - 8}" y2="${labelsAt - 14}" stroke="${o.text}" stroke-width="3"/>`);
  }
  if (o.selected >= 0 && o.selected < n) {
    const x = dayX(o.selected, n).toFixed(1);
    parts.push(`<line class="selected-mark" x1="${x}" x2="${x}" y1="${top}" y2="${labelsAt - 14}" stroke="${o.text}" stroke-width="1.5" stroke-dasharray="4 3"/>`);
  }
  for (let c = 0; c < 3; ++c) {
    parts.push(`<path class="curve c${c}" d="${curve(days, (d) => d.values[c], top, cyclesHeight)}" fill="none" stroke="${o.colours[c]}" stroke-width="2.5" stroke-dasharray="${patterns[c]}" stroke-linejoin="round"/>`);
  }
  parts.push(`<path class="curve mean" d="${curve(days, (d) => d.mean, top + cyclesHeight + gap, meanHeight)}" fill="none" stroke="${o.colours[3]}" stroke-width="2.5" stroke-dasharray="${patterns[3]}"/>`);
  // Critical days: a ring on the curve of each cycle critical that day.
  for (let i = 0; i < n; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (days[i].critical & (1 << c)) {
        const y = top + cyclesHeight / 2 - (days[i].values[c] * cyclesHeight) / 2;
        parts.push(`<circle class="critical c${c}" data-date="${days[i].date}" cx="${dayX(i, n).toFixed(1)}" cy="${y.toFixed(1)}" r="6" fill="none" stroke="${o.colours[c]}" stroke-width="2"/>`);
      }
    }
  }
  // Under the chart: the weekday initials and day numbers, or the months.
  parts.push(`<g font-size="13" text-anchor="middle" font-family="sans-serif">`);
  if (n <= 42) {
    for (let i = 0; i < n; ++i) {
      const d = days[i];
      const x = dayX(i, n).toFixed(1);
      const sunday = d.weekday === 3;
      parts.push(`<text class="initial${sunday ? " sunday" : ""}" x="${x}" y="${labelsAt}" fill="${sunday ? o.sunday : o.initial}"${sunday ? ' font-weight="bold"' : ""}>${esc(o.initials[d.weekday])}</text>`);
      const every = (width - left - right) / n >= 18 ? 1 : 5;
      if ((d.date % 100) % every === 0 || d.date % 100 === 1) parts.push(`<text x="${x}" y="${labelsAt + 16}" fill="${o.text}">${d.date % 100}</text>`);
    }
  } else {
    for (let i = 0; i < n; ++i) {
      if (days[i].date % 100 === 1 || i === 0) {
        const month = Math.floor(days[i].date / 100) % 100;
        parts.push(`<text x="${dayX(i, n).toFixed(1)}" y="${labelsAt + 8}" text-anchor="start" fill="${o.text}">${esc(o.monthNames[month - 1])}</text>`);
      }
    }
  }
  parts.push("</g></svg>");
  return parts.join("");
}
