// The classic mistakes run in the page's module: what each does to the lists at its moment (the
// nodes it loses and the write that loses them, the access where the run stops, what it leaves
// unreleased), against the same file built natively and run under AddressSanitizer,
// UndefinedBehaviorSanitizer and memcheck (./diagnosis.mjs); and that no mistake harms the
// module: a stopped run leaves it, and the other section's, as they were.
import assert from "node:assert/strict";
import { test } from "node:test";
import { agreesWithNative, pageDiagnosis as diagnosisOf, withoutSanitizers } from "./diagnosis.mjs";
import { openModule, ownValues, sources } from "./module.mjs";

const module = await openModule();
const defaults = ownValues(module);
const own = { weave: [defaults[0], defaults[1]], turnabout: [defaults[2]] };

// The line of `file` whose trimmed code is, or begins with, `statement`: one line only; or for
// closingAfter(statement), the closing brace right after that line.
function lineOf(file, statement) {
  if (typeof statement === "object") {
    const line = lineOf(file, statement.closingAfter) + 1;
    assert.equal(sources[file].split("\n")[line - 1].trim(), "}", `a closing brace after ${statement.closingAfter}`);
    return line;
  }
  const found = sources[file].split("\n").flatMap((line, i) => (line.trim().startsWith(statement) ? [i + 1] : []));
  assert.equal(found.length, 1, `${statement} stands once in ${file}`);
  return found[0];
}
const closingAfter = (statement) => ({ closingAfter: statement });
const mergeLine = (statement) => lineOf("weave/mistakes/merge_forgets_to_advance.cpp", statement);

// Every moment of a run, with its step and write.
function momentsOf(lists, ran) {
  return ran.steps.flatMap((step, s) =>
    Array.from({ length: Math.max(1, step.writes) }, (_, w) => ({ s, w, moment: lists.moment(s, w) })),
  );
}

// What the page shows of a mistake's run, on the programs' own values or the row's.
const pageDiagnosis = (lists, program, code, values = own[program]) => diagnosisOf(lists, program, code, values);

const byProgram = module.facts.codes.flatMap((code) => code.programs.map((program) => [program, code]));

test("every mistake is offered to the programs that call the function it replaces, and runs", () => {
  assert.ok(byProgram.filter(([program]) => program === "weave").length >= 4);
  assert.ok(byProgram.filter(([program]) => program === "turnabout").length >= 4);
  for (const [program, code] of byProgram) {
    assert.ok(sources[code.file], `${code.file} is among the sources the page shows`);
    const ran = module.run(program, own[program], code.id);
    assert.ok(ran.steps.length > 0, `${program} with ${code.id}`);
  }
  assert.throws(() => module.run("weave", own.weave, "reverse-forgets-header"), RangeError, "not weave's");
});

