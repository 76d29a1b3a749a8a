// The picture: drawn into its box, fitted and scrolled to the write; the answer selected ringed; saved.
import { moduleOf } from "./section.mjs";
import { writeNumber } from "./player.mjs";

const reducedMotion = matchMedia("(prefers-reduced-motion: reduce)");

// The margin a box that follows the write keeps around the part to follow.
const followMargin = 12;

// The scroll of a box from `at`, `size` long, that shows `start` to `end` with a margin, moving
// as little as it can; from the start's side when it cannot show all.
function scrollFor(at, size, start, end) {
  if (start - followMargin >= at && end + followMargin <= at + size) {
    return at;
  }
  if (end - start + 2 * followMargin > size || start - followMargin < at) {
    return Math.max(0, start - followMargin);
  }
  return end + followMargin - size;
}

// The most a picture smaller than its box is drawn larger.
const largestScale = 2;

// The room in the picture's box, inside its borders, and the page's least scale for pictures.
export function roomOf(section) {
  const box = section.ui.picture;
  const style = getComputedStyle(box);
  const border = (side) => parseFloat(style[`border${side}Width`]);
  return {
    across: box.offsetWidth - border("Left") - border("Right"),
    down: box.offsetHeight - border("Top") - border("Bottom"),
    least: Number(style.getPropertyValue("--picture-scale")) || 1,
  };
}

// The size of a picture of the module's, from its opening tag, where its width and height come
// first: known before the picture is parsed.
function sizeOf(svg) {
  const [, width, height] = /^<svg [^>]*? width="([\d.]+)" height="([\d.]+)"/.exec(svg) ?? [];
  return { width: Number(width), height: Number(height) };
}

// Whether the scale of the step's pictures is known for a picture of this size.
const scaled = (section, { width, height }) =>
  section.scale !== null &&
  section.scale.step === section.at &&
  section.scale.width === width &&
  section.scale.height === height;

// Draws the picture as large as its box allows (`room`, as roomOf read it, needed only where the
// step's scale is not known yet or a question waits), up to twice its size, and never smaller than
// the page's scale for pictures (--picture-scale): one scale for every picture of a step, as the
// step's pictures are one size, so that nothing moves within it. The width alone is set; the
// height follows from the picture's own proportions.
export function fitPicture(section, room) {
  const svg = section.ui.picture.firstElementChild;
  if (!(svg instanceof SVGSVGElement)) {
    return; // nothing ran: no picture
  }
  const size = { width: svg.width.baseVal.value, height: svg.height.baseVal.value };
  if (!scaled(section, size)) {
    const fit = Math.min(room.across / size.width, room.down / size.height);
    section.scale = { step: section.at, ...size, scale: Math.min(largestScale, Math.max(room.least, fit)) };
  }
  const scale = section.asking === null ? section.scale.scale : askedScale(svg, size, section.scale.scale, room);
  svg.style.width = `${Math.floor(size.width * scale)}px`;
}

// The room a scrollbar takes, where the picture reaches past its box the other way.
const scrollbarRoom = 17;

// While a question waits, what its answer depends on (the part the picture names to follow: what
// is asked, what it points at now, the node the write will store, the answers' targets) must stand
// wholly in the box: where it does not at the step's scale, the picture is drawn smaller until it
// does, for as long as the question waits.
function askedScale(svg, size, scale, { across, down }) {
  const focus = svg.dataset.focus?.split(" ").map(Number);
  if (!focus) {
    return scale;
  }
  const [width, height] = [focus[2] - focus[0], focus[3] - focus[1]];
  const fit = (wide, high) => Math.min(scale, (wide - 2 * followMargin) / width, (high - 2 * followMargin) / height);
  let fitted = fit(across, down);
  // A scrollbar the smaller picture still needs takes its room from the other side.
  const [sideways, upright] = [size.width * fitted > across, size.height * fitted > down];
  if (sideways || upright) {
    fitted = fit(across - (upright ? scrollbarRoom : 0), down - (sideways ? scrollbarRoom : 0));
  }
  return Math.max(0.1, fitted);
}

