// The questions a learner who predicts is asked, at every write of the programs' own runs and of
// the edge cases: what each asks about, its choices (every node of the picture and null, or the
// values in scope), and its answer, which must be what the write, as recorded, stored.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openModule, runProgram } from "./module.mjs";
import { nodesIn } from "./picture.mjs";

const module = await openModule();
const { exports, text } = module;
const defaults = [0, 1, 2].map((list) => text(exports.defaultValues(list)).split(" ").map(Number));

const runs = [
  ["weave", [defaults[0], defaults[1]]],
  ["turnabout", [defaults[2]]],
  ["weave", [[-5, -3], []]],
  ["weave", [[5, 5], [5]]],
  ["turnabout", [[]]],
  ["turnabout", [[4, 4, -1]]],
];

// The question about each write of a run, beside the write as the page shows it.
function questionsOf(program, lists) {
  return runProgram(module, program, lists).flatMap((step, s) => step.writes.map((write, w) => {
    const field = (which) => text(exports.questionText(s, w, which));
    const choices = field(3).split("\n").filter((row) => row !== "").map((row) => row.split("\t"));
    return { at: `${program} ${JSON.stringify(lists)} step ${s + 1} write ${w + 1}`, write, kind: field(0),
             words: field(1), subject: field(2), choices, right: field(4), where: field(5),
             before: w > 0 ? step.writes[w - 1] : null };
  }));
}

test("each write's question has the write's own answer among its choices, and it is what the run stored", () => {
  for (const [program, lists] of runs) {
    for (const question of questionsOf(program, lists)) {
      const { at, write, kind, choices, right } = question;
      const said = /: (.+?) (now points at|is now) (.+)\.$/.exec(write.words);
      assert.ok(kind !== "" && said, `${at}: ${write.words} is asked about`);
      const answer = choices.find(([id]) => id === right);
      assert.ok(answer, `${at}: the answer is a choice`);
      assert.equal(new Set(choices.map(([id]) => id)).size, choices.length, `${at}: no choice twice`);
      const stored = said[3];
      if (kind === "value") {
        assert.equal(answer[1], stored, `${at}: ${write.words}`);
      } else if (stored === "?") {
        assert.equal(answer[0], "new", `${at}: a node just allocated is a new one`);
      } else {
        assert.ok(answer[1] === stored || answer[1].startsWith(`${stored}, `), `${at}: ${answer[1]} for ${write.words}`);
      }
      assert.equal(question.where, `${write.source.file} ${write.source.first} ${write.source.last} ${write.source.line}`,
                   `${at}: asked at the write's own line`);
    }
  }
});

test("a pointer's choices are every node of the picture the learner sees, and null", () => {
  for (const [program, lists] of runs) {
    for (const { at, kind, choices, before } of questionsOf(program, lists)) {
      if (kind === "value" || before === null) {
        continue;
      }
      const shown = nodesIn(before.shown).map((node) => node.address).sort();
      const offered = choices.map(([id]) => id).filter((id) => id !== "0" && id !== "new").sort();
      assert.deepEqual(offered, shown, `${at}: the nodes offered are the picture's`);
      assert.ok(choices.some(([id, name]) => id === "0" && name === "null"), `${at}: null is offered`);
    }
  }
});

test("what each question asks about is what its write stores into, in words of the write's own", () => {
  const kinds = { link: /^the link of /, head: /^list[ABC]?$/, pointer: /^\w+$/, value: /^(the new node's value|\w+)$/ };
  const seen = new Set();
  for (const [program, lists] of runs) {
    for (const { at, write, kind, words, subject } of questionsOf(program, lists)) {
      seen.add(kind);
      assert.match(subject, kinds[kind], `${at}: ${kind}`);
      assert.ok(write.words.includes(`: ${subject.replace("the new node's value", "the new node's value")} `), `${at}: ${subject} in «${write.words}»`);
      assert.ok(words.includes(subject.replace("the new node's value", "the new node")), `${at}: «${words}» asks about ${subject}`);
    }
  }
  assert.deepEqual([...seen].sort(), ["head", "link", "pointer", "value"]);
});

test("a wrong answer's picture outlines the node chosen and the node stored; a right one's, neither", () => {
  const [, , reversal] = runProgram(module, "turnabout", [[1, 2, 3, 4]]);
  const write = reversal.writes.findIndex((w) => /the link of 2 now points at 1\.$/.test(w.words));
  const nodes = nodesIn(reversal.writes[write].shown);
  const [one, three] = ["1", "3"].map((value) => nodes.find((node) => node.value === value).address);
  const outlined = (chosen) => {
    const svg = text(exports.answerText(2, write, Number(chosen), 6));
    const key = text(exports.answerText(2, write, Number(chosen), 7));
    return { chosen: (svg.match(/class="chosen"/g) ?? []).length, stored: (svg.match(/class="stored"/g) ?? []).length,
             key: key.includes("dash-dot outline: your answer") };
  };
  assert.deepEqual(outlined(three), { chosen: 1, stored: 1, key: true });
  assert.deepEqual(outlined(one), { chosen: 0, stored: 0, key: false }, "the node stored was chosen");
  assert.deepEqual(outlined(0), { chosen: 0, stored: 1, key: false }, "null chosen: only the node stored");
});
