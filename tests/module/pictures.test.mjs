// What each picture shows, and where: at every moment of the programs' own runs and of the edge
// cases, every mark has its line in the key, no arrowhead lands on a word or on another arrowhead,
// every word stands inside the picture, each variable stands in the row of its own list, and what
// the write changed is marked as set by this write and named as the part to follow. Where things
// stand is read from the picture's plan; that the SVG and the key are the plan written, and what
// only the writer decides (fills, dashes, classes, colours), from the SVG and the key themselves.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openModule, ownValues, runProgram } from "./module.mjs";
import {
  areaOfPoints,
  boxOf,
  elementsOf,
  inside,
  keyEntries,
  looksOf,
  nodesTold,
  overlap,
  pictureArea,
  rowAt,
  samplesOf,
  startOf,
  swatchesIn,
  wordsOf,
} from "./picture.mjs";

const module = await openModule();
const defaults = ownValues(module);

const runs = [
  ["weave", [defaults[0], defaults[1]], "its own values"],
  ["turnabout", [defaults[2]], "its own values"],
  ["weave", [[-5, -3], []], "a negative first node, list B empty"],
  ["weave", [[-5, 0, 9], []], "a node put in front of the head, whose pointer then reaches over it"],
  ["weave", [[], [-2, 4]], "list A empty"],
  ["weave", [[5, 5], [5]], "ties"],
  ["turnabout", [[]], "the header alone"],
  ["turnabout", [[7]], "one element"],
];

// Every step of every run, and every moment of them: its program, its step and the write.
const ranSteps = runs.flatMap(([program, lists, name]) =>
  runProgram(module, program, lists).map((step, s) => ({ where: `${program} (${name}) step ${s + 1}`, step })),
);
const moments = ranSteps.flatMap(({ where, step }) =>
  step.writes.map((write, w) => ({ where: `${where} write ${w + 1}: ${write.words}`, step, write })),
);

// The programs' own values, which the mistakes run on too.
const own = { weave: [defaults[0], defaults[1]], turnabout: [defaults[2]] };

// What this write set, and what an earlier write of the step set: arrows (a variable's too) and the
// slashes of null links.
const setBy = (plan, by) => [
  ...plan.arrows.filter((arrow) => arrow.setBy === by),
  ...plan.strokes.filter((stroke) => stroke.setBy === by),
];
const setEarlier = (plan) => setBy(plan, "earlier").some((drawn) => drawn.role !== "variable");

// What is wrong with the keys of a step's pictures, one key for the step: a mark a picture shows
// with no line in its key, or a line for what none of the step's pictures shows.
function keyProblems(plans, where) {
  const problems = [];
  const shown = { unwritten: false, earlier: false };
  const lines = plans.map((plan, w) => {
    const key = plan.key.map(({ meaning }) => meaning);
    const has = (lead) => key.some((line) => line.startsWith(lead));
    const words = wordsOf(plan);
    const expect = (holds, problem) =>
      holds || problems.push(`${where} write ${w + 1}: ${problem} in ${key.join(" | ")}`);
    for (const caption of new Set(words.filter((word) => word.role === "caption").map((word) => word.text))) {
      expect(has(`${caption}: `), `the mark ${caption} has no line`);
    }
    shown.unwritten ||= words.some((word) => word.text === "?");
    shown.earlier ||= setBy(plan, "earlier").length > 0 || plan.labels.some((label) => label.setBy === "earlier");
    expect(has("?: ") || !words.some((word) => word.text === "?"), "a ? with no line");
    expect(has("set earlier in this step") || !setEarlier(plan), "a link set earlier with no line");
    if (words.some((word) => word.role === "name")) {
      expect(has("a variable of the list code"), "variables with no line");
    }
    if (words.some((word) => word.role === "heads")) {
      expect(has("list ← name: "), "a head's name beside its list with no line");
    }
    expect(has("set by this write"), "no line for what this write set");
    return { has, w };
  });
  for (const { has, w } of lines) {
    if (has("?: ") && !shown.unwritten) {
      problems.push(`${where} write ${w + 1}: a line for ?, where no picture of the step shows one`);
    }
    if (has("set earlier in this step") && !shown.earlier) {
      problems.push(`${where} write ${w + 1}: a line for what was set earlier, where no picture of the step shows it`);
    }
  }
  return problems;
}

