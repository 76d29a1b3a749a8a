// The source beside the picture: the lines of the write's function, its line marked and kept in view.

// The list code's source files, where each mistake's file differs from the function it replaces and
// the table of its sites, as the page carries them: set when the page starts, once its texts are
// read.
export const sourceTexts = { sources: {}, changes: {}, sites: "" };

// The lines of the function that made the write, the line of the write marked, to be kept in view
// inside the lines' own box by keepLineInView (the page itself never moves). The lines stay while
// the function does; only the mark moves. `shown` is where the write shown is in the source ({ file, first, last,
// line }, or null where nothing was observed). While a question waits, `upcoming` is where the write
// asked about is: its function is the one shown, its line marked as the one about to run
// (aria-current="step"), and the write shown keeps its mark where it is in the same function.
export function showSource(section, shown, stack, upcoming = null) {
  const { ui } = section;
  const place = upcoming ?? shown;
  ui.where.textContent = place ? `${place.file}, line ${place.line}${upcoming ? ", about to run" : ""}` : "";
  ui.stack.textContent = stack;
  const lines = place ? `${place.file} ${place.first} ${place.last}` : "";
  if (ui.lines.dataset.shown !== lines) {
    ui.lines.dataset.shown = lines;
    const source = place ? linesOf(place.file) : [];
    // A mistake's lines that differ from the function it replaces are marked, and the lines it
    // leaves out stand struck through after the line before them, with no number of their own.
    const changes = sourceTexts.changes[place?.file] ?? { changed: [], removed: [] };
    const items = [];
    const line = (text, mark = "") => {
      const item = document.createElement("li");
      if (mark !== "") {
        const note = document.createElement("span");
        note.className = "change";
        note.textContent = `${mark}: `;
        item.className = mark;
        item.append(note);
      }
      item.append(text);
      return item;
    };
    for (let number = place?.first ?? 1; place && number <= place.last; number += 1) {
      const item = line(source[number - 1] ?? "", changes.changed.includes(number) ? "changed" : "");
      item.value = number;
      items.push(item);
      for (const left of changes.removed.filter((removed) => removed.after === number)) {
        items.push(line(left.text, "removed"));
      }
    }
    ui.lines.replaceChildren(...items);
  }
  let marked = null;
  for (const item of ui.lines.children) {
    const own = !item.classList.contains("removed");
    const current = own && shown !== null && shown.file === place.file && item.value === shown.line;
    const next = own && upcoming !== null && item.value === upcoming.line;
    if (next) {
      item.setAttribute("aria-current", "step");
    } else if (current) {
      item.setAttribute("aria-current", "true");
    } else {
      item.removeAttribute("aria-current");
    }
    marked = next || (current && upcoming === null) ? item : marked;
  }
  section.markedLine = marked;
}

// Scrolls the source's lines, where the line that showSource marked to be kept in view is out of
// it, to have it in their middle.
export function keepLineInView(section) {
  const marked = section.markedLine;
  if (marked !== null) {
    const box = section.ui.lines;
    const top = marked.offsetTop;
    const bottom = top + marked.offsetHeight;
    if (top < box.scrollTop || bottom > box.scrollTop + box.clientHeight) {
      box.scrollTop = Math.max(0, top - (box.clientHeight - marked.offsetHeight) / 2);
    }
  }
}

// The lines of a source file, split once.
const splitSources = new Map();
function linesOf(file) {
  if (!splitSources.has(file)) {
    splitSources.set(file, (sourceTexts.sources[file] ?? "").split("\n"));
  }
  return splitSources.get(file);
}

// Where the source does not stand beside the picture, its marked line does, in one line under the
// sentence: the line of the write shown, or while a question waits the line about to run.
export function showStrip(section, shown, upcoming) {
  const place = upcoming ?? shown;
  const [number, code] = section.ui.strip.children;
  number.textContent = place ? String(place.line) : "";
  code.textContent = place ? (linesOf(place.file)[place.line - 1] ?? "").trim() : "";
  section.ui.strip.classList.toggle("upcoming", upcoming !== null);
}

// Where the words stand beside the picture, the moment takes the rest of the screen under the
// controls: their height, measured when they are laid out anew (a run's counters, the window).
export function sizeMoment(section) {
  const { stage, slot } = section.ui;
  const moment = slot.closest(".moment");
  const above = moment.getBoundingClientRect().top - stage.getBoundingClientRect().top;
  moment.style.setProperty("--controls", `${Math.ceil(above)}px`);
}

// The longest line the strip may show: of the lines where the site table has a load, a store or a
// release of the list code's (read from its rows: "function INDEX NAME FILE FIRST LAST", "store SITE
// FUNCTION LINE …", "load …", "release LOG FUNCTION LINE"), found once.
let longestMarked = null;
function longestLine() {
  if (longestMarked === null) {
    const files = new Map();
    const rows = sourceTexts.sites.split("\n").map((row) => row.split(" "));
    for (const [kind, index, , file] of rows) {
      if (kind === "function") {
        files.set(index, file);
      }
    }
    longestMarked = rows
      .filter(([kind]) => kind === "store" || kind === "load" || kind === "release")
      .map(([, , function_, line]) => (linesOf(files.get(function_))[Number(line) - 1] ?? "").trim())
      .reduce((most, line) => (line.length > most.length ? line : most), "");
  }
  return longestMarked;
}

// The strip's lines wrap, and it is as high as the longest line it may show needs at its width, so
// that no line is cut and its height never changes from write to write: measured on that line (by
// its characters: the face has one width for all), at the start and when the window changes.
export function sizeStrip(section) {
  const { strip } = section.ui;
  if (!strip.checkVisibility()) {
    return;
  }
  const [number, code] = strip.children;
  const shown = [number.textContent, code.textContent];
  number.textContent = "888";
  code.textContent = longestLine();
  strip.style.height = "auto";
  const style = getComputedStyle(strip);
  const text = strip.scrollHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  const lines = Math.max(1, Math.round(text / parseFloat(style.lineHeight)));
  strip.style.removeProperty("height");
  [number.textContent, code.textContent] = shown;
  section.ui.element.style.setProperty("--strip-lines", String(lines));
}