// What each mistake does, at its moment, on the programs' own values (or the row's): the nodes it
// loses, at the line of the write that loses them; where it stops and why; what it never releases.
const consequences = [
  {
    code: "build-forgets-to-advance",
    program: "turnabout",
    lost: [
      ["turnabout/mistakes/build_forgets_to_advance.cpp", "last->next = createNode(value);", ["1"]],
      ["turnabout/mistakes/build_forgets_to_advance.cpp", "last->next = createNode(value);", ["2"]],
      ["turnabout/mistakes/build_forgets_to_advance.cpp", "last->next = createNode(value);", ["3"]],
    ],
    leaked: ["1", "2", "3"],
  },
  {
    code: "reverse-relinks-before-keeping",
    program: "turnabout",
    lost: [["turnabout/mistakes/reverse_relinks_before_keeping.cpp", "current->next = previous;", ["2", "3", "4"]]],
    leaked: ["2", "3", "4"],
  },
  {
    // The reversed nodes are held by previous until reverseList returns: they are lost at its
    // return, told at its closing brace.
    code: "reverse-forgets-header",
    program: "turnabout",
    lost: [["turnabout/mistakes/reverse_forgets_header.cpp", closingAfter("return header;"), ["2", "3", "4"]]],
    leaked: ["2", "3", "4"],
    says: /: reverseList returns, and previous goes with it; 2, 3 and 4 are lost: nothing points at them\.$/,
    saidAt: 2,
  },
  {
    // 4, never relinked, is held by current until reverseList returns.
    code: "reverse-stops-one-early",
    program: "turnabout",
    lost: [["turnabout/mistakes/reverse_stops_one_early.cpp", closingAfter("return header;"), ["4"]]],
    leaked: ["4"],
    says: /: reverseList returns, and current goes with it; 4 is lost: nothing points at it\.$/,
    saidAt: 2,
  },
  {
    // The header's link goes with it: the elements behind it are lost as it is released.
    code: "free-only-header",
    program: "turnabout",
    lost: [
      [
        "turnabout/mistakes/free_only_header.cpp",
        "void freeList(Node* header) { std::free(header); }",
        ["1", "2", "3", "4"],
      ],
    ],
    leaked: ["4", "3", "2", "1"],
  },
  {
    // 36 first: 12 is then linked in after 0 before it takes 0's link, which led to 36.
    code: "insert-links-before-reading",
    program: "weave",
    values: [[36, 12], []],
    lost: [["weave/mistakes/insert_links_before_reading.cpp", "current->next = node;", ["36"]]],
    stopped: "bound",
  },
  {
    // On no values the loop's test reads through current, null from the start: only
    // current->next is read, and the stop says so.
    code: "reverse-stops-one-early",
    program: "turnabout",
    values: [[]],
    stopped: "null",
    at: ["turnabout/mistakes/reverse_stops_one_early.cpp", "while (current->next != nullptr) {"],
    says: /: the run stops at a read through null \(the line reads `current->next`, and current is null\)/,
  },
  {
    code: "insert-walks-off-end",
    program: "weave",
    stopped: "null",
    at: ["weave/mistakes/insert_walks_off_end.cpp", "while (current->next->data < value) {"],
    says: /: the run stops at a read through null \(the link of 0 is null\)/,
  },
  {
    code: "free-then-clear-link",
    program: "weave",
    stopped: "released",
    at: ["weave/mistakes/free_then_clear_link.cpp", "node->next = nullptr;"],
    says: /: the run stops at a write of 0, which was released at line \d+ of weave\/mistakes\/free_then_clear_link\.cpp/,
  },
  {
    code: "create-node-leaves-link",
    program: "turnabout",
    stopped: "outside",
    at: ["output/write_values.cpp", "cursor = std::to_chars(cursor, end, node->data).ptr;"],
    says: /: the run stops at a read at 0xbebebebe, which is no node/,
    unwritten: [["output/write_values.cpp", "for (const Node* node = first;"]],
  },
  {
    code: "reverse-starts-at-header",
    program: "turnabout",
    stopped: "bound",
    says: /, and went on round a loop of writeValues, at lines \d+ to \d+ of output\/write_values\.cpp: node goes round 3, 2, 1, header and 4 again and again; first stays at 4\.$/,
  },
  {
    // a never moves on: each round of the merge's loop, its test and the copy under it, copies 12
    // again.
    code: "merge-forgets-to-advance",
    program: "weave",
    stopped: "bound",
    says: new RegExp(
      `, and went on round a loop of mergeLists, at lines ${mergeLine("if (a->data < b->data)")} to ` +
        `${mergeLine("if (a->data < b->data)") + 1} of weave/mistakes/merge_forgets_to_advance\\.cpp: ` +
        "a stays at 12 and b at 22; each of the \\d+ nodes its last 400 writes made holds 12\\.$",
    ),
  },
];

test("each mistake's consequence at its moment: the nodes lost and the write that lost them, where it stops, what it leaks", () => {
  for (const row of consequences) {
    const name = `${row.program} with ${row.code}`;
    const page = pageDiagnosis(module, row.program, row.code, row.values);
    const expectedLost = (row.lost ?? []).map(([file, statement, nodes]) => ({
      at: `${file}:${lineOf(file, statement)}`,
      nodes,
    }));
    assert.deepEqual(
      page.lost.map(({ at, nodes }) => ({ at, nodes: [...nodes].sort() })),
      expectedLost.map(({ at, nodes }) => ({ at, nodes: [...nodes].sort() })),
      `${name}: lost`,
    );
    assert.equal(page.ran.stopped, row.stopped ?? null, `${name}: stopped`);
    const { last } = page;
    if (row.at) {
      const [file, statement] = row.at;
      assert.deepEqual(
        [last.source.file, last.source.line],
        [file, lineOf(file, statement)],
        `${name}: where it stops`,
      );
      assert.equal(last.effect, "stopped");
    }
    if (row.says) {
      // Told at the run's last moment, or at the moment a step's notable write: the one of the
      // step it names.
      const told =
        row.saidAt === undefined
          ? `${last.words} ${last.stopped}`
          : page.notable
              .filter((each) => each.s === row.saidAt)
              .map((each) => module.moment(each.s, each.write).words)
              .join("\n");
      assert.match(told, row.says, name);
    }
    if (row.stopped) {
      assert.notEqual(last.stopped, "", `${name}: its last moment says why the run stopped`);
    }
    assert.deepEqual(page.leaked ?? [], row.leaked ?? [], `${name}: leaked`);
    if (row.leaked) {
      assert.match(last.after, new RegExp(`At the run's end, ${row.leaked.length} nodes? (was|were) never released`));
    }
    for (const [file, statement] of row.unwritten ?? []) {
      assert.ok(page.unwritten.includes(`${file}:${lineOf(file, statement)}`), `${name}: ${page.unwritten}`);
    }
  }
  // The programs' own code loses, leaks and stops nothing.
  for (const program of ["weave", "turnabout"]) {
    const page = pageDiagnosis(module, program, "as-written");
    assert.deepEqual([page.lost, page.leaked, page.ran.stopped, page.unwritten], [[], [], null, []], program);
  }
});