test("every mark a picture shows has its line in the key beside it, and the key no line for a mark none of the step's pictures shows", () => {
  for (const { where, step } of ranSteps) {
    assert.deepEqual(
      keyProblems(
        step.writes.map(({ plan }) => plan),
        where,
      ),
      [],
    );
  }
  // And with each mistake, on the programs' own values, to the end of each step or its 300th write.
  for (const code of module.facts.codes) {
    for (const program of code.programs) {
      const { steps } = module.run(program, own[program], code.id);
      steps.forEach(({ writes }, s) => {
        const plans = Array.from({ length: Math.min(writes, 300) }, (_, w) => module.plan(s, w));
        assert.deepEqual(keyProblems(plans, `${program} with ${code.id}, step ${s + 1}`).slice(0, 3), []);
      });
    }
  }
});

// Each link a node's cell holds, as a dot, leaves it as an arrow: a fold's, for the nodes it
// stands for, too.
test("every link drawn as a dot in a node's cell leaves it as an arrow, as written and with each mistake, folded rows too", () => {
  for (const code of module.facts.codes) {
    for (const program of code.programs) {
      const { steps } = module.run(program, own[program], code.id);
      steps.forEach(({ writes }, s) => {
        const shown = new Set([...Array(Math.min(writes, 300)).keys(), Math.max(0, writes - 1)]);
        for (const w of shown) {
          const plan = module.plan(s, w);
          // From the dot, or from the cell's edge below it where the link comes back to its own node.
          const starts = plan.arrows
            .filter(({ role }) => role === "link")
            .map(({ path }) => /^M([\d.]+) ([\d.]+)/.exec(path).slice(1).map(Number));
          const loose = plan.dots.filter(
            ({ x, y }) => !starts.some(([fromX, fromY]) => fromX === x && Math.abs(fromY - y) <= 12),
          );
          assert.deepEqual(loose, [], `${program} with ${code.id}, step ${s + 1} write ${w + 1}: dots with no arrow`);
        }
      });
    }
  }
});

test("no arrowhead lands on a word or on another arrowhead, no word on another, and every word stands inside the picture", () => {
  for (const { where, write } of moments) {
    for (const withKey of [false, true]) {
      const words = wordsOf(write.plan, withKey);
      const tips = write.plan.arrows;
      const picture = pictureArea(write.plan, withKey);
      for (const word of words) {
        assert.ok(inside(word.area, picture, 0.5), `${where}: «${word.text}» reaches past the picture`);
        for (const tip of tips) {
          assert.ok(!overlap(tip.headArea, word.area, 0.5), `${where}: an arrowhead lands on «${word.text}»`);
        }
      }
      tips.forEach((tip, i) =>
        tips.slice(i + 1).forEach((other) => {
          assert.ok(
            !overlap(tip.headArea, other.headArea, 0.5),
            `${where}: two arrowheads meet at ${tip.tip.x},${tip.tip.y}`,
          );
        }),
      );
      words.forEach((word, i) =>
        words.slice(i + 1).forEach((other) => {
          assert.ok(!overlap(word.area, other.area, 0.5), `${where}: «${word.text}» and «${other.text}» overlap`);
        }),
      );
    }
  }
});

// Whether a number the SVG writes is the plan's: both give it to a tenth of a pixel, and a box's
// far edge, written as its width or height, to within three halves of a tenth.
const near = (written, planned, by = 0.05) => Math.abs(Number(written) - planned) <= by + 1e-9;
const sameArea = ({ a }, area) =>
  near(a.x, area.left) &&
  near(a.y, area.top) &&
  near(Number(a.x) + Number(a.width), area.right, 0.15) &&
  near(Number(a.y) + Number(a.height), area.bottom, 0.15);
const samePoints = (d, points) => {
  // A closed path's last point is its first again.
  const written = samplesOf(d, 1).slice(0, d.endsWith("Z") ? -1 : undefined);
  return written.length === points.length && written.every(([x, y], i) => near(x, points[i].x) && near(y, points[i].y));
};

// The class each role of a word is written with, which the page's style and its tests read.
const roleClass = { root: "root", heads: "heads", caption: "caption", value: "value", name: "name" };

