// Where a picture puts what a learner follows, and how it marks it: the part of the picture the
// page's box follows, the marks a step keeps from write to write and the key's swatches of them,
// where names, links and null stand, the saved picture's key, the picture's name for people who
// cannot see it, and the words of a wrong answer about a range-for's variable. Places are read
// from the picture's plan; colours, borders and names from the SVG and the key as written.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openModule, ownValues, sourceLine } from "./module.mjs";
import {
  areaOfPoints,
  boxOf,
  elementsOf,
  looksOf,
  nodesTold,
  overlap,
  rowAt,
  samplesOf,
  startOf,
  swatchesIn,
  wordsOf,
} from "./picture.mjs";

const module = await openModule();
const [listA, listB, turnaboutValues] = ownValues(module);

// Every moment of a run, as a learner who watches (or, with `predicting`, who predicts) is shown
// it: where it is, its step's code, its words, its picture and key, the functions running, the
// picture saved with its key, and its plan. Read while the run is the module's last.
function momentsOf(program, lists, { predicting = false, code } = {}) {
  const { steps } = module.run(program, lists, code);
  return steps.flatMap((step, s) =>
    Array.from({ length: step.writes }, (_, w) => {
      const { words, picture, key, stack } = module.moment(s, w, predicting);
      return {
        at: `${program} ${JSON.stringify(lists)}${code ? ` (${code})` : ""} step ${s + 1} write ${w + 1}: ${words}`,
        code: step.code,
        s,
        w,
        last: w === step.writes - 1,
        words,
        picture,
        key,
        stack,
        saved: module.savedPicture(s, w, predicting),
        plan: module.plan(s, w, predicting),
      };
    }),
  );
}

// The moments of the step whose code matches, and the one of them whose words match (the last
// such with `last`).
function momentIn(moments, code, words, last = false) {
  const step = moments.filter((moment) => code.test(moment.code));
  assert.ok(step.length > 0, `no step ${code}`);
  const found = step.filter((moment) => words.test(moment.words));
  assert.ok(found.length > 0, `no write ${words} in the step ${code}`);
  return { step, moment: last ? found.at(-1) : found[0] };
}

const ownWeave = momentsOf("weave", [listA, listB]);
const ownTurnabout = momentsOf("turnabout", [turnaboutValues]);

// The part to follow, the page's box scrolls to keep in view: whether it holds `area` with `by`
// pixels to spare on each side, or as many as the picture has there.
const heldWithin = (plan, area, by) =>
  plan.focus.left <= Math.max(0, area.left - by) + 0.05 &&
  plan.focus.top <= Math.max(0, area.top - by) + 0.05 &&
  plan.focus.right >= Math.min(plan.width, area.right + by) - 0.05 &&
  plan.focus.bottom >= Math.min(plan.height, area.bottom + by) - 0.05;

// What a learner sees that the write set: its bands, the ends of each arrow and slash it set, and
// for a variable it moved, every name stacked where it now points, and the null it points at.
function setByWrite(plan) {
  const parts = plan.bands.map((band) => ["a band", band]);
  for (const arrow of plan.arrows.filter((drawn) => drawn.setBy === "this")) {
    parts.push([`the arrow ${arrow.path}`, areaOfPoints([startOf(arrow.path), [arrow.tip.x, arrow.tip.y]])]);
  }
  for (const stroke of plan.strokes.filter((drawn) => drawn.setBy === "this")) {
    parts.push([`the slash ${stroke.path}`, areaOfPoints(samplesOf(stroke.path, 1))]);
  }
  for (const moved of plan.labels.filter((label) => label.role === "name" && label.setBy === "this")) {
    const row = rowAt(plan, moved.y);
    const there = plan.labels.filter(
      (label) =>
        (label.role === "name" || label.role === "null") &&
        Math.abs(label.x - moved.x) < 0.5 &&
        rowAt(plan, label.y) === row,
    );
    parts.push(...there.map((label) => [`«${label.text}», where ${moved.text} moved`, label.area]));
  }
  return parts;
}

// The picture keeps this much around what a write set in the part to follow; the page's box keeps
// 12 px more as it scrolls to it.
const margin = 8;

function assertFollowed({ at, plan }) {
  assert.ok(plan.focus, `${at}: no part to follow`);
  for (const [what, area] of setByWrite(plan)) {
    assert.ok(
      heldWithin(plan, area, margin),
      `${at}: ${what} (${JSON.stringify(area)}) lies within ${margin} px of the edge of the part to follow ${JSON.stringify(plan.focus)}`,
    );
  }
}

