// A picture of the module read back as a reader sees it: its texts and arrowheads where they stand,
// its nodes, the rows of its lists, its key, and what it names as the change of its write. A
// text's glyphs are measured as the drawing measures them: each of a monospace face, 8 pixels wide
// at 13 px, 7 at 11 px and 6 at 10 px, rising three quarters of its size above its baseline.

const entities = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"' };
const decoded = (text) => text.replace(/&(amp|lt|gt|quot);/g, (entity) => entities[entity]);

const attributesOf = (tag) =>
  Object.fromEntries([...tag.matchAll(/([a-z-]+)="([^"]*)"/g)].map((m) => [m[1], decoded(m[2])]));

const glyph = (size) => (size >= 13 ? 8 : size >= 11 ? 7 : 6);

export const overlap = (a, b, by = 0) =>
  a.left + by < b.right && b.left + by < a.right && a.top + by < b.bottom && b.top + by < a.bottom;

export const inside = (inner, outer, by = 0) =>
  inner.left >= outer.left - by &&
  inner.right <= outer.right + by &&
  inner.top >= outer.top - by &&
  inner.bottom <= outer.bottom + by;

// The picture's own size.
export function sizeOf(svg) {
  const { width, height } = attributesOf(/^<svg [^>]*>/.exec(svg)[0]);
  return { left: 0, top: 0, right: Number(width), bottom: Number(height) };
}

// Every text: its words, its classes, and the area its glyphs take.
export function textsIn(svg) {
  return [...svg.matchAll(/<text ([^>]*)>([^<]*)<\/text>/g)].map(([, tag, content]) => {
    const a = attributesOf(tag);
    const text = decoded(content);
    const size = Number(a["font-size"]);
    const width = [...text].length * glyph(size);
    const x = Number(a.x);
    const y = Number(a.y);
    const left = a["text-anchor"] === "middle" ? x - width / 2 : x;
    return {
      text,
      x,
      y,
      size,
      classes: new Set(a.class.split(" ")),
      area: { left, top: y - size * 0.75, right: left + width, bottom: y + size * 0.22 },
    };
  });
}

// The points of a path made of M and L commands.
const pointsOf = (d) => [...d.matchAll(/[ML](-?[\d.]+) (-?[\d.]+)/g)].map((m) => [Number(m[1]), Number(m[2])]);

const areaOfPoints = (points) => ({
  left: Math.min(...points.map(([x]) => x)),
  top: Math.min(...points.map(([, y]) => y)),
  right: Math.max(...points.map(([x]) => x)),
  bottom: Math.max(...points.map(([, y]) => y)),
});

// Every arrowhead, with its classes, its area and its point.
export function tipsIn(svg) {
  return [...svg.matchAll(/<path ([^>]*class="tip[^"]*"[^>]*)\/>/g)].map(([, tag]) => {
    const a = attributesOf(tag);
    const points = pointsOf(a.d);
    return { classes: new Set(a.class.split(" ")), area: areaOfPoints(points), point: points[0] };
  });
}

// Every stroke or arrow's line: its classes and its path's points.
export function linesIn(svg) {
  return [...svg.matchAll(/<path ([^>]*)\/>/g)]
    .map(([, tag]) => attributesOf(tag))
    .filter((a) => !a.class.split(" ").includes("tip"))
    .map((a) => ({ classes: new Set(a.class.split(" ")), points: pointsOf(a.d), d: a.d }));
}

// Points along a path of M, L, H, V, C and Z commands (absolute), `steps` to each segment, a
// curve's by its own formula.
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

// Every band, under what this write set.
export function bandsIn(svg) {
  return [...svg.matchAll(/<rect ([^>]*class="band"[^>]*)\/>/g)].map(([, tag]) => {
    const a = attributesOf(tag);
    return {
      left: Number(a.x),
      top: Number(a.y),
      right: Number(a.x) + Number(a.width),
      bottom: Number(a.y) + Number(a.height),
    };
  });
}

// Every node: its address, its value as drawn, the fill class of its value cell, its fill and its
// border's dashes (as the light scheme draws them), and its box.
export function nodesIn(svg) {
  return [...svg.matchAll(/<g class="node" data-node="(\d+)">(.*?)<\/g>/g)].map(([, address, inner]) => {
    const [value, link] = [...inner.matchAll(/<rect ([^>]*)\/>/g)].map(([, tag]) => attributesOf(tag));
    const box = (a) => ({
      left: Number(a.x),
      top: Number(a.y),
      right: Number(a.x) + Number(a.width),
      bottom: Number(a.y) + Number(a.height),
    });
    return {
      address,
      value: textsIn(inner)[0].text,
      mark: value.class.split(" ")[1],
      fill: value.fill,
      dashes: value["stroke-dasharray"] ?? "",
      linkDashes: link["stroke-dasharray"] ?? "",
      valueCell: box(value),
      linkCell: box(link),
      area: { ...box(value), right: box(link).right },
    };
  });
}

// Each node as a reader tells it: the list whose row holds it, its value, the caption over it (""
// for none), and its fill and dashes.
export function markedNodesIn(svg) {
  const captions = textsIn(svg).filter((t) => t.classes.has("caption"));
  return nodesIn(svg).map((node) => {
    const over = captions.filter(
      (t) =>
        t.x >= node.area.left &&
        t.x <= node.area.right &&
        t.area.bottom <= node.area.top + 0.5 &&
        t.area.bottom >= node.area.top - 16,
    );
    return {
      row: rowAt(svg, node.area.top),
      value: node.value,
      caption: over.map((t) => t.text).join(" "),
      fill: node.fill,
      dashes: node.dashes,
      mark: node.mark,
    };
  });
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

// The rows of the lists, top to bottom: each root's name and where its row begins.
export function rowsIn(svg) {
  return textsIn(svg)
    .filter((t) => t.classes.has("root"))
    .map((t) => ({ name: t.text, top: t.area.top }))
    .sort((a, b) => a.top - b.top);
}

// The name of the list whose row holds a height of the picture.
export function rowAt(svg, y) {
  return rowsIn(svg).findLast((row) => row.top <= y)?.name;
}

// What the picture names as the change of its write, and the variables at its ends.
export function focusOf(svg) {
  const focus = /data-focus="([^"]+)"/.exec(svg)?.[1].split(" ").map(Number);
  return focus ? { left: focus[0], top: focus[1], right: focus[2], bottom: focus[3] } : null;
}

// The key's entries, as the page shows them beside the picture.
export function keyEntries(html) {
  return [...html.matchAll(/<li>.*?<\/svg> ([^<]*)<\/li>/g)].map(([, meaning]) => decoded(meaning));
}