// Everything of the plan in the SVG, each taken once: what is left is the paper, the title, the style
// and, in a picture saved with its key, the key's swatches.
function leftOver(plan, svg, withKey, where) {
  const [root, ...elements] = elementsOf(svg);
  assert.deepEqual(
    [root.tag, Number(root.a.width), Number(root.a.height)],
    ["svg", plan.width, withKey ? plan.heightWithKey : plan.height],
    `${where}: the picture's size`,
  );
  const focus = root.a["data-focus"]?.split(" ");
  assert.equal(focus === undefined, plan.focus === null, `${where}: a part to follow where the plan has one`);
  if (focus) {
    const { left, top, right, bottom } = plan.focus;
    assert.ok(
      [left, top, right, bottom].every((edge, i) => near(focus[i], edge)),
      `${where}: the part to follow`,
    );
  }
  const unplanned = new Set(elements.filter((e) => e.tag !== "title" && e.tag !== "style" && !e.classes.has("paper")));
  const take = (what, matches) => {
    const found = [...unplanned].find(matches);
    assert.ok(found, `${where}: ${what} is not written where the plan puts it`);
    unplanned.delete(found);
    return found;
  };
  // Each node's group is named by its address in the page, and by its place in the order drawn in a
  // picture that stands alone, which carries no address.
  const nameOf = (node) => String(withKey ? plan.nodes.indexOf(node) + 1 : node.node);
  const words = [
    ...plan.nodes.map((node) => [node.value, nameOf(node)]),
    ...plan.labels.map((label) => [label, null]),
    ...(withKey ? plan.keyLabels.map((label) => [label, null]) : []),
  ];
  for (const [word, node] of words) {
    const text = take(
      `«${word.text}»`,
      (e) =>
        e.tag === "text" &&
        e.node === node &&
        e.text === word.text &&
        Number(e.a["font-size"]) === word.size &&
        (e.a["text-anchor"] === "middle") === word.centred &&
        near(e.a.x, word.x) &&
        near(e.a.y, word.y),
    );
    assert.equal(text.classes.has("now"), word.setBy === "this", `${where}: «${word.text}» marked as the plan sets it`);
    if (roleClass[word.role]) {
      assert.ok(text.classes.has(roleClass[word.role]), `${where}: «${word.text}» is written as a ${word.role}`);
    }
  }
  for (const node of plan.nodes) {
    for (const [cell, area] of [
      ["value", node.valueCell],
      ["link", node.linkCell],
    ]) {
      take(
        `the ${cell} cell of ${node.value.text}`,
        (e) => e.tag === "rect" && e.node === nameOf(node) && sameArea(e, area),
      );
    }
  }
  for (const band of plan.bands) {
    take("a band", (e) => e.tag === "rect" && e.classes.has("band") && sameArea(e, band));
  }
  for (const dot of plan.dots) {
    take("a dot", (e) => e.tag === "circle" && near(e.a.cx, dot.x) && near(e.a.cy, dot.y));
  }
  const marked = (e, drawn) =>
    e.classes.has("now") === (drawn.setBy === "this") &&
    e.classes.has("set") === (drawn.role !== "variable" && drawn.setBy !== "") &&
    e.classes.has("var") === (drawn.role === "variable");
  for (const stroke of plan.strokes) {
    take(
      `the slash ${stroke.path}`,
      (e) => e.tag === "path" && e.classes.has("slash") && e.a.d === stroke.path && marked(e, stroke),
    );
  }
  for (const arrow of plan.arrows) {
    take(
      `the arrow ${arrow.path}`,
      (e) => e.tag === "path" && e.classes.has("line") && e.a.d === arrow.path && marked(e, arrow),
    );
    take(
      `the head of ${arrow.path}`,
      (e) => e.tag === "path" && e.classes.has("tip") && samePoints(e.a.d, arrow.head) && marked(e, arrow),
    );
  }
  for (const { path } of setBy(plan, "this").filter((drawn) => drawn.role !== "variable")) {
    take(`the trail of ${path}`, (e) => e.tag === "path" && e.classes.has("trail") && e.a.d === path);
  }
  return [...unplanned];
}

// The area a written element takes at most: a box's, a path's through the ends of its commands, or
// a word's, each glyph of it no wider than an em, from an em above its baseline to a quarter below.
function reachOf({ tag, a, text }) {
  if (tag === "rect") {
    return {
      left: Number(a.x),
      top: Number(a.y),
      right: Number(a.x) + Number(a.width),
      bottom: Number(a.y) + Number(a.height),
    };
  }
  if (tag === "path") {
    return areaOfPoints(samplesOf(a.d, 1));
  }
  const size = Number(a["font-size"]);
  const width = [...text].length * size;
  const x = a["text-anchor"] === "middle" ? Number(a.x) - width / 2 : Number(a.x);
  return { left: x, top: Number(a.y) - size, right: x + width, bottom: Number(a.y) + size / 4 };
}