test(`the part of the picture the box follows holds what each write set with ${margin} px to spare, wherever the picture has them`, () => {
  const runs = [
    ...ownWeave,
    ...ownTurnabout,
    ...momentsOf("weave", [[-5, 0, 9], [-2]]),
    ...momentsOf("turnabout", [[100, 200, 300]], { predicting: true }),
    ...momentsOf("weave", [[12, 36], [20]], { predicting: true }),
  ];
  for (const moment of runs) {
    assertFollowed(moment);
  }
});

// Writes whose change reaches past the node it is about: a variable moved onto a node where names
// stack, so that its name stands on a later line than the row's first, and one moved to null past
// a row's end, whose "null" may be wider than its name.
const followedCases = [
  {
    name: "current moved onto 2 in the reversal stands on a later line of names",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    code: /reverseList/,
    words: /: current now points at 2\.$/,
    stacked: "current",
  },
  {
    name: "node, moved onto first's node by writeValues, stands under first",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    code: /^turnabout::printList/,
    words: /: node now points at 1\.$/,
    stacked: "node",
  },
  {
    name: "following moved onto 200 goes under current, which it would stand 3 px from",
    program: "turnabout",
    lists: [[100, 200, 300]],
    code: /reverseList/,
    words: /: following now points at 200\.$/,
    stacked: "following",
  },
  {
    name: "a moved to null at the end of list A: its null, four times as wide as a",
    program: "weave",
    lists: [[1], [2]],
    code: /^weave::mergeLists/,
    words: /: a now points at null\.$/,
    toNull: "a",
  },
  {
    name: "current moved to null at the end of the reversal",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    code: /reverseList/,
    words: /: current now points at null\.$/,
    toNull: "current",
  },
];

test("the part to follow holds a moved variable's name on a later line of names, and the null it points at", () => {
  for (const { name, program, lists, code, words, stacked, toNull } of followedCases) {
    const { moment } = momentIn(momentsOf(program, lists), code, words);
    const { plan } = moment;
    const moved = plan.labels.find((label) => label.role === "name" && label.setBy === "this");
    const row = (label) => rowAt(plan, label.y);
    if (stacked) {
      assert.equal(moved?.text, stacked, `${name}: ${stacked} moved`);
      assert.ok(
        plan.labels.some((label) => label.role === "name" && row(label) === row(moved) && label.y < moved.y - 1),
        `${name}: ${stacked} stands under another line of names`,
      );
    } else {
      assert.equal(moved?.text, toNull, `${name}: ${toNull} moved`);
      const nulls = plan.labels.filter((label) => label.role === "null" && Math.abs(label.x - moved.x) < 0.5);
      assert.equal(nulls.length, 1, `${name}: one null over ${toNull}`);
    }
    assertFollowed({ at: name, plan });
  }
});

// The key's swatch of what a line means, as written in the key's HTML: its elements.
function swatchOf(key, meaning) {
  const found = [...key.matchAll(/<li><svg[^>]*>(.*?)<\/svg> ([^<]*)<\/li>/g)].find(([, , words]) =>
    words.startsWith(meaning),
  );
  assert.ok(found, `the key has no line «${meaning}»`);
  return elementsOf(found[1]);
}

// The colour the key draws a line in for `meaning`: set by this write, or earlier in this step.
const lineColourOf = (key, meaning) => swatchOf(key, meaning).find(({ classes }) => classes.has("line")).a.stroke;

// The words "→ null" beside a root's name, in the plan and as the SVG writes them.
function rootNullOf({ plan, picture }, root) {
  const name = plan.labels.find((label) => label.role === "root" && label.text === root);
  const label = plan.labels.find((each) => each.role === "root-null" && Math.abs(each.y - name.y) < 0.5);
  const written = label
    ? elementsOf(picture).find(
        ({ tag, text, a }) => tag === "text" && text === label.text && Math.abs(Number(a.y) - label.y) < 0.05,
      )
    : undefined;
  return { label, written };
}

