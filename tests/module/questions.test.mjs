// The questions a learner who predicts is asked, at every write of the programs' own runs and of
// the edge cases: what each asks about, its choices (every node of the picture and null, or the
// values in scope), and its answer, which must be what the write, as recorded, stored.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openModule, ownValues, runProgram } from "./module.mjs";
import { boxOf, rowAt } from "./picture.mjs";

const module = await openModule();
const defaults = ownValues(module);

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
  return runProgram(module, program, lists).flatMap((step, s) =>
    step.writes.map((write, w) => {
      const question = module.question(s, w) ?? { kind: "", words: "", subject: "", choices: [], answer: "" };
      const { file, first, last, line } = question.source ?? {};
      return {
        at: `${program} ${JSON.stringify(lists)} step ${s + 1} write ${w + 1}`,
        write,
        kind: question.kind,
        words: question.words,
        subject: question.subject,
        choices: question.choices.map(({ id, name }) => [id, name]),
        right: question.answer,
        where: question.source ? `${file} ${first} ${last} ${line}` : "",
        before: w > 0 ? step.writes[w - 1] : null,
      };
    }),
  );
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
        assert.ok(
          answer[1] === stored || answer[1].startsWith(`${stored}, `),
          `${at}: ${answer[1]} for ${write.words}`,
        );
      }
      assert.equal(
        question.where,
        `${write.source.file} ${write.source.first} ${write.source.last} ${write.source.line}`,
        `${at}: asked at the write's own line`,
      );
    }
  }
});

// The places a node can have in its row, as the questions name them: list C of a merge at the cap
// holds its own node and every value of both lists.
const ordinals = (
  "1st 2nd 3rd 4th 5th 6th 7th 8th 9th 10th 11th 12th 13th 14th 15th 16th 17th 18th 19th 20th " +
  "21st 22nd 23rd 24th 25th 26th 27th 28th 29th 30th 31st 32nd 33rd 34th 35th 36th 37th 38th 39th 40th 41st"
).split(" ");

test("a pointer's choices are every node of the picture the learner sees, and null", () => {
  for (const [program, lists] of runs) {
    for (const { at, kind, choices, right, before } of questionsOf(program, lists)) {
      if (kind === "value" || before === null) {
        continue;
      }
      const nodes = before.plan.nodes;
      const shown = nodes.map((node) => String(node.node)).sort();
      const offered = choices
        .map(([id]) => id)
        .filter((id) => id !== "0" && id !== "new")
        .sort();
      assert.deepEqual(offered, shown, `${at}: the nodes offered are the picture's`);
      assert.ok(
        choices.some(([id, name]) => id === "0" && name === "null"),
        `${at}: null is offered`,
      );
      // A variable may take a node allocation has just returned; a link or a head pointer only
      // one the picture holds (or the new node, when the write stores it).
      const newOffered = choices.some(([id]) => id === "new");
      assert.ok(
        kind === "pointer" ? newOffered : !newOffered || choices.find(([id]) => id === right)[0] === "new",
        `${at}: a new node offered for a ${kind}`,
      );
      // Each node is named by its value and its place in its row, counted from the row's left.
      for (const node of nodes) {
        const box = boxOf(node);
        const row = rowAt(before.plan, box.top);
        const place = nodes.filter(
          (other) => rowAt(before.plan, boxOf(other).top) === row && boxOf(other).left < box.left,
        ).length;
        assert.ok(place < ordinals.length, `${at}: a row of more nodes than a run can show`);
        const [, name] = choices.find(([id]) => id === String(node.node));
        assert.ok(
          name === "header" || name === `${node.value.text}, ${ordinals[place]} node in ${row}'s row`,
          `${at}: ${name} for the node at ${place + 1} in ${row}`,
        );
      }
    }
  }
});