test(
  "every mistake's diagnosis agrees with the native sanitizers' and memcheck's: the same fault at the same line, the same leaks",
  { skip: withoutSanitizers },
  async () => {
    for (const [program, code] of byProgram) {
      await agreesWithNative(pageDiagnosis(module, program, code.id), program, code.id);
    }
  },
);

// The moments of a run, where the memory happens to hold its nodes left out.
const unplaced = (lists, ran) =>
  momentsOf(lists, ran)
    .map(({ moment }) => JSON.stringify(moment).replace(/data-node=\\"\d+\\"/g, "data-node"))
    .join("\n");

test("no mistake harms the module: after a run it stopped, its own code runs exactly as in a fresh module, and the other section's module is as it was", async () => {
  const other = await openModule();
  const otherRan = other.run("turnabout", own.turnabout);
  const otherBefore = unplaced(other, otherRan);
  const fresh = await openModule();
  const expected = Object.fromEntries(
    ["weave", "turnabout"].map((program) => [program, unplaced(fresh, fresh.run(program, own[program]))]),
  );
  for (const [program, code] of byProgram) {
    const lists = await openModule();
    const ran = lists.run(program, own[program], code.id);
    const again = lists.run(program, own[program]);
    assert.equal(again.stopped, null, `${code.id}: the own code after it`);
    assert.equal(unplaced(lists, again), expected[program], `${program} after ${code.id} (${ran.stopped})`);
  }
  assert.equal(unplaced(other, otherRan), otherBefore, "the other section's module");
});

test("a write to a released node is stopped before it lands: the picture at the stop shows the node as its release left it", () => {
  const ran = module.run("weave", own.weave, "free-then-clear-link");
  const s = ran.steps.length - 1;
  const stop = module.plan(s, ran.steps[s].writes - 1);
  const before = module.plan(s, ran.steps[s].writes - 2);
  const freed = (plan) => plan.nodes.filter((node) => node.released).map((node) => [node.node, node.link]);
  assert.deepEqual(freed(stop), freed(before), "no released node's link changed at the stop");
  assert.ok(freed(stop).length > 0);
});

test("a pointer given a link never written holds no node: it is told and drawn as what it is, and no new node appears", () => {
  for (const [program, values] of [
    ["turnabout", own.turnabout],
    ["weave", [[], []]],
  ]) {
    const ran = module.run(program, values, "create-node-leaves-link");
    const moments = momentsOf(module, ran);
    const taken = moments.find(({ moment }) =>
      / takes the link of .*, which createNode never set: it holds no node's address\.$/.test(moment.words),
    );
    assert.ok(taken, `${program}: the write that takes the link`);
    const { s, w, moment } = taken;
    const name = /: (\w+) takes the link/.exec(moment.words)[1];
    assert.ok(moment.text.includes(`${name} → ?`), `${program}: ${moment.text}`);
    const plan = module.plan(s, w);
    const before = module.plan(s, Math.max(0, w - 1));
    assert.equal(plan.nodes.length, before.nodes.length, `${program}: no node where none was made`);
    assert.ok(
      !plan.labels.some(({ role, text }) => role === "name" && text === name),
      `${program}: ${name} has no arrow`,
    );
    assert.ok(
      !plan.key.some(({ mark }) => mark === "new") || ran.steps[s].code.includes("createNode"),
      `${program}: the key tells of no new node`,
    );
  }
});

test("a section whose runs stop again and again stops each where the first stopped, its stack pointer put back each time, and then runs its own code as a fresh module does", async () => {
  const lists = await openModule();
  const fresh = await openModule();
  for (const [program, code] of byProgram) {
    const first = lists.run(program, own[program], code.id);
    if (first.stopped === null || first.stopped === "bound") {
      continue;
    }
    const s = first.steps.length - 1;
    const said = lists.moment(s, first.steps[s].writes - 1).words;
    for (let again = 2; again <= 12; again += 1) {
      const stack = lists.exports.__stack_pointer.value;
      const ran = lists.run(program, own[program], code.id);
      assert.equal(lists.exports.__stack_pointer.value, stack, `${code.id}, run ${again}: the stack pointer`);
      assert.deepEqual(
        [ran.stopped, ran.steps.length, ran.steps[s].writes, lists.moment(s, ran.steps[s].writes - 1).words],
        [first.stopped, first.steps.length, first.steps[s].writes, said],
        `${program} with ${code.id}, run ${again}`,
      );
    }
  }
  for (const program of ["weave", "turnabout"]) {
    assert.equal(
      unplaced(lists, lists.run(program, own[program])),
      unplaced(fresh, fresh.run(program, own[program])),
      `${program} after the stopped runs`,
    );
  }
});
