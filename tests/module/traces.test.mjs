// The writes the page shows, run by run, against the list code's source: each write's line, what
// it did, and the variables just after it, as the module observed the code that runs.
import assert from "node:assert/strict";
import { test } from "node:test";
import { lineOf } from "../source_lines.mjs";
import { openModule, runProgram, sourceLine } from "./module.mjs";
import { captionsOf } from "./picture.mjs";

const module = await openModule();

// A write's words without its place: "current now points at 12".
const what = (write) => write.words.replace(/^Line \d+ of \S+, in \w+: (.*)\.$/, "$1");
// The variables of one function in a write's picture in text: "current → 12, following → 13".
const variablesOf = (write, fn) =>
  write.text
    .split("\n")
    .find((line) => line.startsWith(`${fn}:`))
    ?.slice(fn.length + 1)
    .trim();

// The writes of one function of a step, in order: [line, what it did, its variables after].
function writesOf(step, fn) {
  return step.writes
    .filter((write) => write.stack.endsWith(fn))
    .map((write) => [write.source.line, what(write), variablesOf(write, fn)]);
}

// The lines of the list code, each found by the statement it holds.
const inNode = (statement) => lineOf("node/node.cpp", statement);
const inHeaderList = (statement) => lineOf("turnabout/header_list.cpp", statement);
const inSortedList = (statement) => lineOf("weave/sorted_list.cpp", statement);
const inMerge = (statement) => lineOf("weave/merge.cpp", statement);
const made = inNode("auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));");
const valueSet = inNode("node->data = value;");
const linkCleared = inNode("node->next = nullptr;");
const nextRead = inNode("Node* const next = first->next;");
const firstOn = inNode("first = next;");
const freed = inNode("std::free(first);");
const [previousNull, currentFirst, followingRead, turned, previousOn, currentOn, headerLinked] = [
  "Node* previous = nullptr;",
  "Node* current = header->next;",
  "Node* const following = current->next;",
  "current->next = previous;",
  "previous = current;",
  "current = following;",
  "header->next = previous;",
].map(inHeaderList);
const [headerMade, lastHeader, valueTaken, lastLinked, lastOn] = [
  "Node* const header = createNode(0);",
  "Node* last = header;",
  "for (const std::int32_t value : values) {",
  "last->next = createNode(value);",
  "last = last->next;",
].map(inHeaderList);
const [nodeMade, inFront, headSet, currentHead, currentOnward, nodeLinked, currentLinked] = [
  "Node* const node = createNode(value);",
  "node->next = *head;",
  "*head = node;",
  "Node* current = *head;",
  "current = current->next;",
  "node->next = current->next;",
  "current->next = node;",
].map(inSortedList);

const reversalOf1To4 = [
  [previousNull, "previous now points at null", "header → header, previous → null"],
  [currentFirst, "current now points at 1", "header → header, previous → null, current → 1"],
  [followingRead, "following now points at 2", "header → header, previous → null, current → 1, following → 2"],
  [turned, "the link of 1 now points at null", "header → header, previous → null, current → 1, following → 2"],
  [previousOn, "previous now points at 1", "header → header, previous → 1, current → 1, following → 2"],
  [currentOn, "current now points at 2", "header → header, previous → 1, current → 2, following → 2"],
  [followingRead, "following now points at 3", "header → header, previous → 1, current → 2, following → 3"],
  [turned, "the link of 2 now points at 1", "header → header, previous → 1, current → 2, following → 3"],
  [previousOn, "previous now points at 2", "header → header, previous → 2, current → 2, following → 3"],
  [currentOn, "current now points at 3", "header → header, previous → 2, current → 3, following → 3"],
  [followingRead, "following now points at 4", "header → header, previous → 2, current → 3, following → 4"],
  [turned, "the link of 3 now points at 2", "header → header, previous → 2, current → 3, following → 4"],
  [previousOn, "previous now points at 3", "header → header, previous → 3, current → 3, following → 4"],
  [currentOn, "current now points at 4", "header → header, previous → 3, current → 4, following → 4"],
  [followingRead, "following now points at null", "header → header, previous → 3, current → 4, following → null"],
  [turned, "the link of 4 now points at 3", "header → header, previous → 3, current → 4, following → null"],
  [previousOn, "previous now points at 4", "header → header, previous → 4, current → 4, following → null"],
  [currentOn, "current now points at null", "header → header, previous → 4, current → null, following → null"],
  [headerLinked, "the link of header now points at 4", "header → header, previous → 4, current → null"],
];