test("what each question asks about is what its write stores into, in words of the write's own", () => {
  const kinds = {
    link: /^the link of /,
    head: /^list[ABC]?$/,
    pointer: /^\w+$/,
    value: /^(the new node's value|\w+)$/,
  };
  const seen = new Set();
  for (const [program, lists] of runs) {
    for (const { at, write, kind, words, subject } of questionsOf(program, lists)) {
      seen.add(kind);
      assert.match(subject, kinds[kind], `${at}: ${kind}`);
      assert.ok(
        write.words.includes(`: ${subject.replace("the new node's value", "the new node's value")} `),
        `${at}: ${subject} in «${write.words}»`,
      );
      assert.ok(
        words.includes(subject.replace("the new node's value", "the new node")),
        `${at}: «${words}» asks about ${subject}`,
      );
    }
  }
  assert.deepEqual([...seen].sort(), ["head", "link", "pointer", "value"]);
});

test("a wrong answer's picture outlines the node chosen and the node stored; a right one's, neither", () => {
  const [, , reversal] = runProgram(module, "turnabout", [[1, 2, 3, 4]]);
  const write = reversal.writes.findIndex((w) => /the link of 2 now points at 1\.$/.test(w.words));
  const { nodes } = reversal.writes[write].plan;
  const [one, three] = ["1", "3"].map((value) => nodes.find((node) => node.value.text === value).node);
  const outlined = (chosen) => {
    const { picture: svg, key } = module.answered(2, write, Number(chosen));
    return {
      chosen: (svg.match(/class="chosen"/g) ?? []).length,
      stored: (svg.match(/class="stored"/g) ?? []).length,
      key: key.includes("dash-dot outline: your answer"),
    };
  };
  assert.deepEqual(outlined(three), { chosen: 1, stored: 1, key: true });
  assert.deepEqual(outlined(one), { chosen: 0, stored: 0, key: false }, "the node stored was chosen");
  assert.deepEqual(outlined(0), { chosen: 0, stored: 1, key: false }, "null chosen: only the node stored");
  assert.deepEqual(
    outlined(12345),
    { chosen: 0, stored: 1, key: false },
    "an answer that is no node of the picture outlines none",
  );
});

test("a value's choices are values the learner can see before the write, and the one it stores", () => {
  for (const [program, lists] of runs) {
    for (const { at, kind, choices, right, before } of questionsOf(program, lists)) {
      if (kind !== "value" || before === null) {
        continue;
      }
      for (const [id] of choices.filter(([choice]) => choice !== right)) {
        assert.match(
          before.text,
          new RegExp(`(^|[ =])${id.replace("-", "\\-")}( |,|$)`, "m"),
          `${at}: ${id} is offered but nowhere to be seen`,
        );
      }
    }
  }
});

test("a question is the same whichever moment was shown before it", () => {
  const steps = runProgram(module, "weave", [[3, 1], [2]]);
  const field = (s, w) => JSON.stringify(module.question(s, w));
  const inOrder = steps.map((step, s) =>
    step.writes.map((_, w) => {
      module.moment(s, Math.max(0, w - 1));
      return field(s, w);
    }),
  );
  for (const [s, step] of steps.entries()) {
    module.moment(s, 0);
    for (let w = step.writes.length - 1; w >= 0; w -= 3) {
      assert.equal(field(s, w), inOrder[s][w], `step ${s + 1} write ${w + 1}, after write 1 was shown`);
    }
  }
});

test("the value a new node will hold is asked among the values in scope, not the memory the node was given", () => {
  const insertion = runProgram(module, "weave", [[12], []]).findIndex((step) =>
    step.code.startsWith("weave::insertNode(&listA, 12)"),
  );
  const write = runProgram(module, "weave", [[12], []])[insertion].writes.findIndex((w) =>
    /the new node's value is now 12\.$/.test(w.words),
  );
  assert.deepEqual(
    module.question(insertion, write).choices.map(({ id, name }) => [id, name]),
    [["12", "12"]],
  );
});