test("weave's release: listA and listB, set to null earlier in the step, stay red as the key's «set earlier» to the step's last write", () => {
  const release = ownWeave.filter((moment) => moment.code.startsWith("weave::freeList(&listA)"));
  assert.ok(
    release.at(-1).last && /: listC now points at null\.$/.test(release.at(-1).words),
    "the step ends by listC",
  );
  for (const root of ["listA", "listB"]) {
    const setAt = release.findIndex((moment) => moment.words.endsWith(`: ${root} now points at null.`));
    assert.ok(setAt >= 0, `the release sets ${root} to null`);
    for (const moment of release.slice(setAt)) {
      const { label, written } = rootNullOf(moment, root);
      const [setBy, colour] = moment === release[setAt] ? ["this", "set by this write"] : ["earlier", "set earlier"];
      assert.equal(label?.setBy, setBy, `${moment.at}: ${root} → null is marked as set ${setBy}`);
      assert.ok(written?.classes.has("set"), `${moment.at}: ${root} → null carries the class of what the step set`);
      assert.equal(
        written.a.fill,
        lineColourOf(moment.key, colour),
        `${moment.at}: ${root} → null in the key's colour`,
      );
    }
  }
  const { label } = rootNullOf(release.at(-1), "listC");
  assert.equal(label?.setBy, "this", "listC's null is the last write's");
});

test("the nodes a build step makes keep their new mark, caption and fill, to the step's last write", () => {
  for (const lists of [[[1, 2, 3]], [[-40, 7]]]) {
    const build = momentsOf("turnabout", lists).filter((moment) => moment.code.startsWith("Node* list"));
    assert.ok(build.at(-1).last, "the whole build step");
    assert.equal(build.at(-1).plan.nodes.length, lists[0].length + 1, "the header and each value made");
    for (const { at, plan, picture, key } of build) {
      const newFill = swatchesIn(key).get("new")?.fill;
      assert.ok(newFill, `${at}: the key explains new`);
      const looks = looksOf(picture);
      for (const node of nodesTold(plan)) {
        assert.equal(node.caption, "new", `${at}: ${node.value} is captioned new`);
        assert.equal(looks.get(node.address).fill, newFill, `${at}: ${node.value} is filled as new`);
      }
    }
  }
});

// The border each mark's swatch in the key is drawn with, by the mark's word.
function swatchBorders(key) {
  return new Map(
    [...key.matchAll(/<li><svg[^>]*><rect ([^>]*)\/>.*?<\/svg> ([^:<]*):/g)].map(([, rect, word]) => {
      const [{ a }] = elementsOf(`<rect ${rect}/>`);
      return [word, { stroke: a.stroke, dashes: a["stroke-dasharray"] ?? "" }];
    }),
  );
}

test("a marked node's border is its mark's swatch's in the key, and a freed node's, link cell and all", () => {
  const runs = [...ownWeave, ...ownTurnabout, ...momentsOf("weave", [[5, 5], [5]])];
  const seen = new Set();
  for (const { at, plan, picture, key } of runs) {
    const borders = swatchBorders(key);
    const cells = new Map();
    for (const { tag, a, node } of elementsOf(picture)) {
      if (tag === "rect" && node !== null) {
        cells.set(node, [...(cells.get(node) ?? []), { stroke: a.stroke, dashes: a["stroke-dasharray"] ?? "" }]);
      }
    }
    for (const node of nodesTold(plan).filter(({ caption }) => caption !== "")) {
      seen.add(node.caption);
      const [valueCell, linkCell] = cells.get(node.address);
      assert.deepEqual(valueCell, borders.get(node.caption), `${at}: ${node.value}, ${node.caption}`);
      if (node.caption === "freed") {
        assert.deepEqual(linkCell, borders.get("freed"), `${at}: the link cell of ${node.value}, freed`);
      }
    }
  }
  assert.ok(seen.has("freed") && seen.has("header"), `marks met: ${[...seen]}`);
});

test("the band of a value a write set under the lanes stands under its own words, «value = 2», not a glyph off", () => {
  for (const lists of [[[1, 2, 3]], [[-40, 7]], [[123456]]]) {
    const writes = momentsOf("turnabout", lists).filter((moment) => /: value is now -?\d+\.$/.test(moment.words));
    assert.equal(writes.length, lists[0].length, `${lists}: each value of the range-for is a write`);
    for (const { at, words, plan } of writes) {
      const [, value] = /: value is now (-?\d+)\.$/.exec(words);
      const part = `value = ${value}`;
      const line = plan.labels.find((label) => label.role === "footer" && label.text.includes(part));
      assert.ok(line, `${at}: «${part}» under the lanes`);
      const glyph = (line.area.right - line.area.left) / [...line.text].length;
      const left = line.area.left + glyph * [...line.text.slice(0, line.text.indexOf(part))].length;
      const right = left + glyph * [...part].length;
      const bands = plan.bands.filter((band) => band.top < line.y && band.bottom > line.y);
      assert.equal(bands.length, 1, `${at}: one band on the line «${line.text}»`);
      const [band] = bands;
      assert.ok(
        band.left <= left && left - band.left < glyph / 2 && band.right >= right && band.right - right < glyph / 2,
        `${at}: the band from ${band.left} to ${band.right} is under «${part}», from ${left} to ${right}`,
      );
    }
  }
});