test("each picture is its plan written, and its key the plan's: every box, word, arrow and band where the plan puts it and marked as it marks them, and besides, only a swatch in each line of the key, left of its words", () => {
  for (const { where, write } of moments) {
    const { plan } = write;
    assert.deepEqual(
      keyEntries(write.key),
      plan.key.map(({ meaning }) => meaning),
      `${where}: the key beside the picture`,
    );
    assert.deepEqual(leftOver(plan, write.shown, false, where), [], `${where}: the picture as the page shows it`);
    // Each line of the key, from its swatch's top to the next line's: left of its words.
    const lines = plan.key.map(({ meaning, swatch }, i) => {
      const bottom = plan.key[i + 1]?.swatch.y ?? plan.heightWithKey;
      const words = plan.keyLabels.filter(({ y }) => y >= swatch.y && y < bottom);
      assert.ok(words.length > 0, `${where}: the key's line «${meaning}» has its words`);
      return { meaning, left: 0, top: swatch.y, right: Math.min(...words.map(({ area }) => area.left)), bottom };
    });
    const shown = new Set();
    const words = wordsOf(plan, true);
    for (const swatch of leftOver(plan, write.picture, true, where)) {
      const what = `${where}: ${swatch.tag} ${JSON.stringify(swatch.a)}`;
      assert.ok(swatch.tag !== "circle" && swatch.node === null, `${what}, which the plan does not have`);
      const reach = reachOf(swatch);
      // A word's line is told by its baseline; anything else lies wholly in its line.
      const [top, bottom] =
        swatch.tag === "text" ? [Number(swatch.a.y), Number(swatch.a.y)] : [reach.top, reach.bottom];
      const line = lines.find(
        (l) => reach.left >= l.left && reach.right <= l.right && top >= l.top && bottom <= l.bottom,
      );
      assert.ok(line, `${what} is in no line of the key, left of its words`);
      shown.add(line.meaning);
      assert.ok(inside(reach, pictureArea(plan, true), 0.5), `${what} reaches past the picture`);
      for (const other of [...words.map(({ area }) => area), ...plan.arrows.map(({ headArea }) => headArea)]) {
        assert.ok(!overlap(reach, other, 0.5), `${what} lies on what the plan placed`);
      }
    }
    assert.deepEqual(
      lines.filter(({ meaning }) => !shown.has(meaning)).map(({ meaning }) => meaning),
      [],
      `${where}: lines of the key without their swatch`,
    );
  }
});

test("every write marks what it set, and names it, with the variables at its ends, as the part of the picture to follow", () => {
  for (const { where, write } of moments) {
    const { plan } = write;
    const { focus } = plan;
    assert.ok(focus, `${where}: no part to follow`);
    const trails = setBy(plan, "this")
      .filter((drawn) => drawn.role !== "variable")
      .map((drawn) =>
        areaOfPoints(drawn.tip ? [startOf(drawn.path), [drawn.tip.x, drawn.tip.y]] : samplesOf(drawn.path, 1)),
      );
    const marked = [...plan.bands, ...trails];
    assert.ok(marked.length > 0, `${where}: nothing marked as set by this write`);
    // Each word this write set lies wholly on its band.
    for (const word of wordsOf(plan).filter((w) => w.setBy === "this")) {
      assert.ok(
        plan.bands.some((band) => inside(word.area, band, 1)),
        `${where}: «${word.text}» reaches past its band`,
      );
    }
    // A variable this write moved: its name, and the arrow of the names it stands among, are this write's.
    for (const name of plan.labels.filter((w) => w.role === "name" && w.setBy === "this")) {
      assert.ok(
        plan.arrows.some(
          (arrow) => arrow.role === "variable" && arrow.setBy === "this" && Math.abs(arrow.tip.x - name.x) < 1,
        ),
        `${where}: ${name.text} moved, and its arrow is not marked`,
      );
    }
    for (const area of marked) {
      assert.ok(inside(area, focus, 0.5), `${where}: what it set lies outside the part to follow`);
    }
  }
});

