// The page's module as a whole: what its table calls list code, what it observes of a run and what
// it leaves out, the bounds of a run, and the bytes the programs write.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { test } from "node:test";
import { builtIn, openModule, ownValues, runProgram, siteTable } from "./module.mjs";

const module = await openModule();
const rows = siteTable
  .trim()
  .split("\n")
  .map((row) => row.split(" "));
const functions = rows.filter(([kind]) => kind === "function");

test("every site the table names is in a function of the list code, a mistake of it or a learner's order of its lines, in node/, output/, weave/ or turnabout/", () => {
  assert.ok(functions.length >= 8);
  for (const [, , name, file] of functions) {
    assert.match(
      file,
      /^(node|output|weave|turnabout)\/((mistakes\/)?[a-z_]+|orders\/[a-z_]+_(none|\d+(_\d+)*))\.cpp$/,
      name,
    );
  }
  for (const row of rows.filter(([kind]) => kind !== "function")) {
    const owner = Number(row[2]);
    assert.ok(owner < functions.length, row.join(" "));
  }
  const names = functions.map(([, , name]) => name).sort();
  for (const expected of ["createNode", "freeNodes", "insertNode", "mergeLists", "reverseList", "writeValues"]) {
    assert.ok(names.includes(expected), expected);
  }
  for (const other of ["runWeave", "runTurnabout", "snapshot", "apply", "malloc", "free", "fwrite"]) {
    assert.ok(!names.includes(other), `${other} is no list code`);
  }
});

test("no write of the drawing or the C library is shown", () => {
  // The drawing calls the list code's functions as the programs' mains do, and writes nothing of
  // its own: every write shown is in a list function it called.
  const [build, print, reversal, release] = runProgram(module, "turnabout", [[7, 8]]);
  assert.deepEqual(
    print.writes.map((write) => write.stack),
    Array(3).fill("printList › writeValues"),
  );
  for (const step of [build, print, reversal, release, ...runProgram(module, "weave", [[2, 1], [3]])]) {
    for (const write of step.writes) {
      assert.match(
        write.stack,
        /^(createNode|buildList|printList|reverseList|insertNode|mergeLists|freeList)( › \w+)*$/,
        write.words,
      );
      assert.doesNotMatch(write.words, /memory that is no node/, "the buffer's characters are not shown");
    }
  }
});

test("the value buffer holds every value the cap allows, for both lists", () => {
  const { cap } = module.facts;
  const facts = () => module.text(module.exports.facts());
  const defaults = facts();
  const listA = Array.from({ length: cap }, (_, i) => 1000 + i);
  const listB = Array.from({ length: cap }, (_, i) => -1000 - i);
  const steps = runProgram(module, "weave", [listA, listB], { keep: false, plans: false });
  const printed = steps.at(-1).atEnd.output.split("\n");
  assert.equal(printed[0], `List A: ${[0, ...listA].join(" ")} `);
  assert.equal(printed[1], `List B: ${[...listB].reverse().join(" ")} 0 `);
  assert.equal(facts(), defaults, "what lies beside the buffer is untouched");
  const refused = (made) => JSON.parse(module.text(made)).error;
  assert.match(refused(module.exports.runWeave(cap + 1, 0)), /at most 20 values a list/);
  assert.match(refused(module.exports.runTurnabout(-1)), /at most 20 values a list/);
  assert.throws(() => module.run("turnabout", [Array(cap + 1).fill(1)]), RangeError, "refused before the buffer");
  assert.equal(facts(), defaults, "and nothing written past it");
});

test("a run that makes more records than the log holds is stopped at the bound with what it did, and the module runs on as new", async () => {
  const small = await openModule({ records: 100 });
  const stopped = small.run("weave", [[1, 2, 3], [4]]);
  assert.equal(stopped.stopped, "bound");
  assert.ok(stopped.steps.length >= 1 && stopped.steps.at(-1).writes >= 1, "the steps up to the bound are kept");
  const last = small.moment(stopped.steps.length - 1, stopped.steps.at(-1).writes - 1);
  assert.ok(last.stopped, "the last moment tells where the run stopped");
  const after = runProgram(small, "turnabout", [[]]);
  assert.equal(after.length, 4, "a run within the bound");
  assert.deepEqual(
    after.map((step) => step.atEnd.output),
    runProgram(module, "turnabout", [[]]).map((step) => step.atEnd.output),
  );
});

// The log as the module keeps it: its count of records and its capacity, and its records.
function logOf({ memory, log }) {
  const [count, capacity, records] = new Uint32Array(memory.buffer, log, 3);
  const all = new Uint32Array(memory.buffer, records, 3 * Math.min(count, capacity));
  return {
    count,
    capacity,
    records: Array.from({ length: all.length / 3 }, (_, i) => all.subarray(3 * i, 3 * i + 3)),
  };
}

const kReleaseSite = 0xffffffff;
const kAllocationSite = 0xfffffffe;
const kindOf = (site) =>
  site === kReleaseSite ? "release" : site === kAllocationSite ? "allocation" : site >= 0x80000000 ? "log" : "access";

test("a log of any capacity holds a run that fits it exactly, and stops one that needs a record more at the bound, never writing past its end", async () => {
  const lists = [[1], [2]];
  const needed = module.run("weave", lists).records;
  const kinds = new Set(logOf(module).records.map(([site]) => kindOf(site)));
  assert.deepEqual(
    [...kinds].sort(),
    ["access", "allocation", "log", "release"],
    "the run makes every kind of record, so each is the one past the end at some capacity",
  );
  for (let capacity = 1; capacity <= needed; capacity += 1) {
    const small = await openModule({ records: capacity });
    if (capacity < needed) {
      assert.equal(small.run("weave", lists).stopped, "bound", `${capacity} records of ${needed}`);
    } else {
      assert.equal(
        runProgram(small, "weave", lists).at(-1).atEnd.output,
        runProgram(module, "weave", lists).at(-1).atEnd.output,
      );
    }
    const { count } = logOf(small);
    assert.ok(count <= capacity, `a log of ${capacity} counts ${count} records`);
  }
});