// (That the SVG draws a trail under this write's links and head pointers only, and none under a
// variable's arrow, pictures.test.mjs checks: each picture is its plan written.)
test("a moved variable's arrow has no band under it, only its name has", () => {
  for (const { at, plan } of [...ownWeave, ...ownTurnabout]) {
    for (const arrow of plan.arrows.filter(({ role }) => role === "variable")) {
      const [x, y] = startOf(arrow.path);
      const middle = { left: x, right: x, top: (y + arrow.tip.y) / 2, bottom: (y + arrow.tip.y) / 2 };
      assert.ok(!plan.bands.some((band) => overlap(middle, band, -0.5)), `${at}: a band under the arrow ${arrow.path}`);
    }
  }
});

// The lowest point a link that leads back, under its row's boxes, reaches; -Infinity for none.
const backLinksReach = (plan, row) =>
  Math.max(
    -Infinity,
    ...plan.arrows
      .filter((arrow) => arrow.role === "link" && arrow.along.y < 0 && rowAt(plan, arrow.tip.y) === row)
      .flatMap((arrow) => samplesOf(arrow.path).map(([, y]) => y)),
  );

test("in the reversal, the variables' names stand under the links that lead back, never among them", () => {
  for (const lists of [[[1, 2, 3, 4]], [[100, 200, 300]], [[-7, 8]]]) {
    const reversal = momentsOf("turnabout", lists).filter((moment) => /reverseList/.test(moment.code));
    let back = 0;
    for (const { at, plan } of reversal) {
      for (const name of plan.labels.filter((label) => label.role === "name")) {
        const reach = backLinksReach(plan, rowAt(plan, name.y));
        back += reach > -Infinity ? 1 : 0;
        assert.ok(
          name.area.top >= reach,
          `${at}: ${name.text}'s top at ${name.area.top}, a link leads back to ${reach}`,
        );
      }
    }
    assert.ok(back > 0, `${lists}: the reversal draws links that lead back`);
  }
});

test("the words of a root's line, its name, the head pointers beside it and its → null, stand a space apart", () => {
  const seen = new Set();
  for (const { at, plan } of [...ownWeave, ...ownTurnabout]) {
    for (const root of plan.labels.filter((label) => label.role === "root" && label.y < plan.height)) {
      const space = (root.area.right - root.area.left) / [...root.text].length;
      const line = plan.labels
        .filter((label) => ["root", "heads", "root-null"].includes(label.role) && Math.abs(label.y - root.y) < 0.5)
        .sort((a, b) => a.area.left - b.area.left);
      for (const [before, after] of line.slice(1).map((label, i) => [line[i], label])) {
        seen.add(`${before.text} ${after.text}`);
        assert.ok(
          after.area.left - before.area.right >= space - 0.05,
          `${at}: «${before.text}» and «${after.text}» are ${after.area.left - before.area.right} px apart`,
        );
      }
    }
  }
  for (const words of ["listA ← head", "listA ← first", "listC ← result", "listA → null"]) {
    assert.ok(seen.has(words), `the runs show «${words}»`);
  }
});

test("a link to the next column runs a few pixels before its arrowhead, which stands clear of the box it leaves", () => {
  const runs = [
    ...ownWeave,
    ...ownTurnabout,
    ...momentsOf("weave", [[-2147483648, 7], [2147483647]]),
    ...momentsOf("weave", [[10, 30, 20], []], { predicting: true }),
  ];
  let links = 0;
  for (const { at, plan } of runs) {
    for (const arrow of plan.arrows.filter((drawn) => drawn.role === "link" && drawn.along.y === 0)) {
      const [x, y] = startOf(arrow.path);
      const from = plan.nodes.find(
        ({ linkCell }) => x > linkCell.left && x < linkCell.right && y > linkCell.top && y < linkCell.bottom,
      );
      assert.ok(from, `${at}: the link ${arrow.path} leaves a link cell`);
      const box = boxOf(from);
      links += 1;
      assert.ok(!overlap(arrow.headArea, box), `${at}: the arrowhead of ${arrow.path} lies on ${from.value.text}`);
      assert.ok(
        arrow.headArea.left - box.right >= 3,
        `${at}: the link of ${from.value.text} runs ${arrow.headArea.left - box.right} px before its arrowhead`,
      );
    }
  }
  assert.ok(links > 0, "the runs link nodes side by side");
});

