// What the module says in words of a step and of a moment: where the merge left list C's own node,
// counted in ordinals; how many links a step set, and which; what it released; and a node whose
// value or link is not written yet, told as "?", never as a value or null it does not hold.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openModule, runProgram } from "./module.mjs";

const module = await openModule();

const below = (count) => Array.from({ length: count }, (_, i) => i - count);

// A list's values below 0 come before its own 0, and the merge skips each list's first node: it
// copies the rest of A's and B's values below 0 and their own 0s, and list C's own node, its head
// until a value below 0 comes in front of it, ends up after all of them. [below 0 in A, in B, its
// place]
const places = [
  [1, 0, "1st of 2"],
  [2, 0, "3rd of 3"],
  [3, 0, "4th of 4"],
  [10, 0, "11th of 11"],
  [11, 0, "12th of 12"],
  [12, 0, "13th of 13"],
  [10, 10, "21st of 21"],
  [11, 10, "22nd of 22"],
  [11, 11, "23rd of 23"],
];

test("the merge's words place list C's own node by its ordinal, 1st to 23rd", () => {
  for (const [inA, inB, place] of places) {
    const merge = runProgram(module, "weave", [below(inA), below(inB)], { keep: false }).find((step) =>
      step.code.startsWith("weave::mergeLists"),
    );
    assert.match(merge.words, new RegExp(`; listC's own node 0 is ${place}\\. `), `${inA} and ${inB} values below 0`);
  }
});

// The steps' words, each as a run gives them: [program, lists, the step's code, what its words
// say of its writes].
const steps = [
  [
    "turnabout",
    [[1, 2]],
    /^Node\* list = turnabout::buildList/,
    "17 writes; made 0, 1, 2; set 5 links: 0 → null, 1 → null, 0 → 1, 2 → null, 1 → 2.",
  ],
  ["turnabout", [[1, 2]], /^turnabout::printList/, "3 writes; set no link."],
  ["turnabout", [[1, 2]], /^list = turnabout::reverseList/, "14 writes; set 3 links: 1 → null, 2 → 1, header → 2."],
  // Each release is a moment of its own, counted with the writes.
  ["turnabout", [[1, 2]], /^turnabout::freeList/, "9 writes; set no link; released 3 nodes."],
  // The header's link is null, and set to null: no change.
  ["turnabout", [[]], /^list = turnabout::reverseList/, "4 writes; set no link."],
  [
    "weave",
    [[1], []],
    /^weave::freeList/,
    "18 writes; set 3 links: listA → null, listB → null, listC → null; released 5 nodes.",
  ],
  [
    "weave",
    [[5], [5]],
    /^weave::mergeLists/,
    "22 writes; made 5 (from B), 5 (from A); set 5 links: 5 → null, 0 → 5, 5 → null, 5 → 5, 0 → 5;",
  ],
];

test("a step's words count its writes, the links it set and the nodes it released", () => {
  for (const [program, lists, code, words] of steps) {
    const step = runProgram(module, program, lists).find((s) => code.test(s.code));
    assert.ok(step.words.includes(`: ${words}`), `${program} ${JSON.stringify(lists)} ${code}: ${step.words}`);
  }
});

test("a node made but not yet written is ? in the picture's words and a new node, not yet written, in the write's; so is its link until the line that sets it", () => {
  const build = runProgram(module, "turnabout", [[7]])[0].writes;
  const loose = (write) => write.text.split("\n").find((line) => line.startsWith("not in a list: "));
  assert.equal(loose(build[0]), "not in a list: ? → ?");
  assert.match(build[0].words, /: node now points at a new node, not yet written\.$/);
  assert.equal(loose(build[1]), "not in a list: 0 → ?", "the value written, the link not yet");
  assert.equal(loose(build[2]), "not in a list: 0 → null");
  assert.equal(loose(build[7]), "not in a list: 0 → null; 7 → ?");
  assert.equal(loose(build[9]), "not in a list: 0 → 7 → null");
});

test("the nodes freed are told by value, whatever order the memory holds them in", () => {
  const release = runProgram(module, "turnabout", [[4, 1, 3]]).at(-1);
  assert.equal(
    release.atEnd.text.split("\n").find((line) => line.startsWith("freed: ")),
    "freed: header, 1, 3, 4",
  );
});

// A row of one value is told folded only where the fold stands for three nodes or more: two kept
// at each end, and the rest counted.
test("a row of nodes of one value is told whole up to six, and folded from seven, saying how many", () => {
  for (const [count, row] of [
    [5, "5 → 5 → 5 → 5 → 5"],
    [6, "5 → 5 → 5 → 5 → 5 → 5"],
    [7, "5 → 5 → … 3 more nodes holding 5 → 5 → 5"],
  ]) {
    module.run("turnabout", [Array(count).fill(5)], "as-written");
    assert.match(module.step(0).end, new RegExp(`^list → header → ${row} → null$`), `${count} of 5`);
  }
});

// Nodes no list reaches are told as chains, each from a node nothing links to: a lost chain is
// one chain, never a chain and the part another runs into. Over every moment of turnabout with
// each mistake, on values each held once, as far as 400 writes into a step; the first values run
// twice, as Run again does, the second run's nodes where the first's were released.
test("a chain of nodes no list reaches is told once, from its first node, never split where another chain runs into it", async () => {
  let told = 0;
  for (const code of module.facts.codes.filter(({ programs }) => programs.includes("turnabout"))) {
    // A module of its own for each: the nodes stand where this code's runs alone put them.
    const lists = await openModule();
    for (const values of [
      [1, 2, 3, 4],
      [1, 2, 3, 4],
      [1, 2, 3],
    ]) {
      const { steps } = lists.run("turnabout", [values], code.id);
      steps.forEach(({ writes }, s) => {
        for (let w = 0; w < Math.min(Math.max(1, writes), 400); w += 1) {
          const rows = lists
            .moment(s, w)
            .text.split("\n")
            .filter((line) => /^(list → |not in a list: )/.test(line));
          const lost = rows.find((line) => line.startsWith("not in a list: "));
          if (!lost) {
            continue;
          }
          told += 1;
          const nodesOf = (row) => row.split(" → ").map((node) => node.replace(/ \(freed\)$/, ""));
          const chains = lost.slice("not in a list: ".length).split("; ").map(nodesOf);
          const linkedTo = [...rows.filter((row) => row !== lost).map(nodesOf), ...chains].flatMap((row) =>
            row.slice(1),
          );
          // A node not written yet is ? wherever it stands: only a written one is told apart.
          for (const [first] of chains.filter(([head]) => head !== "?")) {
            assert.ok(!linkedTo.includes(first), `${code.id} on ${values}, step ${s + 1} write ${w + 1}: ${lost}`);
          }
        }
      });
    }
  }
  assert.ok(told > 50, `${told} moments tell nodes no list reaches`);
});