// The log numbers of the list functions' entries and exits, as the site table gives them.
const entries = new Set(rows.filter(([kind]) => kind === "entry").map(([, number]) => Number(number)));
const exits = new Set(rows.filter(([kind]) => kind === "exit").map(([, number]) => Number(number)));
const releases = new Set(rows.filter(([kind]) => kind === "release").map(([, number]) => Number(number)));

test("the log holds only what the list code did while one of its functions ran, each node's allocation and its release once", () => {
  for (const [program, lists] of [
    ["weave", [[3, 1], [2]]],
    ["turnabout", [[4, 5, 6]]],
  ]) {
    const steps = runProgram(module, program, lists);
    const { records } = logOf(module);
    let depth = 0;
    for (const [index, [site]] of records.entries()) {
      const number = site & 0x7fffffff;
      if (kindOf(site) === "log") {
        assert.ok(
          entries.has(number) || exits.has(number) || releases.has(number),
          `record ${index}: log ${number} is in the table`,
        );
        assert.ok(depth > 0 || !releases.has(number), `record ${index}: a call of free outside the list code`);
        depth += entries.has(number) ? 1 : exits.has(number) ? -1 : 0;
        assert.ok(depth >= 0, `record ${index}: an exit with no entry`);
      } else {
        assert.ok(depth > 0, `${program}: record ${index} (site ${site}) was made outside the list code`);
      }
    }
    assert.equal(depth, 0, "every function entered is left");
    // From the first call of freeList on, the records release every node the run made, each once.
    const freeLists = functions.filter(([, , name]) => name === "freeList").map(([, number]) => number);
    const freeing = new Set(
      rows
        .filter(([kind, , owner]) => kind === "entry" && freeLists.includes(owner))
        .map(([, number]) => Number(number)),
    );
    const released = records
      .slice(records.findIndex(([site]) => freeing.has(site & 0x7fffffff) && site !== kReleaseSite))
      .filter(([site]) => site === kReleaseSite)
      .map(([, address]) => String(address));
    const nodes = steps.at(-1).atEnd.plan.nodes.map(({ node }) => String(node));
    assert.equal(nodes.length, lists.flat().length + (program === "weave" ? 3 + lists.flat().length : 1));
    assert.deepEqual([...released].sort(), [...nodes].sort(), `${program}: each node released once`);
    // Every node was allocated while the list code ran, once.
    const allocated = records.filter(([site]) => site === kAllocationSite).map(([, address]) => String(address));
    for (const node of nodes) {
      assert.equal(allocated.filter((address) => address === node).length, 1, `${program}: ${node} allocated once`);
    }
  }
});

// Each run reads every moment of it and its pictures, as the page may, and keeps none: a run at
// the cap kept whole is some 300 MB of text, and the runs before it linger until collected.
test("a run leaves nothing of the run before it: the module's memory stops growing", () => {
  const { memory } = module;
  const { cap } = module.facts;
  const ascending = Array.from({ length: cap }, (_, i) => i + 1);
  const sizes = [];
  for (let run = 0; run < 12; run += 1) {
    const steps = runProgram(module, "weave", [ascending, ascending], { keep: false, plans: false });
    assert.equal(steps.length, 46);
    sizes.push(memory.buffer.byteLength);
  }
  assert.equal(sizes.at(-1), sizes[2], `the memory, run by run: ${sizes.join(", ")}`);
});

// The page makes the module's memory as memory.json says. The programs' own runs, every moment
// and picture of them read, fit its first pages: the page opens on them without the memory
// growing, and a browser that lets it grow no further still shows them.
test("the programs' own runs, read whole, fit the module's first memory", async () => {
  const { initial } = JSON.parse(readFileSync(`${builtIn}/memory.json`, "utf8"));
  const fixed = await openModule({ memoryPages: { initial, maximum: initial } });
  const defaults = ownValues(fixed);
  for (const [program, lists] of [
    ["weave", [defaults[0], defaults[1]]],
    ["turnabout", [defaults[2]]],
  ]) {
    assert.ok(runProgram(fixed, program, lists, { plans: false }).length > 0, program);
  }
});

// Values in ascending order make the longest walks: each insertion and each copy goes to the end.
test("a run at the cap stays far within the record bound", () => {
  const { cap } = module.facts;
  const ascending = Array.from({ length: cap }, (_, i) => i + 1);
  for (const [program, lists] of [
    ["weave", [ascending, ascending]],
    ["turnabout", [ascending]],
  ]) {
    const { records } = module.run(program, lists);
    assert.ok(records * 4 < module.recordBound, `${program}: ${records} records`);
  }
});

test("the last write of each program's own run shows the bytes the program writes", () => {
  const build = resolve(process.env.LISTDEMO_BUILD ?? "build/ci");
  const defaults = ownValues(module);
  for (const [program, lists] of [
    ["weave", [defaults[0], defaults[1]]],
    ["turnabout", [defaults[2]]],
  ]) {
    const steps = runProgram(module, program, lists);
    const native = execFileSync(`${build}/${program}/${program}`, { encoding: "utf8" });
    assert.equal(steps.at(-1).atEnd.output, native, program);
  }
});