const byValue = (plan, value) => plan.nodes.find((node) => node.value.text === value);
const point = ([x, y]) => ({ left: x, right: x, top: y, bottom: y });

// The writes of a run whose words match, each with what its picture must show.
const marks = [
  {
    name: "a link turned back in the reversal: its arrow, from 2's cell onto 1, is this write's",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    step: 2,
    words: /the link of 2 now points at 1\.$/,
    expect(plan) {
      const [one, two] = ["1", "2"].map((value) => byValue(plan, value));
      const now = setBy(plan, "this");
      assert.equal(now.length, 1, "one arrow is this write's");
      assert.ok(inside(point(startOf(now[0].path)), two.linkCell, 0.5), "it leaves 2's link cell");
      const tip = plan.arrows.find((arrow) => arrow.setBy === "this");
      assert.ok(
        overlap(tip.headArea, boxOf(one), -0.5) || Math.abs(tip.tip.y - boxOf(one).bottom) < 1,
        "it lands on 1",
      );
      assert.ok(setEarlier(plan), "the link of 1, set earlier, is marked so");
    },
  },
  {
    name: "a link to null: the slash in 1's cell is this write's",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    step: 2,
    words: /the link of 1 now points at null\.$/,
    expect(plan) {
      const one = byValue(plan, "1");
      const slash = plan.strokes.find((stroke) => stroke.setBy === "this");
      assert.ok(slash, "a slash is this write's");
      assert.ok(
        samplesOf(slash.path, 1).every((end) => inside(point(end), one.linkCell)),
        "in 1's link cell",
      );
    },
  },
  {
    name: "a variable moved: previous, under 1, is this write's, and current is not",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    step: 2,
    words: /previous now points at 1\.$/,
    expect(plan) {
      const one = boxOf(byValue(plan, "1"));
      const names = plan.labels.filter((label) => label.role === "name");
      const previous = names.find((label) => label.text === "previous");
      assert.equal(previous.setBy, "this");
      assert.ok(one.left <= previous.x && previous.x <= one.right, "under 1");
      assert.notEqual(names.find((label) => label.text === "current").setBy, "this");
    },
  },
  {
    name: "a new node's value: the band is on its value cell",
    program: "weave",
    lists: [[12, 36, 89], []],
    step: 5,
    words: /the new node's value is now 89\.$/,
    expect(plan) {
      const node = byValue(plan, "89");
      assert.equal(node.value.setBy, "this");
      assert.ok(plan.bands.some((band) => inside(node.valueCell, band)));
    },
  },
  {
    name: "a head pointer: listA's arrow onto -1 is this write's",
    program: "weave",
    lists: [[-1], []],
    step: 3,
    words: /listA now points at -1\.$/,
    expect(plan) {
      const node = boxOf(byValue(plan, "-1"));
      const tip = plan.arrows.find((arrow) => arrow.setBy === "this");
      assert.ok(tip && Math.abs(tip.tip.x - node.left) < 1, "the arrow ends at -1's box");
      assert.equal(rowAt(plan, tip.tip.y), "listA");
    },
  },
];

for (const { name, program, lists, step, words, expect } of marks) {
  test(`${program}: ${name}`, () => {
    const write = runProgram(module, program, lists)[step].writes.find((w) => words.test(w.words));
    assert.ok(write, `no write ${words}`);
    expect(write.plan);
  });
}

// A variable that holds null stands past the end of its own list's row: where it last held a
// node, or, for one that never held any, the list whose link it read the null from.
const nulls = [
  {
    program: "weave",
    lists: [[-5, -3], []],
    code: /^weave::mergeLists/,
    words: /b now points at null/,
    name: "b",
    row: "listB",
  },
  {
    program: "weave",
    lists: [[], [-2]],
    code: /^weave::mergeLists/,
    words: /a now points at null/,
    name: "a",
    row: "listA",
  },
  {
    program: "weave",
    lists: [[1], [2]],
    code: /^weave::mergeLists/,
    words: /a now points at null/,
    name: "a",
    row: "listA",
  },
  {
    program: "weave",
    lists: [[1], [2]],
    code: /^weave::printList\(&listA\)/,
    words: /node now points at null/,
    name: "node",
    row: "listA",
  },
  {
    program: "weave",
    lists: [[1], [2]],
    code: /^weave::printList\(&listA\)/,
    words: /node now points at null/,
    name: "node",
    row: "listB",
    last: true,
  },
  {
    program: "turnabout",
    lists: [[3, 4]],
    code: /^list = turnabout::reverseList/,
    words: /current now points at null/,
    name: "current",
    row: "list",
  },
];