// The insertion of 89 into 0, 12, 36: made by createNode, then a walk past 0 and 12 that stops
// at 36, then the two links.
const insertionPastTwo = [
  [made, "node now points at a new node, not yet written", "value = 89, node → ?"],
  [valueSet, "the new node's value is now 89", "value = 89, node → 89"],
  [linkCleared, "the link of 89 now points at null", "value = 89, node → 89"],
];
const walkPastTwo = [
  [nodeMade, "node now points at 89", "head → listA, value = 89, node → 89"],
  [currentHead, "current now points at 0", "head → listA, value = 89, node → 89, current → 0"],
  [currentOnward, "current now points at 12", "head → listA, value = 89, node → 89, current → 12"],
  [currentOnward, "current now points at 36", "head → listA, value = 89, node → 89, current → 36"],
  [nodeLinked, "the link of 89 now points at null", "head → listA, value = 89, node → 89, current → 36"],
  [currentLinked, "the link of 36 now points at 89", "head → listA, value = 89, node → 89, current → 36"],
];

// turnabout's list of 7 built behind its header, and released: every write of its list code,
// functions that made it, line, and what it wrote.
const buildOf7 = [
  ["buildList › createNode", made, "node now points at a new node, not yet written"],
  ["buildList › createNode", valueSet, "the new node's value is now 0"],
  ["buildList › createNode", linkCleared, "the link of 0 now points at null"],
  ["buildList", headerMade, "header now points at 0"],
  ["buildList", lastHeader, "last now points at 0"],
  ["buildList", valueTaken, "value is now 7"],
  ["buildList › createNode", made, "node now points at a new node, not yet written"],
  ["buildList › createNode", valueSet, "the new node's value is now 7"],
  ["buildList › createNode", linkCleared, "the link of 7 now points at null"],
  ["buildList", lastLinked, "the link of 0 now points at 7"],
  ["buildList", lastOn, "last now points at 7"],
];
const releaseOf7 = [
  ["freeList › freeNodes", nextRead, "next now points at 7"],
  ["freeList › freeNodes", freed, "header is released; header, first and list still hold its address"],
  ["freeList › freeNodes", firstOn, "first now points at 7"],
  ["freeList › freeNodes", nextRead, "next now points at null"],
  ["freeList › freeNodes", freed, "7 is released; first still holds its address"],
  ["freeList › freeNodes", firstOn, "first now points at null"],
];
const everyWrite = (step) => step.writes.map((write) => [write.stack, write.source.line, what(write)]);

