// Every moment of every mistake, on each input its tests use, walked in order from the first write
// to the last, as Next write walks it: a run that loops until the record bound is reached to its
// end, the module's memory stays bounded however long the walk, every picture stays small and
// narrow, its long rows folded, and only the run's last moment says why it stopped and what it
// left unreleased.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openModule } from "./module.mjs";

const { facts } = await openModule();
// The programs' own values, and the inputs the mistakes' other tests use.
const inputs = {
  weave: [
    facts.values.weave,
    [[], []],
    [
      [3, 1, 2, 2],
      [2, 0, -7],
    ],
  ],
  turnabout: [facts.values.turnabout, [[]], [[1, 2, 3]]],
};

// The most memory the module may take while a run is walked, the most elements a picture may draw
// (a picture at the cap, unfolded, draws some three hundred), and the widest it may be: a row is
// folded past 48 nodes, each some 80 px, and the widest these runs draw is some 800 px.
const memoryBound = 6 << 20;
const elementBound = 400;
const widthBound = 4000;

describe("every mistake walked to its end", { concurrency: true }, () => {
  for (const code of facts.codes) {
    for (const program of code.programs) {
      for (const lists of inputs[program]) {
        it(`${code.id} in ${program} on ${JSON.stringify(lists)}`, async () => {
          const module = await openModule();
          const ran = module.run(program, lists, code.id);
          let widest = 0;
          const last = ran.steps.length - 1;
          ran.steps.forEach(({ writes }, s) => {
            for (let w = 0; w < Math.max(1, writes); w += 1) {
              const { picture, stopped, leaked } = module.moment(s, w);
              const elements = (picture.match(/</g) ?? []).length;
              widest = Math.max(widest, elements);
              assert.ok(elements <= elementBound, `step ${s + 1} write ${w + 1}: ${elements} elements`);
              const width = Number(/^<svg [^>]*? width="([\d.]+)"/.exec(picture)[1]);
              assert.ok(width <= widthBound, `step ${s + 1} write ${w + 1}: ${width} px wide`);
              // Only the run's last moment says why it stopped, or, where it ran to its end, what it
              // never released, not the last of every step.
              const end = s === last && w === Math.max(1, writes) - 1;
              assert.equal(stopped !== "", end && ran.stopped !== null, `step ${s + 1} write ${w + 1}: ${stopped}`);
              assert.ok(
                (end && ran.stopped === null) || leaked.length === 0,
                `step ${s + 1} write ${w + 1}: leaked ${leaked}`,
              );
            }
          });
          assert.ok(
            module.memory.buffer.byteLength <= memoryBound,
            `the module took ${module.memory.buffer.byteLength} bytes (${widest} elements at most)`,
          );
        });
      }
    }
  }
});

it("a row of thousands of nodes of one value is folded, in the picture and in words, saying how many", async () => {
  const module = await openModule();
  const ran = module.run("weave", facts.values.weave, "merge-forgets-to-advance");
  const last = ran.steps.length - 1;
  const writes = ran.steps[last].writes;
  const plan = module.plan(last, writes - 1);
  const [folded] = plan.nodes.filter((node) => node.value.role === "fold");
  assert.ok(folded, "a fold among the nodes");
  const count = Number(/^… ([\d,]+) more nodes holding 12$/.exec(folded.value.text)?.[1].replaceAll(",", ""));
  const shown = plan.nodes.filter((node) => node.lane === folded.lane && node !== folded).length;
  const inRow = /listC → (.*) → null/.exec(module.moment(last, writes - 1).text)[1];
  assert.match(inRow, /… [\d,]+ more nodes holding 12/, "the words fold the row too");
  assert.ok(count > 1000 && shown < 12, `${count} folded, ${shown} drawn`);
  // The picture stands for as many nodes as the words tell: each drawn, and each a fold counts.
  const folds = (text) => Number(/^… ([\d,]+) more nodes/.exec(text)?.[1].replaceAll(",", "") ?? 1);
  const drawn = plan.nodes.reduce((sum, node) => sum + folds(node.value.text), 0);
  const told = module
    .moment(last, writes - 1)
    .text.split("\n")
    .filter((line) => /^(list[ABC] → |not in a list: )/.test(line))
    .flatMap((line) => line.replace(/^not in a list: /, "").split(" → "))
    .filter((item) => !/^(list[ABC]|null)$/.test(item))
    .reduce((sum, item) => sum + folds(item), 0);
  assert.equal(drawn, told, "the nodes the picture stands for, and those the words tell");
});

// The questions of a run's last writes replay the longest steps there are: those of a run stopped
// at the record bound, asked about every write to its last, each answered wrong and shown, as
// Predict asks them. The module takes 46 pages of memory there (2.9 MiB), 37 of them once the run is
// recorded; a copy of the run where it is moved, or of a step's records where they are read in
// place, takes more than 48, with the page's 256 pages (16 MiB) still far off.
const replayBound = 48 * 65536;
it("the last questions of a run stopped at the bound are asked, answered and shown within the module's memory", async () => {
  const module = await openModule();
  const ran = module.run("weave", inputs.weave[2], "merge-forgets-to-advance");
  assert.equal(ran.stopped, "bound");
  const last = ran.steps.length - 1;
  const { writes } = ran.steps[last];
  let asked = 0;
  for (let w = Math.max(0, writes - 600); w < writes; w += 1) {
    const question = module.question(last, w);
    if (question !== null) {
      asked += 1;
      const wrong = question.choices.find(({ id }) => id !== question.answer);
      module.answered(last, w, wrong.node ? Number(wrong.id) : 0, true);
    }
    module.moment(last, w, true);
  }
  assert.ok(asked > 100, `${asked} questions asked`);
  assert.ok(module.memory.buffer.byteLength <= replayBound, `the module took ${module.memory.buffer.byteLength} bytes`);
});