test("a variable that holds null stands in the row of the list it belongs to", () => {
  for (const { program, lists, code, words, name, row, last } of nulls) {
    const step = runProgram(module, program, lists).find((s) => code.test(s.code));
    const found = step.writes.filter((w) => words.test(w.words));
    const { plan, words: said } = last ? found.at(-1) : found[0];
    const label = plan.labels.find((l) => l.role === "name" && l.text === name);
    assert.ok(label, `${program} ${lists}: ${name} is drawn`);
    assert.equal(rowAt(plan, label.y), row, `${program} ${lists}: ${said}`);
    const nullLabel = wordsOf(plan).filter((w) => w.text === "null" && Math.abs(w.x - label.x) < 1);
    assert.equal(nullLabel.length, 1, "a null over its name");
    assert.equal(rowAt(plan, nullLabel[0].y), row);
  }
});

// Which node carries which mark, each read from the picture: [program, lists, the step's code, the
// write (its words), and each node as "row value caption", in the order drawn].
const carried = [
  [
    "weave",
    [[5], [5]],
    /^weave::mergeLists/,
    /node now points at null\.$/,
    ["listA 0 skipped", "listA 5 ", "listB 0 skipped", "listB 5 ", "listC 0 own", "listC 5 from A", "listC 5 from B"],
  ],
  [
    "weave",
    [[12, 36, 89], []],
    /^weave::insertNode\(&listA, 89\)/,
    /the link of 36 now points at 89\.$/,
    ["listA 0 passed", "listA 12 passed", "listA 36 ", "listA 89 new", "listB 0 ", "listC 0 "],
  ],
  [
    "weave",
    [[12, 36, 89], []],
    /^weave::insertNode\(&listA, 89\)/,
    /node now points at a new node, not yet written\.$/,
    ["listA 0 ", "listA 12 ", "listA 36 ", "? new", "listB 0 ", "listC 0 "],
  ],
  ["turnabout", [[1, 2]], /^turnabout::freeList/, /next now points at 1\.$/, ["list 0 freed", "list 2 ", "list 1 "]],
  [
    "turnabout",
    [[1, 2]],
    /^turnabout::freeList/,
    /first now points at null\.$/,
    ["list 0 freed", "list 2 freed", "list 1 freed"],
  ],
  [
    "turnabout",
    [[1, 2]],
    /^turnabout::printList/,
    /node now points at null\.$/,
    ["list 0 header", "list 1 ", "list 2 "],
  ],
];

test("each mark is on the node the run gave it", () => {
  for (const [program, lists, code, words, nodes] of carried) {
    const step = runProgram(module, program, lists).find((s) => code.test(s.code));
    const write = step.writes.findLast((w) => words.test(w.words));
    assert.ok(write, `${program} ${code}: no write ${words}`);
    const told = nodesTold(write.plan).map((n) =>
      n.value === "?" ? `? ${n.caption}` : `${n.row} ${n.value} ${n.caption}`,
    );
    assert.deepEqual(told, nodes, `${program} ${JSON.stringify(lists)}: ${write.words}`);
  }
});

test("a node's fill and border are those of its mark in the key, each mark's its own, and a plain node's are plain", () => {
  for (const { where, write } of moments) {
    const swatches = swatchesIn(write.key);
    const looks = [...swatches.values()].map(({ fill, dashes }) => `${fill} ${dashes}`);
    assert.equal(
      new Set(looks).size,
      looks.length,
      `${where}: two marks look the same in ${[...swatches.keys()].join(", ")}`,
    );
    const drawn = looksOf(write.shown);
    for (const node of nodesTold(write.plan)) {
      const swatch = node.caption === "" ? { fill: "#ffffff", dashes: "", mark: "m0" } : swatches.get(node.caption);
      assert.ok(swatch, `${where}: the mark ${node.caption} has no swatch`);
      const { fill, dashes, mark } = drawn.get(node.address);
      assert.deepEqual({ fill, dashes, mark }, swatch, `${where}: ${node.row} ${node.value} ${node.caption}`);
    }
  }
});