test("a variable at null past the widest values there are stands, with its null, inside the picture", () => {
  const moments = momentsOf("weave", [[-2147483648, -2147483647, -2147483646], []]);
  const nulls = moments.filter(({ plan }) => plan.labels.some((label) => label.role === "null"));
  assert.ok(
    nulls.some(({ code }) => /^weave::mergeLists/.test(code)),
    "the merge moves a variable to null past list A's end",
  );
  for (const { at, plan } of [
    ...moments,
    ...momentsOf("weave", [[-2147483648, -2147483647, -2147483646], []], { predicting: true }),
  ]) {
    for (const word of wordsOf(plan)) {
      assert.ok(
        word.area.left >= 0 && word.area.right <= plan.width,
        `${at}: «${word.text}» from ${word.area.left} to ${word.area.right}, in a picture ${plan.width} wide`,
      );
    }
  }
});

// Moments where two variables of the reversal would stand 2 or 3 px apart on one line: the one
// named second goes under the first.
const apart = [
  {
    lists: [[100, 200, 300]],
    words: /: following now points at 200\.$/,
    names: ["current", "following"],
  },
  {
    lists: [[10, 200]],
    words: /: current now points at 200\.$/,
    names: ["previous", "current"],
  },
  {
    lists: [[1, 2, 3, 4]],
    words: /: previous now points at 1\.$/,
    names: ["header", "previous"],
  },
];

test("two variables' names never stand on one line a few pixels apart", () => {
  for (const { lists, words, names } of apart) {
    const moments = momentsOf("turnabout", lists);
    const { moment } = momentIn(moments, /reverseList/, words);
    const [first, second] = names.map((name) =>
      moment.plan.labels.find((label) => label.role === "name" && label.text === name),
    );
    assert.ok(first.y < second.y, `${moment.at}: ${second.text} goes under ${first.text}`);
    for (const { at, plan } of moments) {
      const drawn = plan.labels.filter((label) => label.role === "name");
      for (const [i, one] of drawn.entries()) {
        for (const other of drawn.slice(i + 1).filter((label) => Math.abs(label.y - one.y) < 0.05)) {
          const gap = Math.max(other.area.left - one.area.right, one.area.left - other.area.right);
          assert.ok(gap >= 4, `${at}: ${one.text} and ${other.text} stand ${gap} px apart on one line`);
        }
      }
    }
  }
});

// The lines of the key in a saved picture, as its SVG writes them: its words under the picture.
const savedKeyLines = (saved, plan) =>
  elementsOf(saved).filter(
    ({ tag, a }) => tag === "text" && a.class === "ink" && Number(a.y) > plan.height && Number(a["font-size"]) === 11,
  );

test("the saved picture's key breaks a line only where the next word would not fit: a line exactly as wide as its room stays one line", () => {
  let exact = 0;
  for (const lists of [[[111, 222, 333, 444]], [[1, 2, 3]], [[-2147483648, 5, 2147483647]]]) {
    for (const { at, plan, saved } of momentsOf("turnabout", lists).filter(({ w }) => w === 0)) {
      const lines = savedKeyLines(saved, plan);
      const [first] = plan.keyLabels;
      const glyph = (first.area.right - first.area.left) / [...first.text].length;
      const widthOf = (text) => [...text].length * glyph;
      for (const { meaning, swatch } of plan.key) {
        // The lines of this entry: as many as it takes to say its meaning.
        const own = [];
        while (own.map(({ text }) => text).join(" ") !== meaning) {
          assert.ok(lines.length > 0, `${at}: the key says «${meaning}»`);
          own.push(lines.shift());
        }
        for (const [i, { text, a }] of own.entries()) {
          const room = plan.width - swatch.x - Number(a.x);
          assert.ok(widthOf(text) <= room, `${at}: «${text}» is wider than its room, ${room} px`);
          exact += widthOf(text) === room ? 1 : 0;
          const longer = i + 1 < own.length ? `${text} ${own[i + 1].text.split(" ")[0]}` : null;
          assert.ok(longer === null || widthOf(longer) > room, `${at}: «${longer}» fits in ${room} px, but is broken`);
        }
      }
    }
  }
  // turnabout's reversal of 111 222 333 444 is as wide as puts one exactly.
  assert.ok(exact > 0, "a line of the key is exactly as wide as its room: the values no longer give one");
});