const cases = [
  {
    name: "the list of 7 built behind its header: each node made, then linked on behind the last",
    program: "turnabout",
    lists: [[7]],
    step: 0,
    expect(step) {
      assert.equal(step.code, "Node* list = turnabout::buildList({7})");
      assert.deepEqual(everyWrite(step), buildOf7);
      assert.match(
        step.writes.at(-1).text,
        /^list → null\nnot in a list: 0 → 7 → null\nbuildList: header → 0, last → 7, value = 7$/,
        "main sets list once buildList has returned",
      );
      assert.equal(
        step.atEnd.after,
        "After this write, before the step ends, the program itself, outside the list code, sets list → header.",
      );
      assert.equal(step.end, "list → header → 7 → null");
    },
  },
  {
    name: "the release of 7 and its header: each link read before its node is freed",
    program: "turnabout",
    lists: [[7]],
    step: 3,
    expect(step) {
      assert.equal(step.code, "turnabout::freeList(list)");
      assert.deepEqual(everyWrite(step), releaseOf7);
      assert.match(step.writes[1].text, /^list → header \(freed\)\nnot in a list: 7 → null\nfreed: header\n/);
      assert.deepEqual(captionsOf(step.atEnd.plan), ["freed", "freed"]);
      assert.match(step.words, /released 2 nodes/);
    },
  },
  {
    name: "the output at each write of printing: a line's values arrive after its walk, in one write of the buffer",
    program: "weave",
    lists: [[12], [22]],
    step: 5,
    expect(step) {
      const outputs = step.writes.map((write) => write.output);
      const walkOfA = step.writes.filter((write) => write.output === "List A: ").length;
      assert.equal(walkOfA, 3, "node → 0, node → 12, node → null: the label alone");
      assert.deepEqual([...new Set(outputs)], ["List A: ", "List A: 0 12 \nList B: "]);
      assert.equal(step.atEnd.after, "After this write, before the step ends, the output gets “0 22 ⏎”.");
      assert.ok(
        step.writes.slice(0, -1).every((write) => write.after === ""),
        "only the last write tells what follows it",
      );
    },
  },
  {
    name: "a reversal of 1 to 4: 19 writes, the list split in two halfway",
    program: "turnabout",
    lists: [[1, 2, 3, 4]],
    step: 2,
    expect(step) {
      assert.deepEqual(writesOf(step, "reverseList"), reversalOf1To4);
      assert.match(step.writes[7].text, /^list → header → 1 → null\nnot in a list: 2 → 1; 3 → 4 → null\n/);
      assert.equal(step.writes.length, 19 + 5, "and printList's walk of the four");
    },
  },
  {
    name: "an insertion that walks past two nodes",
    program: "weave",
    lists: [[12, 36, 89], []],
    step: 5,
    expect(step) {
      assert.deepEqual(writesOf(step, "createNode"), insertionPastTwo);
      assert.deepEqual(writesOf(step, "insertNode"), walkPastTwo);
      assert.deepEqual(captionsOf(step.atEnd.plan), ["passed", "passed", "new"]);
      assert.match(step.words, /the walk passed 0, 12;/);
    },
  },
  {
    name: "an insertion in front, which walks nowhere",
    program: "weave",
    lists: [[-1], []],
    step: 3,
    expect(step) {
      assert.deepEqual(writesOf(step, "insertNode"), [
        [nodeMade, "node now points at -1", "head → listA, value = -1, node → -1"],
        [inFront, "the link of -1 now points at 0", "head → listA, value = -1, node → -1"],
        [headSet, "listA now points at -1", "head → listA, value = -1, node → -1"],
      ]);
      assert.deepEqual(captionsOf(step.atEnd.plan), ["new"]);
    },
  },
  {
    name: "a merge of equal values: the one from B is read first, and lands after the one from A",
    program: "weave",
    lists: [[5], [5]],
    step: 6,
    expect(step) {
      const copies = step.writes.filter(
        (write) => write.stack === "mergeLists › insertNode" && /^node now points at/.test(what(write)),
      );
      assert.deepEqual(
        copies.map((write) => variablesOf(write, "mergeLists")),
        [
          "first → listA, second → listB, result → listC, a → 5, b → 5",
          "first → listA, second → listB, result → listC, a → 5, b → null",
        ],
      );
      const merged = step.writes.findLast((write) => write.stack === "mergeLists › insertNode");
      assert.deepEqual(captionsOf(merged.plan), ["skipped", "skipped", "own", "from A", "from B"]);
      assert.match(step.words, /made 5 \(from B\), 5 \(from A\)/);
    },
  },
  {
    name: "a merge with a tail of A left once B is done",
    program: "weave",
    lists: [[1, 2, 3], []],
    step: 7,
    expect(step) {
      const lines = step.writes.filter((write) => write.stack === "mergeLists").map((write) => write.source.line);
      const [a, b, tail] = [
        "const Node* a = afterFirstNode(first);",
        "const Node* b = afterFirstNode(second);",
        "for (; a != nullptr; a = a->next) {",
      ].map(inMerge);
      assert.deepEqual(lines, [a, b, tail, tail, tail], "a and b, then a along the tail of three to null");
      assert.match(step.words, /made 1 \(from A\), 2 \(from A\), 3 \(from A\)/);
    },
  },
  {
    name: "a merge after a negative first node: C's own node ends third",
    program: "weave",
    lists: [[-5, -3], []],
    step: 6,
    expect(step) {
      assert.match(step.words, /listC's own node 0 is 3rd of 3/);
      assert.equal(step.end.split("\n")[2], "listC → -3 → 0 → 0 → null");
      const merged = step.writes.findLast((write) => write.stack === "mergeLists › insertNode");
      assert.deepEqual(captionsOf(merged.plan), ["skipped", "skipped", "from A", "from A", "own"]);
    },
  },
];

for (const { name, program, lists, step, expect } of cases) {
  test(`${program}: ${name}`, () => {
    expect(runProgram(module, program, lists)[step]);
  });
}

// Every write the page shows, in the runs above, is at a line of the list code that assigns what
// the write says it wrote.
function assignmentOf(words) {
  const [, pointer, value] = /^(\w+) now points at|^(\w+) is now/.exec(words) ?? [];
  const variable = pointer ?? value;
  if (/^list[ABC] now points at/.test(words)) {
    return "*head =";
  }
  if (words.startsWith("the link of ")) {
    return "->next =";
  }
  if (words.startsWith("the new node's value")) {
    return "->data =";
  }
  return `${variable} =`;
}

test("each write is at a line of the list code that assigns what it says, and each release at a call of free", () => {
  for (const { program, lists } of cases) {
    for (const step of runProgram(module, program, lists)) {
      for (const write of step.writes) {
        assert.match(write.source.file, /^(node|output|weave|turnabout)\//, write.words);
        assert.ok(write.source.first <= write.source.line && write.source.line <= write.source.last, write.words);
        const line = sourceLine(write.source);
        if (/^\S+ is released; /.test(what(write))) {
          assert.match(line, /\bstd::free\(/, `${write.words} on «${line.trim()}»`);
          continue;
        }
        const assigned = assignmentOf(what(write));
        // A range-for's variable takes each value in turn: "for (const std::int32_t value : values)".
        const inLoop = assigned.replace(/ =$/, " :");
        assert.ok(line.includes(assigned) || line.includes(inLoop), `${write.words} on «${line.trim()}»`);
      }
    }
  }
});

test("replaying each step's writes gives the nodes the step ended with, and the page says what the program set after them", () => {
  // Each chain of nodes, from a root or from no root: a root that the program itself sets, outside
  // the list code, holds its chain only when the step has ended. Where no root holds it yet,
  // turnabout's header is the node of 0 it is.
  const chains = (text) =>
    text
      .split("\n")
      .flatMap((line) => {
        const fromRoot = /^list[ABC]? → (.*)$/.exec(line);
        if (fromRoot) {
          return fromRoot[1] === "null" ? [] : [fromRoot[1].replace(/^header/, "0")];
        }
        const loose = /^not in a list: (.*)$/.exec(line);
        return loose ? loose[1].split("; ") : [];
      })
      .sort();
  const roots = (text) =>
    text
      .split("\n")
      .filter((line) => /^list[ABC]? → /.test(line))
      .map((line) => line.split(" → ").slice(0, 2).join(" → "));
  for (const [program, lists] of [
    [
      "weave",
      [
        [3, 1, 2, 2],
        [2, 0, -7],
      ],
    ],
    ["turnabout", [[4, 4, -1]]],
  ]) {
    for (const step of runProgram(module, program, lists)) {
      assert.deepEqual(chains(step.atEnd.text), chains(step.end), step.code);
      const setAfter = roots(step.end).filter((root) => !roots(step.atEnd.text).includes(root));
      for (const root of setAfter) {
        assert.ok(
          step.atEnd.after.includes(`the program itself, outside the list code, sets ${root}`),
          `${step.code}: ${step.atEnd.after}`,
        );
      }
    }
  }
});

// One moment read on its own, as the page reads it when a learner lands there: its words, its
// picture in text, its output, and the picture.
const momentOf = (lists, step, write) => {
  const { words, text, output, picture } = lists.moment(step, write);
  return [words, text, output, picture].join("\n--\n");
};

test("a moment reads the same however the learner reached it: forward, back, by a jump, or after another run", async () => {
  for (const [program, lists] of [
    ["weave", [[3, 1], [2]]],
    ["turnabout", [[1, 2, 3, 4]]],
  ]) {
    const steps = runProgram(module, program, lists);
    const forward = steps.map((step) =>
      step.writes.map((write) => [write.words, write.text, write.output, write.shown].join("\n--\n")),
    );
    const places = forward.flatMap((writes, step) => writes.map((_, write) => [step, write]));
    // Backwards through the whole run, then every third moment from the far end, jumping.
    for (const order of [
      [...places].reverse(),
      places
        .filter((_, i) => i % 3 === 0)
        .reverse()
        .concat(places.filter((_, i) => i % 3 === 1)),
    ]) {
      for (const [step, write] of order) {
        assert.equal(
          momentOf(module, step, write),
          forward[step][write],
          `${program}: step ${step + 1} write ${write + 1}`,
        );
      }
    }
    // Six writes on and one back, within a step.
    const longest = forward.findIndex((writes) => writes.length > 7);
    for (let write = 0; write < 6; write += 1) {
      momentOf(module, longest, write);
    }
    assert.equal(momentOf(module, longest, 4), forward[longest][4], "back by one write");
  }
  // A new run of other values, in a module that has shown another run: its first moments are its
  // own, as a fresh module shows them.
  runProgram(module, "turnabout", [[1, 2, 3, 4]]);
  momentOf(module, 0, 5);
  const fresh = await openModule();
  for (const other of [module, fresh]) {
    other.run("turnabout", [[3, 4]]);
  }
  // Where the memory holds the nodes is the modules' own.
  const unplaced = (moment) => moment.replace(/data-node="\d+"/g, "data-node");
  for (const [step, write] of [
    [0, 5],
    [0, 6],
    [0, 0],
    [1, 0],
    [2, 3],
  ]) {
    assert.equal(
      unplaced(momentOf(module, step, write)),
      unplaced(momentOf(fresh, step, write)),
      `after 1 2 3 4, the run of 3 4 at step ${step + 1} write ${write + 1}`,
    );
  }
  assert.equal(module.moment(0, 28), null, "a write the run does not have is no moment, of this run or the one before");
});