// Scrolls the picture's box, where the picture is larger, to what the write changed and the
// variables at its ends, as the picture names them (data-focus, in the picture's own units).
export function followWrite(section) {
  const svg = section.ui.picture.firstElementChild;
  const focus = svg?.dataset.focus?.split(" ").map(Number);
  if (!focus) {
    return;
  }
  const box = section.ui.picture;
  const scale = parseFloat(svg.style.width) / svg.width.baseVal.value;
  const [left, top, right, bottom] = focus.map((value) => value * scale);
  const x = scrollFor(box.scrollLeft, box.clientWidth, left, right);
  const y = scrollFor(box.scrollTop, box.clientHeight, top, bottom);
  // Always: where the box is now may be where it stands until a smooth scroll that another write
  // began sets off, which this one replaces.
  box.scrollTo({ left: x, top: y, behavior: reducedMotion.matches ? "instant" : "smooth" });
}

// A picture without the style it carries for when it is saved on its own: the page holds that style
// once, parsed once and not again with each picture.
function withoutStyle(svg) {
  const start = svg.indexOf("<style>");
  const end = svg.indexOf("</style>", start);
  return start < 0 || end < 0 ? svg : svg.slice(0, start) + svg.slice(end + "</style>".length);
}

// Shows a picture of the module's, fitted to its box and following its write. The room is read
// before the picture goes in: the page is laid out without it, and then once with it, at its
// size. Laid out between, at the picture's own size, the box would hold less and cut its scroll
// short: a jump back, from which Firefox's smooth scroll to the write then never arrives.
export function showPicture(section, picture) {
  const room = scaled(section, sizeOf(picture)) && section.asking === null ? null : roomOf(section);
  // The module's own SVG, whose every text it escaped: parsed as the page's own markup is.
  section.ui.picture.innerHTML = withoutStyle(picture);
  fitPicture(section, room);
  followWrite(section);
}

// Whether an element of the picture stands for a choice: it is the choice's node, or a target the
// picture draws for it (null, a new node).
const standsFor = (target, choice) =>
  target.dataset.choice === undefined
    ? choice.node && target.dataset.node === choice.id
    : target.dataset.choice === choice.id;

// The element of the picture that stands for a choice.
function targetOf(section, choice) {
  const targets = section.ui.picture.querySelectorAll("[data-node], [data-choice]");
  return [...targets].find((target) => standsFor(target, choice));
}

// The choice a click in the picture names, or undefined.
export function choiceAt(section, element) {
  const target = element.closest("[data-node], [data-choice]");
  if (section.asking === null || target === null) {
    return undefined;
  }
  return section.asking.choices.find((choice) => standsFor(target, choice));
}

// Marks the selected answer in the picture too: a ring around its node or target.
export function markSelected(section) {
  const svg = section.ui.picture.firstElementChild;
  svg?.querySelector("rect.selection")?.remove();
  const choice = section.asking?.choices[section.selected];
  const target = choice && svg ? targetOf(section, choice) : undefined;
  if (!target) {
    return;
  }
  const around = target.getBBox();
  const ring = document.createElementNS("http://www.w3.org/2000/svg", "rect");
  const margin = 3;
  for (const [name, value] of [
    ["x", around.x - margin],
    ["y", around.y - margin],
    ["width", around.width + 2 * margin],
    ["height", around.height + 2 * margin],
    ["rx", 4],
  ]) {
    ring.setAttribute(name, String(value));
  }
  ring.setAttribute("class", "selection");
  (target.parentNode ?? svg).insertBefore(ring, target.nextSibling);
}

// The run shown, in a file name: the program, its values, the step and the write.
function pictureFileName(section) {
  const values = section.lists.map((list) => list.join("_") || "none").join("-");
  let hash = 2166136261;
  for (const c of values) {
    hash = Math.imul(hash ^ c.charCodeAt(0), 16777619) >>> 0;
  }
  const shown = values.length <= 60 ? values : `${values.slice(0, 48)}-${hash.toString(16).padStart(8, "0")}`;
  return `${section.program}-${shown}-step-${section.at + 1}-write-${writeNumber(section)}.svg`;
}

export async function download(section) {
  const module = await moduleOf(section);
  const picture = module.savedPicture(section.at, section.write, section.predict);
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([picture], { type: "image/svg+xml" }));
  link.download = pictureFileName(section);
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}