// The colours of the marks, in the light scheme: a link set in this step is red, a variable purple,
// and the link this write sets amber; each must also carry its class, which the dark scheme and
// forced colours draw by.
const classOfColour = { "#cf222e": "set", "#8250df": "var", "#9a6700": "now" };

test("every red arrow carries the class of a link set in the step, every purple one a variable's, and every amber one this write's", () => {
  for (const { where, write } of moments) {
    for (const tag of write.shown.matchAll(/<(path|text) ([^>]*)>/g)) {
      const colour = /(?:stroke|fill)="(#cf222e|#8250df|#9a6700)"/.exec(tag[2])?.[1];
      const classes = /class="([^"]*)"/.exec(tag[2])?.[1].split(" ") ?? [];
      if (colour) {
        assert.ok(classes.includes(classOfColour[colour]), `${where}: ${tag[0]} is ${colour} without its class`);
      }
      // This write's link is drawn as this write's, though it is a link set in the step too; this
      // write's variable keeps a variable's colour.
      const drawnAs = classes.includes("set") && classes.includes("now") ? ["now"] : classes.filter((c) => c !== "now");
      for (const [shade, name] of Object.entries(classOfColour)) {
        if (drawnAs.includes(name) && !classes.includes("trail")) {
          assert.ok(tag[2].includes(`"${shade}"`), `${where}: ${tag[0]} has the class ${name} but not its colour`);
        }
      }
    }
  }
});

test("the pictures of a step keep one size, so that the page and its key do not jump from write to write; a predicting learner's, and those shown while a question waits, one height", () => {
  const size = (plan) => JSON.stringify([plan.width, plan.height, plan.heightWithKey]);
  for (const [program, lists, name] of runs) {
    for (const [s, step] of runProgram(module, program, lists).entries()) {
      const sizes = new Set(step.writes.map(({ plan }) => size(plan)));
      assert.equal(sizes.size, 1, `${program} (${name}) step ${s + 1}: ${[...sizes].join(" ")}`);
      const predicting = new Set(
        step.writes.flatMap((_, w) => [
          module.plan(s, w, true).height,
          ...(module.question(s, w) === null ? [] : [module.plan(s, w, "asked").height]),
        ]),
      );
      assert.equal(predicting.size, 1, `${program} (${name}) step ${s + 1}, predicting: ${[...predicting].join(" ")}`);
    }
  }
});

test("the part to follow lies in the picture and holds the whole node this write's arrow lands on", () => {
  for (const { where, write } of moments) {
    const { plan } = write;
    assert.ok(inside(plan.focus, pictureArea(plan)), `${where}: the part to follow reaches past the picture`);
    for (const arrow of plan.arrows.filter((a) => a.setBy === "this" && a.role !== "variable")) {
      const { x, y } = arrow.tip;
      const target = plan.nodes.find((node) => inside(point([x, y]), boxOf(node), 1));
      if (target) {
        assert.ok(
          inside(boxOf(target), plan.focus, 0.5),
          `${where}: the node ${target.value.text} it lands on is outside the part to follow`,
        );
      }
    }
  }
});

test("a freed node is drawn dotted, link cell and all; at a step's first write nothing is marked as set earlier", () => {
  for (const { where, step, write } of moments) {
    const drawn = looksOf(write.shown);
    for (const node of nodesTold(write.plan).filter(({ caption }) => caption === "freed")) {
      const { dashes, linkDashes } = drawn.get(node.address);
      assert.equal(linkDashes, dashes, `${where}: the link cell of freed ${node.value}`);
    }
    if (write === step.writes[0]) {
      assert.ok(!setEarlier(write.plan), `${where}: a link set before the step began is marked`);
      assert.ok(
        !wordsOf(write.plan).some((w) => w.setBy === "earlier"),
        `${where}: a root set before the step began is marked`,
      );
    }
  }
});

test("a freed node's link is gone with its memory: no arrow, dot or null slash leaves its link cell", () => {
  let freed = 0;
  for (const { where, write } of moments) {
    const { plan } = write;
    const at = (cell) => (point) => inside(areaOfPoints([point]), cell, 0.5);
    for (const node of plan.nodes.filter(({ released }) => released)) {
      freed += 1;
      const fromIt = at(node.linkCell);
      const drawn = [
        ...plan.arrows.filter(({ role }) => role !== "variable").map(({ path }) => startOf(path)),
        ...plan.strokes.map(({ path }) => startOf(path)),
        ...plan.dots.map(({ x, y }) => [x, y]),
      ];
      assert.ok(!drawn.some(fromIt), `${where}: the freed ${node.value.text} still draws its link`);
    }
  }
  assert.ok(freed > 0, "the runs free nodes");
});

