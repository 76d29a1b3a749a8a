// The page's module as a whole: what its table calls list code, what it observes of a run and what
// it leaves out, the bounds of a run, and the bytes the programs write.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { test } from "node:test";
import { TraceFull } from "../../page/lists_module.mjs";
import { openModule, runProgram, siteTable } from "./module.mjs";

const module = await openModule();
const rows = siteTable.trim().split("\n").map((row) => row.split(" "));
const functions = rows.filter(([kind]) => kind === "function");

test("every site the table names is in a function of the list code, in node/, output/, weave/ or turnabout/", () => {
  assert.ok(functions.length >= 8);
  for (const [, , name, file] of functions) {
    assert.match(file, /^(node|output|weave|turnabout)\/[a-z_]+\.cpp$/, name);
  }
  for (const row of rows.filter(([kind]) => kind !== "function")) {
    const owner = Number(row[2]);
    assert.ok(owner < functions.length, row.join(" "));
  }
  const names = functions.map(([, , name]) => name).sort();
  for (const expected of ["createNode", "freeNodes", "insertNode", "mergeLists", "reverseList", "writeValues"]) {
    assert.ok(names.includes(expected), expected);
  }
  for (const other of ["weaveRun", "turnaboutRun", "snapshot", "apply", "malloc", "free", "fwrite"]) {
    assert.ok(!names.includes(other), `${other} is no list code`);
  }
});

test("no write of the drawing or the C library is shown", () => {
  // The drawing calls the list code's functions as the programs' mains do, and writes nothing of
  // its own: every write shown is in a list function it called.
  const [build, print, reversal, release] = runProgram(module, "turnabout", [[7, 8]]);
  assert.deepEqual(print.writes.map((write) => write.stack), Array(3).fill("printList › writeValues"));
  for (const step of [build, print, reversal, release, ...runProgram(module, "weave", [[2, 1], [3]])]) {
    for (const write of step.writes) {
      assert.match(write.stack, /^(createNode|buildList|printList|reverseList|insertNode|mergeLists|freeList)( › \w+)*$/, write.words);
      assert.doesNotMatch(write.words, /memory that is no node/, "the buffer's characters are not shown");
    }
  }
});

test("the value buffer holds every value the cap allows, for both lists", () => {
  const cap = module.exports.valueCap();
  const defaults = [0, 1, 2].map((list) => module.text(module.exports.defaultValues(list)));
  const listA = Array.from({ length: cap }, (_, i) => 1000 + i);
  const listB = Array.from({ length: cap }, (_, i) => -1000 - i);
  const steps = runProgram(module, "weave", [listA, listB]);
  const printed = steps.at(-1).atEnd.output.split("\n");
  assert.equal(printed[0], `List A: ${[0, ...listA].join(" ")} `);
  assert.equal(printed[1], `List B: ${[...listB].reverse().join(" ")} 0 `);
  assert.deepEqual([0, 1, 2].map((list) => module.text(module.exports.defaultValues(list))), defaults,
                   "what lies beside the buffer is untouched");
  assert.equal(module.exports.runWeave(cap + 1, 0), -1);
  assert.equal(module.exports.runTurnabout(-1), -1);
});

test("a run that makes more records than the log holds ends with TraceFull, and a new module runs", async () => {
  const small = await openModule({ records: 100 });
  assert.throws(() => runProgram(small, "weave", [[1, 2, 3], [4]]), TraceFull);
  const fresh = await openModule({ records: 100 });
  assert.equal(runProgram(fresh, "turnabout", [[]]).length, 4, "a run within the bound");
});

// Values in ascending order make the longest walks: each insertion and each copy goes to the end.
test("a run at the cap stays far within the record bound", () => {
  const { exports, memory } = module;
  const cap = exports.valueCap();
  const ascending = Array.from({ length: cap }, (_, i) => i + 1);
  new Int32Array(memory.buffer, exports.valueBuffer(), 2 * cap).set([...ascending, ...ascending]);
  for (const run of [() => exports.runWeave(cap, cap), () => exports.runTurnabout(cap)]) {
    run();
    assert.ok(exports.recordCount() * 4 < exports.recordBound(), `${exports.recordCount()} records`);
  }
});

test("the last write of each program's own run shows the bytes the program writes", () => {
  const build = resolve(process.env.LISTDEMO_BUILD ?? "build/ci");
  const defaults = [0, 1, 2].map((list) => module.text(module.exports.defaultValues(list)).split(" ").map(Number));
  for (const [program, lists] of [["weave", [defaults[0], defaults[1]]], ["turnabout", [defaults[2]]]]) {
    const steps = runProgram(module, program, lists);
    const native = execFileSync(`${build}/${program}/${program}`, { encoding: "utf8" });
    assert.equal(steps.at(-1).atEnd.output, native, program);
  }
});
