// What each picture shows, and where: at every moment of the programs' own runs and of the edge
// cases, every mark has its line in the key, no arrowhead lands on a word or on another arrowhead,
// every word stands inside the picture, each variable stands in the row of its own list, and what
// the write changed is marked as set by this write and named as the part to follow.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openModule, ownValues, runProgram } from "./module.mjs";
import {
  bandsIn,
  focusOf,
  inside,
  keyEntries,
  linesIn,
  markedNodesIn,
  nodesIn,
  overlap,
  rowAt,
  samplesOf,
  sizeOf,
  swatchesIn,
  textsIn,
  tipsIn,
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

// Every moment of every run: its program, its step and the write.
const moments = runs.flatMap(([program, lists, name]) =>
  runProgram(module, program, lists).flatMap((step, s) =>
    step.writes.map((write, w) => ({
      where: `${program} (${name}) step ${s + 1} write ${w + 1}: ${write.words}`,
      step,
      write,
    })),
  ),
);

test("every mark a picture shows has its line in the key beside it", () => {
  for (const { where, write } of moments) {
    const key = keyEntries(write.key);
    const has = (lead) => key.some((line) => line.startsWith(lead));
    const texts = textsIn(write.shown);
    for (const caption of new Set(texts.filter((t) => t.classes.has("caption")).map((t) => t.text))) {
      assert.ok(has(`${caption}: `), `${where}: the mark ${caption} has no line in ${key.join(" | ")}`);
    }
    if (texts.some((t) => t.text === "?")) {
      assert.ok(has("?: "), `${where}: a ? with no line`);
    }
    if (texts.some((t) => t.classes.has("name"))) {
      assert.ok(has("a variable of the list code"), `${where}: variables with no line`);
    }
    if (texts.some((t) => t.classes.has("heads"))) {
      assert.ok(has("list ← name: "), `${where}: a head's name beside its list with no line`);
    }
    const lines = linesIn(write.shown);
    if (lines.some((l) => l.classes.has("set") && !l.classes.has("now"))) {
      assert.ok(has("set earlier in this step"), `${where}: a link set earlier with no line`);
    }
    assert.ok(has("set by this write"), `${where}: no line for what this write set`);
  }
});

test("no arrowhead lands on a word or on another arrowhead, no word on another, and every word stands inside the picture", () => {
  for (const { where, write } of moments) {
    for (const svg of [write.shown, write.picture]) {
      const texts = textsIn(svg);
      const tips = tipsIn(svg);
      const picture = sizeOf(svg);
      for (const text of texts) {
        assert.ok(inside(text.area, picture, 0.5), `${where}: «${text.text}» reaches past the picture`);
        for (const tip of tips) {
          assert.ok(!overlap(tip.area, text.area, 0.5), `${where}: an arrowhead lands on «${text.text}»`);
        }
      }
      tips.forEach((tip, i) =>
        tips.slice(i + 1).forEach((other) => {
          assert.ok(!overlap(tip.area, other.area, 0.5), `${where}: two arrowheads meet at ${tip.point}`);
        }),
      );
      texts.forEach((text, i) =>
        texts.slice(i + 1).forEach((other) => {
          assert.ok(!overlap(text.area, other.area, 0.5), `${where}: «${text.text}» and «${other.text}» overlap`);
        }),
      );
    }
  }
});

test("every write marks what it set, and names it, with the variables at its ends, as the part of the picture to follow", () => {
  for (const { where, write } of moments) {
    const focus = focusOf(write.shown);
    assert.ok(focus, `${where}: no part to follow`);
    const marked = [
      ...bandsIn(write.shown),
      ...linesIn(write.shown)
        .filter((l) => l.classes.has("trail"))
        .map((l) => ({
          left: Math.min(...l.points.map(([x]) => x)),
          right: Math.max(...l.points.map(([x]) => x)),
          top: Math.min(...l.points.map(([, y]) => y)),
          bottom: Math.max(...l.points.map(([, y]) => y)),
        })),
    ];
    assert.ok(marked.length > 0, `${where}: nothing marked as set by this write`);
    // Each word this write set lies wholly on its band.
    for (const word of textsIn(write.shown).filter((t) => t.classes.has("now"))) {
      assert.ok(
        bandsIn(write.shown).some((band) => inside(word.area, band, 1)),
        `${where}: «${word.text}» reaches past its band`,
      );
    }
    // A variable this write moved: its name, and the arrow of the names it stands among, are this write's.
    for (const name of textsIn(write.shown).filter((t) => t.classes.has("name") && t.classes.has("now"))) {
      assert.ok(
        tipsIn(write.shown).some(
          (tip) => tip.classes.has("var") && tip.classes.has("now") && Math.abs(tip.point[0] - name.x) < 1,
        ),
        `${where}: ${name.text} moved, and its arrow is not marked`,
      );
    }
    for (const area of marked) {
      assert.ok(inside(area, focus, 0.5), `${where}: what it set lies outside the part to follow`);
    }
  }
});

// The writes of a run whose words match, each with what its picture must show.
const marks = [
  {
    name: "a link turned back in the reversal: its arrow, from 2's cell onto 1, is this write's",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    step: 2,
    words: /the link of 2 now points at 1\.$/,
    expect(svg) {
      const nodes = nodesIn(svg);
      const [one, two] = ["1", "2"].map((value) => nodes.find((node) => node.value === value));
      const now = linesIn(svg).filter((l) => l.classes.has("now"));
      assert.equal(now.length, 1, "one arrow is this write's");
      assert.ok(
        inside(
          {
            left: now[0].points[0][0],
            right: now[0].points[0][0],
            top: now[0].points[0][1],
            bottom: now[0].points[0][1],
          },
          two.linkCell,
          0.5,
        ),
        "it leaves 2's link cell",
      );
      const tip = tipsIn(svg).find((t) => t.classes.has("now"));
      assert.ok(overlap(tip.area, one.area, -0.5) || Math.abs(tip.point[1] - one.area.bottom) < 1, "it lands on 1");
      assert.ok(
        linesIn(svg).some((l) => l.classes.has("set") && !l.classes.has("now")),
        "the link of 1, set earlier, is marked so",
      );
    },
  },
  {
    name: "a link to null: the slash in 1's cell is this write's",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    step: 2,
    words: /the link of 1 now points at null\.$/,
    expect(svg) {
      const one = nodesIn(svg).find((node) => node.value === "1");
      const slash = linesIn(svg).find((l) => l.classes.has("slash") && l.classes.has("now"));
      assert.ok(slash, "a slash is this write's");
      assert.ok(
        slash.points.every(([x, y]) => inside({ left: x, right: x, top: y, bottom: y }, one.linkCell)),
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
    expect(svg) {
      const one = nodesIn(svg).find((node) => node.value === "1");
      const names = textsIn(svg).filter((t) => t.classes.has("name"));
      const previous = names.find((t) => t.text === "previous");
      assert.ok(previous.classes.has("now"));
      assert.ok(one.area.left <= previous.x && previous.x <= one.area.right, "under 1");
      assert.ok(!names.find((t) => t.text === "current").classes.has("now"));
    },
  },
  {
    name: "a new node's value: the band is on its value cell",
    program: "weave",
    lists: [[12, 36, 89], []],
    step: 5,
    words: /the new node's value is now 89\.$/,
    expect(svg) {
      const node = nodesIn(svg).find((n) => n.value === "89");
      assert.ok(
        textsIn(svg)
          .find((t) => t.text === "89")
          .classes.has("now"),
      );
      assert.ok(bandsIn(svg).some((band) => inside(node.valueCell, band)));
    },
  },
  {
    name: "a head pointer: listA's arrow onto -1 is this write's",
    program: "weave",
    lists: [[-1], []],
    step: 3,
    words: /listA now points at -1\.$/,
    expect(svg) {
      const node = nodesIn(svg).find((n) => n.value === "-1");
      const tip = tipsIn(svg).find((t) => t.classes.has("now"));
      assert.ok(tip && Math.abs(tip.point[0] - node.area.left) < 1, "the arrow ends at -1's box");
      assert.equal(rowAt(svg, tip.point[1]), "listA");
    },
  },
];

for (const { name, program, lists, step, words, expect } of marks) {
  test(`${program}: ${name}`, () => {
    const write = runProgram(module, program, lists)[step].writes.find((w) => words.test(w.words));
    assert.ok(write, `no write ${words}`);
    expect(write.shown);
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
    const write = last ? found.at(-1) : found[0];
    const texts = textsIn(write.shown);
    const label = texts.find((t) => t.classes.has("name") && t.text === name);
    assert.ok(label, `${program} ${lists}: ${name} is drawn`);
    assert.equal(rowAt(write.shown, label.y), row, `${program} ${lists}: ${write.words}`);
    const nullLabel = texts.filter((t) => t.text === "null" && Math.abs(t.x - label.x) < 1);
    assert.equal(nullLabel.length, 1, "a null over its name");
    assert.equal(rowAt(write.shown, nullLabel[0].y), row);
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
    /node now points at \?\.$/,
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
    const told = markedNodesIn(write.shown).map((n) =>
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
    for (const node of markedNodesIn(write.shown)) {
      const swatch = node.caption === "" ? { fill: "#ffffff", dashes: "", mark: "m0" } : swatches.get(node.caption);
      assert.ok(swatch, `${where}: the mark ${node.caption} has no swatch`);
      assert.deepEqual(
        { fill: node.fill, dashes: node.dashes, mark: node.mark },
        swatch,
        `${where}: ${node.row} ${node.value} ${node.caption}`,
      );
    }
  }
});

// The colours of the marks, in the light scheme: a link set in this step is red, a variable purple;
// each must also carry its class, which the dark scheme and forced colours draw by.
const classOfColour = { "#cf222e": "set", "#8250df": "var" };

test("every red arrow carries the class of a link set in the step, and every purple one a variable's", () => {
  for (const { where, write } of moments) {
    for (const tag of write.shown.matchAll(/<(path|text) ([^>]*)>/g)) {
      const colour = /(?:stroke|fill)="(#cf222e|#8250df)"/.exec(tag[2])?.[1];
      const classes = /class="([^"]*)"/.exec(tag[2])?.[1].split(" ") ?? [];
      if (colour) {
        assert.ok(classes.includes(classOfColour[colour]), `${where}: ${tag[0]} is ${colour} without its class`);
      }
      for (const [shade, name] of Object.entries(classOfColour)) {
        if (classes.includes(name) && !classes.includes("trail")) {
          assert.ok(tag[2].includes(`"${shade}"`), `${where}: ${tag[0]} has the class ${name} but not its colour`);
        }
      }
    }
  }
});

test("the pictures of a step keep one size, so that the page and its key do not jump from write to write", () => {
  for (const [program, lists, name] of runs) {
    for (const [s, step] of runProgram(module, program, lists).entries()) {
      const sizes = new Set(step.writes.map((write) => JSON.stringify([sizeOf(write.shown), sizeOf(write.picture)])));
      assert.equal(sizes.size, 1, `${program} (${name}) step ${s + 1}: ${[...sizes].join(" ")}`);
    }
  }
});

test("the part to follow lies in the picture and holds the whole node this write's arrow lands on", () => {
  for (const { where, write } of moments) {
    const focus = focusOf(write.shown);
    assert.ok(inside(focus, sizeOf(write.shown)), `${where}: the part to follow reaches past the picture`);
    const nodes = nodesIn(write.shown);
    for (const tip of tipsIn(write.shown).filter((t) => t.classes.has("now") && !t.classes.has("var"))) {
      const [x, y] = tip.point;
      const target = nodes.find(
        (node) =>
          x >= node.area.left - 1 && x <= node.area.right + 1 && y >= node.area.top - 1 && y <= node.area.bottom + 1,
      );
      if (target) {
        assert.ok(
          inside(target.area, focus, 0.5),
          `${where}: the node ${target.value} it lands on is outside the part to follow`,
        );
      }
    }
  }
});

test("a freed node is drawn dotted, link cell and all; at a step's first write nothing is marked as set earlier", () => {
  for (const { where, step, write } of moments) {
    for (const node of nodesIn(write.shown)) {
      const freed =
        markedNodesIn(write.shown).find((n) => n.value === node.value && n.dashes === node.dashes)?.caption === "freed";
      if (freed) {
        assert.equal(node.linkDashes, node.dashes, `${where}: the link cell of freed ${node.value}`);
      }
    }
    if (write === step.writes[0]) {
      assert.ok(
        !linesIn(write.shown).some((l) => l.classes.has("set") && !l.classes.has("now")),
        `${where}: a link set before the step began is marked`,
      );
      assert.ok(
        !textsIn(write.shown).some((t) => t.classes.has("set") && !t.classes.has("now")),
        `${where}: a root set before the step began is marked`,
      );
    }
  }
});

test("no arrow of a link or a head pointer runs through a word", () => {
  for (const { where, write } of moments) {
    const texts = textsIn(write.shown);
    for (const path of linesIn(write.shown).filter((l) => l.classes.has("line") && !l.classes.has("var"))) {
      for (const [x, y] of samplesOf(path.d)) {
        const crossed = texts.find(
          ({ area }) => x > area.left + 1 && x < area.right - 1 && y > area.top + 1 && y < area.bottom - 1,
        );
        assert.ok(!crossed, `${where}: the arrow ${path.d} runs through «${crossed?.text}»`);
      }
    }
  }
});