// How the picture's words name a node: the header by its caption, any other by its value; the
// first node of turnabout's list is its header, which the words call so once a list reaches it,
// even freed.
function nodeNamed(plan, node) {
  const { caption } = nodesTold(plan).find(({ address }) => address === String(node.node));
  if (caption === "header") {
    return "header";
  }
  return node.column === 0 && node.value.text === "0" ? "(?:0|header)" : node.value.text.replace("?", "\\?");
}

test("the picture's name, for people who cannot see it, says each running function's variables, not only what the write did", () => {
  for (const { at, words, stack, picture, saved, plan } of [
    ...momentsOf("turnabout", [[1, 2, 3]]),
    ...momentsOf("weave", [[1, 3], [2]]),
  ]) {
    const told = [];
    for (const label of plan.labels.filter(({ role }) => role === "name")) {
      const node = plan.nodes.find(
        (each) =>
          boxOf(each).left <= label.x &&
          label.x <= boxOf(each).right &&
          rowAt(plan, each.valueCell.top) === rowAt(plan, label.y),
      );
      const onNull = plan.labels.some(
        ({ role, x, y }) => role === "null" && Math.abs(x - label.x) < 0.5 && rowAt(plan, y) === rowAt(plan, label.y),
      );
      assert.ok(onNull || node, `${at}: ${label.text} stands under a node or its null`);
      told.push(`${label.text} → ${onNull ? "null" : nodeNamed(plan, node)}`);
    }
    for (const heads of plan.labels.filter(({ role }) => role === "heads")) {
      const root = plan.labels.find(({ role, y }) => role === "root" && Math.abs(y - heads.y) < 0.5);
      told.push(
        ...heads.text
          .replace(/^← /, "")
          .split(", ")
          .map((name) => `${name} → ${root.text}`),
      );
    }
    for (const footer of plan.labels.filter(({ role }) => role === "footer")) {
      told.push(...footer.text.replace(/^\w+: /, "").split(", "));
    }
    assert.ok(told.length > 0 || stack === "", `${at}: variables shown`);
    for (const svg of [picture, saved]) {
      const [root] = elementsOf(svg);
      const title = elementsOf(svg).find(({ tag }) => tag === "title").text;
      assert.equal(title, root.a["aria-label"], `${at}: the title is the name`);
      const name = root.a["aria-label"];
      assert.ok(name.startsWith(`${words} `), `${at}: the name begins with the write's words`);
      for (const fn of stack === "" ? [] : stack.split(" › ")) {
        assert.ok(name.includes(`; ${fn}:`), `${at}: the name says ${fn}'s variables: ${name}`);
      }
      for (const variable of told) {
        assert.ok(new RegExp(`[:,] ${variable}(,|;|$)`).test(name), `${at}: the name says «${variable}»: ${name}`);
      }
    }
  }
});

// A range-for's variable asked about, at the write that gives it a value: the verdict names the
// variable as what takes the value and the range as where it comes from.
const loops = [
  { lists: [[1, 2, 3]], value: "2" },
  { lists: [[-40, 7]], value: "-40" },
  { lists: [[1, 2, 3]], value: "3", code: "build-forgets-to-advance" },
];

test("a wrong answer about a range-for's variable is told which variable takes the next value, and of which range", () => {
  for (const { lists, value, code } of loops) {
    const { steps } = module.run("turnabout", lists, code);
    const build = steps.findIndex((step) => step.code.startsWith("Node* list"));
    const write = Array.from({ length: steps[build].writes }, (_, w) => w).find((w) =>
      module.moment(build, w).words.endsWith(`: value is now ${value}.`),
    );
    const where = `turnabout ${JSON.stringify(lists)}${code ? ` (${code})` : ""}: value is now ${value}`;
    assert.ok(write !== undefined, `${where}: the write`);
    const question = module.question(build, write);
    assert.equal(question.subject, "value", `${where}: asked about value`);
    const line = sourceLine(question.source).trim();
    assert.match(line, /^for \(const std::int32_t value : values\)/, `${where}: a range-for over values`);
    assert.equal(question.why, `\`${line}\` gives value the next value of \`values\`: ${value}.`, where);
    assert.equal(question.right, `Right: value is now ${value}.`, where);
  }
});