test("no arrow of a link or a head pointer runs through a word", () => {
  for (const { where, write } of moments) {
    const words = wordsOf(write.plan);
    for (const arrow of write.plan.arrows.filter((a) => a.role !== "variable")) {
      for (const [x, y] of samplesOf(arrow.path)) {
        const crossed = words.find(
          ({ area }) => x > area.left + 1 && x < area.right - 1 && y > area.top + 1 && y < area.bottom - 1,
        );
        assert.ok(!crossed, `${where}: the arrow ${arrow.path} runs through «${crossed?.text}»`);
      }
    }
  }
});

test("a new node is drawn with ? for its value and its link until each is written, and its link then null or an arrow", () => {
  const build = runProgram(module, "turnabout", [[7]])[0].writes;
  for (const [write, drawn] of [
    [0, [["?", "unknown"]]],
    [1, [["0", "unknown"]]],
    [2, [["0", "null"]]],
    [
      7,
      [
        ["0", "null"],
        ["7", "unknown"],
      ],
    ],
    [
      9,
      [
        ["0", "points"],
        ["7", "null"],
      ],
    ],
  ]) {
    const { plan, words } = build[write];
    assert.deepEqual(
      plan.nodes.map((node) => [node.value.text, node.link]).sort(),
      drawn,
      `write ${write + 1}: ${words}`,
    );
    for (const node of plan.nodes.filter(({ link }) => link === "unknown")) {
      assert.ok(
        plan.labels.some(({ text, area }) => text === "?" && inside(area, node.linkCell)),
        `write ${write + 1}: ? in the link cell of ${node.value.text}`,
      );
    }
  }
});

test("a band lies only under what this write set: never under a word an earlier write of the step set", () => {
  let earlier = 0;
  for (const { where, write } of moments) {
    for (const label of write.plan.labels.filter(({ setBy }) => setBy === "earlier")) {
      earlier += 1;
      assert.ok(
        !write.plan.bands.some((band) => overlap(band, label.area)),
        `${where}: «${label.text}», set earlier, lies on a band`,
      );
    }
  }
  assert.ok(earlier > 0, "some word was set earlier in its step");
});

test("a variable's arrow rises into the middle of the value's cell of the node it holds", () => {
  let held = 0;
  for (const { where, write } of moments) {
    for (const arrow of write.plan.arrows.filter(({ role }) => role === "variable")) {
      const node = write.plan.nodes.find(
        ({ valueCell, linkCell }) =>
          Math.abs(arrow.tip.y - valueCell.bottom - 1) < 0.5 &&
          arrow.tip.x > valueCell.left &&
          arrow.tip.x < linkCell.right,
      );
      if (node === undefined) {
        continue; // a variable at null
      }
      held += 1;
      const { left, right } = node.valueCell;
      assert.ok(
        Math.abs(arrow.tip.x - (left + right) / 2) <= 0.5 && startOf(arrow.path)[0] === arrow.tip.x,
        `${where}: the arrow into ${node.value.text} at x ${arrow.tip.x}, its value's cell ${left} to ${right}`,
      );
    }
  }
  assert.ok(held > 100, `${held} arrows into nodes`);
});

test("a head pointer set, to a node or to null, is followed with its root's name", () => {
  let set = 0;
  for (const { where, write } of moments) {
    const { plan, words } = write;
    for (const root of plan.labels.filter(({ role }) => role === "root")) {
      if (
        !words.endsWith(`: ${root.text} now points at null.`) &&
        !new RegExp(`: ${root.text} now points at \\d`).test(words)
      ) {
        continue;
      }
      set += 1;
      assert.ok(inside(root.area, plan.focus), `${where}: ${root.text} in the part to follow`);
      const pointsAt = plan.labels.find(({ role, y }) => role === "root-null" && y === root.y);
      if (words.endsWith("now points at null.")) {
        assert.ok(pointsAt && inside(pointsAt.area, plan.focus), `${where}: its → null in the part to follow`);
      }
    }
  }
  assert.ok(set > 5, `${set} head pointers set`);
});
