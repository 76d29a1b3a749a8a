// The questions a learner who predicts is asked, at every write of the programs' own runs and of
// the edge cases: what each asks about, its choices (every node of the picture and null, or the
// values in scope), and its answer, which must be what the write, as recorded, stored.
import assert from "node:assert/strict";
import { test } from "node:test";
import { asksForValue, openModule, ownValues, runProgram } from "./module.mjs";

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

// The question about each write of a run that is asked, beside the write as the page shows it and
// the picture shown while it waits. (A write that could be answered only one way is not asked.)
function questionsOf(program, lists) {
  const asked = runProgram(module, program, lists).flatMap((step, s) =>
    step.writes.flatMap((write, w) => {
      const question = module.question(s, w);
      if (question === null) {
        return [];
      }
      const { file, first, last, line } = question.source;
      return [
        {
          at: `${program} ${JSON.stringify(lists)} step ${s + 1} write ${w + 1}`,
          write,
          kind: question.kind,
          value: asksForValue(question),
          words: question.words,
          subject: question.subject,
          choices: question.choices.map(({ id, name }) => [id, name]),
          right: question.answer,
          where: `${file} ${first} ${last} ${line}`,
          shown: module.plan(s, w, "asked"),
          output: question.before.output,
          nextOutput: step.writes[w + 1]?.output,
        },
      ];
    }),
  );
  assert.ok(asked.length > 0, `${program} ${JSON.stringify(lists)}: some write is asked`);
  return asked;
}

test("each write's question has the write's own answer among its choices, and it is what the run stored", () => {
  for (const [program, lists] of runs) {
    for (const question of questionsOf(program, lists)) {
      const { at, write, kind, value, choices, right } = question;
      const said = /: (.+?) (now points at|is now) (.+)\.$/.exec(write.words);
      assert.ok(kind !== "" && said, `${at}: ${write.words} is asked about`);
      const answer = choices.find(([id]) => id === right);
      assert.ok(answer, `${at}: the answer is a choice`);
      assert.equal(new Set(choices.map(([id]) => id)).size, choices.length, `${at}: no choice twice`);
      const stored = said[3];
      if (value) {
        assert.equal(answer[1], stored, `${at}: ${write.words}`);
      } else if (stored === "a new node, not yet written") {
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

test("while a question waits, the output shown is what the program had written by the write asked about, never a write ahead", () => {
  let printing = 0;
  for (const [program, lists] of runs) {
    for (const { at, write, output, nextOutput } of questionsOf(program, lists)) {
      assert.equal(output, write.output, at);
      printing += nextOutput !== undefined && nextOutput !== output ? 1 : 0;
    }
  }
  assert.ok(printing > 0, "some question waits just before a print writes more");
});

test("a pointer's choices are every node of the picture the learner sees while asked, and null", () => {
  for (const [program, lists] of runs) {
    for (const { at, value, choices, shown } of questionsOf(program, lists)) {
      if (value) {
        continue;
      }
      const offered = choices
        .map(([id]) => id)
        .filter((id) => id !== "0" && id !== "new")
        .sort();
      assert.deepEqual(
        offered,
        shown.nodes.map((node) => String(node.node)).sort(),
        `${at}: the nodes offered are the picture's`,
      );
      assert.ok(
        choices.some(([id, name]) => id === "0" && name === "null"),
        `${at}: null is offered`,
      );
    }
  }
});

test("what each question asks about is what its write stores into, in words of the write's own", () => {
  const kinds = {
    link: /^the link of /,
    head: /^list[ABC]?$/,
    pointer: /^\w+$/,
    value: /^(the new node's value|the value of -?\d+|\w+)$/,
  };
  const seen = new Set();
  for (const [program, lists] of runs) {
    for (const { at, write, kind, words, subject } of questionsOf(program, lists)) {
      seen.add(kind);
      assert.match(subject, kinds[kind], `${at}: ${kind}`);
      // Where two nodes hold a link's value, the question also names the node's place.
      const unplaced = subject.replace(/, \d+(st|nd|rd|th) node (in \w+'s row|not in a list)$/, "");
      assert.ok(write.words.includes(`: ${unplaced} `), `${at}: ${subject} in «${write.words}»`);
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

test("a value's choices are values the learner can see while asked, and the one it stores", () => {
  for (const [program, lists] of runs) {
    for (const { at, value, choices, right, shown } of questionsOf(program, lists)) {
      if (!value) {
        continue;
      }
      const seen = new Set([...shown.nodes.map((node) => node.value.text), "0"]);
      for (const [id] of choices.filter(([choice]) => choice !== right)) {
        assert.ok(seen.has(id), `${at}: ${id} is offered but nowhere to be seen`);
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

// The value a new node will hold is asked among the values in scope and 0, topped up to three by
// the values of the row the step works on, never more; never the memory the node was given, which
// holds 0xbebebebe until the value is written.
test("the value a new node will hold is asked among the values in scope, topped up to three from its row, not the memory the node was given", () => {
  for (const { lists, inserted, choices } of [
    { lists: [[12], []], inserted: "weave::insertNode(&listA, 12)", choices: ["0", "12"] },
    { lists: [defaults[0], defaults[1]], inserted: "weave::insertNode(&listA, 36)", choices: ["0", "12", "36"] },
    { lists: [defaults[0], defaults[1]], inserted: "weave::insertNode(&listA, 89)", choices: ["0", "12", "89"] },
  ]) {
    const steps = runProgram(module, "weave", lists, { plans: false });
    const insertion = steps.findIndex((step) => step.code.startsWith(inserted));
    const write = steps[insertion].writes.findIndex((w) => /the new node's value is now -?\d+\.$/.test(w.words));
    const asked = module.question(insertion, write).choices;
    assert.deepEqual(
      asked.map(({ id }) => id),
      choices,
      `${inserted} on ${JSON.stringify(lists)}`,
    );
    assert.deepEqual(
      asked.map(({ name }) => name),
      choices,
    );
  }
});
