// A picture read back as a reader sees it, from its plan (module.plan, draw/plan.hpp): its words
// and arrowheads where the plan puts them, its nodes, the rows of its lists, and the part of it to
// follow. Where only the writer decides (colours, classes, dashes), the elements of its SVG and of
// its key's HTML, read as they are written, never measured.

export const overlap = (a, b, by = 0) =>
  a.left + by < b.right && b.left + by < a.right && a.top + by < b.bottom && b.top + by < a.bottom;

export const inside = (inner, outer, by = 0) =>
  inner.left >= outer.left - by &&
  inner.right <= outer.right + by &&
  inner.top >= outer.top - by &&
  inner.bottom <= outer.bottom + by;

export const areaOfPoints = (points) => ({
  left: Math.min(...points.map(([x]) => x)),
  top: Math.min(...points.map(([, y]) => y)),
  right: Math.max(...points.map(([x]) => x)),
  bottom: Math.max(...points.map(([, y]) => y)),
});

// The picture's own area, without its key or, as it is saved, with it.
export const pictureArea = (plan, withKey = false) => ({
  left: 0,
  top: 0,
  right: plan.width,
  bottom: withKey ? plan.heightWithKey : plan.height,
});

// Every word of the picture: each node's value, the other labels, and with the key its lines.
export const wordsOf = (plan, withKey = false) => [
  ...plan.nodes.map((node) => node.value),
  ...plan.labels,
  ...(withKey ? plan.keyLabels : []),
];

// A node's box: its value cell and its link cell.
export const boxOf = ({ valueCell, linkCell }) => ({ ...valueCell, right: linkCell.right });

// Points along a path's data of M, L, H, V, C and Z commands (absolute), `steps` to each segment, a
// curve's by its own formula; with `steps` 1, each command's end.
export function samplesOf(d, steps = 12) {
  const points = [];
  let at = [0, 0];
  let start = [0, 0];
  const line = (to) => {
    for (let i = 1; i <= steps; i += 1) {
      points.push([at[0] + ((to[0] - at[0]) * i) / steps, at[1] + ((to[1] - at[1]) * i) / steps]);
    }
    at = to;
  };
  for (const [, command, numbers] of d.matchAll(/([MLHVCZ])([^MLHVCZ]*)/g)) {
    const n = numbers.trim() === "" ? [] : numbers.trim().split(/[ ,]+/).map(Number);
    if (command === "M") {
      at = [n[0], n[1]];
      start = at;
      points.push(at);
    } else if (command === "L") {
      line([n[0], n[1]]);
    } else if (command === "H") {
      line([n[0], at[1]]);
    } else if (command === "V") {
      line([at[0], n[0]]);
    } else if (command === "Z") {
      line(start);
    } else {
      const [x1, y1, x2, y2, x, y] = n;
      const from = at;
      for (let i = 1; i <= steps; i += 1) {
        const t = i / steps;
        const u = 1 - t;
        points.push([
          u * u * u * from[0] + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x,
          u * u * u * from[1] + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y,
        ]);
      }
      at = [x, y];
    }
  }
  return points;
}

// Where a path begins.
export const startOf = (d) => samplesOf(d, 1)[0];

// The rows of the lists, top to bottom: each root's name and where its row begins.
export const rowsOf = (plan) =>
  plan.labels
    .filter((label) => label.role === "root")
    .map((label) => ({ name: label.text, top: label.area.top }))
    .sort((a, b) => a.top - b.top);

// The name of the list whose row holds a height of the picture.
export const rowAt = (plan, y) => rowsOf(plan).findLast((row) => row.top <= y)?.name;

// Each node as a reader tells it: its address, the list whose row holds it, its value, and the
// caption over it ("" for none).
export function nodesTold(plan) {
  const captions = plan.labels.filter((label) => label.role === "caption");
  return plan.nodes.map((node) => {
    const box = boxOf(node);
    const over = captions.filter(
      (caption) =>
        caption.x >= box.left &&
        caption.x <= box.right &&
        caption.area.bottom <= box.top + 0.5 &&
        caption.area.bottom >= box.top - 16,
    );
    return {
      address: String(node.node),
      row: rowAt(plan, box.top),
      value: node.value.text,
      caption: over.map((caption) => caption.text).join(" "),
    };
  });
}

// The captions over the nodes, in the order drawn.
export const captionsOf = (plan) => plan.labels.filter((label) => label.role === "caption").map(({ text }) => text);

const entities = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"' };
const decoded = (text) => text.replace(/&(amp|lt|gt|quot);/g, (entity) => entities[entity]);

const attributesOf = (tag) =>
  Object.fromEntries([...tag.matchAll(/([a-z-]+)="([^"]*)"/g)].map((m) => [m[1], decoded(m[2])]));

// The elements of an SVG, or of the key's HTML, in the order written: each one's tag, attributes
// and classes, its text, and the node whose group (data-node) holds it, or null.
export function elementsOf(markup) {
  const elements = [];
  let node = null;
  for (const [, closing, tag, attributes, text] of markup.matchAll(/<(\/?)([a-z]+)([^>]*)>([^<]*)/g)) {
    if (closing === "/") {
      node = tag === "g" ? null : node;
      continue;
    }
    const a = attributesOf(attributes);
    if (tag === "g" && a["data-node"] !== undefined) {
      node = a["data-node"];
      continue;
    }
    elements.push({ tag, a, classes: new Set((a.class ?? "").split(" ")), text: decoded(text), node });
  }
  return elements;
}

// How the SVG draws each node, by its address: its value cell's fill, its fill's class (which the
// dark scheme colours) and its border's dashes, and its link cell's dashes, as the light scheme
// draws them.
export function looksOf(svg) {
  const looks = new Map();
  for (const { tag, a, node } of elementsOf(svg)) {
    if (node === null || tag !== "rect") {
      continue;
    }
    const dashes = a["stroke-dasharray"] ?? "";
    if (looks.has(node)) {
      looks.get(node).linkDashes = dashes;
    } else {
      looks.set(node, { fill: a.fill, dashes, mark: a.class.split(" ")[1] });
    }
  }
  return looks;
}

// The key's swatch of each mark, by its word: the fill and the dashes it shows, and its fill's class,
// which the dark scheme colours.
export function swatchesIn(html) {
  return new Map(
    [...html.matchAll(/<li><svg[^>]*><rect ([^>]*)\/>.*?<\/svg> ([^:<]*):/g)].map(([, tag, word]) => {
      const a = attributesOf(tag);
      return [decoded(word), { fill: a.fill, dashes: a["stroke-dasharray"] ?? "", mark: a.class.split(" ")[1] }];
    }),
  );
}

// The key's entries, as the page shows them beside the picture.
export function keyEntries(html) {
  return [...html.matchAll(/<li>.*?<\/svg> ([^<]*)<\/li>/g)].map(([, meaning]) => decoded(meaning));
}
