// What the native tools say of each classic mistake in observe/mistakes.def, on the programs' own
// values, against what each mistake is expected to do; and of each program's own code, which they
// find clean. Needs build/ci and build/sanitize-clang (LISTDEMO_BUILD and LISTDEMO_SANITIZED name
// other builds):
//
//   node --test tests/mistakes/
//
// Where build/sanitize-clang is not built and no other is named, only the checks of the list of
// mistakes run, and the diagnoses are skipped, saying why; a build that is named must be there.
// tests/mistakes/repeat runs it again and again, with the stack moved and the C library's code
// paths changed.
//
// Where a fault or a use of an unwritten link is expected, the table names the statement, and its
// line is found in the source, so that an edit of a file moves the expectation with it.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import { dirname } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { macroCalls } from "../../observe/x_macro.mjs";
import { bounds, nativeDiagnosis, readSanitizerReport } from "./native.mjs";

const root = fileURLToPath(new URL("../../", import.meta.url));
const builds = {
  sanitized: process.env.LISTDEMO_SANITIZED ?? "build/sanitize-clang",
  plain: process.env.LISTDEMO_BUILD ?? "build/ci",
};
const source = (file) => readFileSync(`${root}${file}`, "utf8");
const diagnosed =
  process.env.LISTDEMO_SANITIZED !== undefined || existsSync(`${root}${builds.sanitized}/tests/mistakes`)
    ? {}
    : { skip: `${builds.sanitized} is not built (cmake --workflow --preset sanitize-clang)` };

const fields = ["programs", "id", "words", "function", "replaces", "correctFile", "space", "file", "changes"];
const mistakes = macroCalls(source("observe/mistakes.def"), "LISTDEMO_MISTAKE").map((values) => {
  const mistake = Object.fromEntries(fields.map((field, index) => [field, values[index]]));
  return { ...mistake, programs: mistake.programs.split(" "), argumentCount: values.length };
});

// The line of `code` in `file`, which must hold it on exactly one line.
function lineOf(file, code) {
  const lines = source(file).split("\n");
  const found = lines.flatMap((line, index) => (line.includes(code) ? [index + 1] : []));
  assert.equal(found.length, 1, `${file} holds "${code}" on ${found.length} lines, not one`);
  return found[0];
}

// A place in the source: a statement of the mistake's own file, or [file, statement].
const at = (mistake, where) => {
  const [file, code] = Array.isArray(where) ? where : [mistake.file, where];
  return { file, line: lineOf(file, code) };
};

// What each program writes when its own code runs, from the shipped program itself.
const ownOutput = Object.fromEntries(
  ["weave", "turnabout"].map((program) => [
    program,
    execFileSync(`${root}${builds.plain}/${program}/${program}`, { encoding: "utf8" }),
  ]),
);
const OWN = Symbol("the program's own output");

// What each mistake does to each program that calls the function it replaces: a fault (its kind,
// access and statement), whether the run never ends, the nodes lost, the uses of unwritten links,
// and what the run writes. Left out: no fault, an end, nothing lost, no unwritten link read.
// An endless run's losses are not counted: it never ends, and a node it is making as it is stopped
// would count as lost.
const expected = {
  "insert-walks-off-end": {
    // The first insertion into list A walks past its only node and reads the data of null.
    weave: {
      fault: { kind: "null", access: "read", at: "while (current->next->data < value) {" },
      output: "",
    },
  },
  "insert-links-before-reading": {
    // The first insertion links 12 to itself; the second walks round that cycle for ever, before
    // anything is printed. Nothing followed 12 in list A, so no node is cut off.
    weave: { endless: true, output: "" },
  },
  "merge-forgets-to-advance": {
    // 12 is copied into list C again and again, each copy a new node that list C keeps.
    weave: { endless: true, output: "List A: 0 12 36 89 100 \nList B: 0 22 43 91 112 120 \n" },
  },
  "free-then-read-next": {
    // Every line is printed; the release of list A reads the link of its first node, freed.
    weave: {
      fault: {
        kind: "freed",
        access: "read",
        at: "for (Node* node = *head; node != nullptr; node = node->next) {",
      },
      output: OWN,
    },
  },
  "free-then-clear-link": {
    weave: { fault: { kind: "freed", access: "write", at: "node->next = nullptr;" }, output: OWN },
  },
  "create-node-leaves-link": {
    // List A's first node links to 0xbebebebe...: the first insertion's walk tests that link
    // (unwritten) and reads through it.
    weave: {
      fault: {
        kind: "wild",
        access: "read",
        at: ["weave/sorted_list.cpp", "while (current->next != nullptr && current->next->data < value)"],
      },
      unwritten: [["weave/sorted_list.cpp", "while (current->next != nullptr && current->next->data < value)"]],
      output: "",
    },
    // Every link but the last node's is written as the list is built: the first print walks past 4.
    turnabout: {
      fault: {
        kind: "wild",
        access: "read",
        at: ["output/write_values.cpp", "cursor = std::to_chars(cursor, end, node->data).ptr;"],
      },
      unwritten: [
        ["output/write_values.cpp", "for (const Node* node = first; node != nullptr; node = node->next) {"],
        ["output/write_values.cpp", "cursor = std::to_chars(cursor, end, node->data).ptr;"],
      ],
      output: "Original list: ",
    },
  },
  "build-forgets-to-advance": {
    // Each new node takes the place of the one before behind the header: 1, 2 and 3 are lost.
    turnabout: { leaked: 3, output: "Original list: 4 \nReversed list: 4 \n" },
  },
  "reverse-relinks-before-keeping": {
    // 1 is relinked to null before 2 is kept: 2, 3 and 4 are lost.
    turnabout: { leaked: 3, output: "Original list: 1 2 3 4 \nReversed list: 1 \n" },
  },
  "reverse-forgets-header": {
    // The header still leads to 1, now the last node: 4, 3 and 2 are lost.
    turnabout: { leaked: 3, output: "Original list: 1 2 3 4 \nReversed list: 1 \n" },
  },
  "reverse-starts-at-header": {
    // 1 links back to the header: the second print goes round 4 3 2 1 and the header's 0 for ever.
    turnabout: { endless: true, output: { first: "Original list: 1 2 3 4 \nReversed list: ", cycle: "4 3 2 1 0 " } },
  },
  "reverse-stops-one-early": {
    // The loop ends on 4, which is never relinked: the header leads to 3, and 4 is lost.
    turnabout: { leaked: 1, output: "Original list: 1 2 3 4 \nReversed list: 3 2 1 \n" },
  },
  "free-only-header": {
    // The four elements behind the header stay allocated.
    turnabout: { leaked: 4, output: OWN },
  },
};

// The expectation of one program's run with one mistake, with its places found in the source.
function expectationOf(mistake, program) {
  const row = expected[mistake.id]?.[program];
  assert.ok(row, `the table has no expected diagnosis of ${mistake.id} in ${program}`);
  const fault = row.fault ? { kind: row.fault.kind, access: row.fault.access, ...at(mistake, row.fault.at) } : null;
  const endless = row.endless ?? false;
  // A run that never ends is never counted.
  const leaked = endless ? null : (row.leaked ?? 0);
  return {
    fault,
    endless,
    leaked,
    unwritten: (row.unwritten ?? []).map((where) => at(mistake, where)),
    output: row.output === OWN ? ownOutput[program] : row.output,
    // AddressSanitizer's status after any report, LeakSanitizer's included, is 1.
    status: fault !== null || leaked > 0 ? 1 : endless ? "SIGKILL" : 0,
  };
}

function checkOutput(actual, output) {
  if (typeof output === "string") {
    assert.equal(actual, output);
  } else {
    // Stopped at the output bound: the first line, then the cycle as far as it got.
    assert.equal(actual.length, bounds.bytes);
    const whole = output.first + output.cycle.repeat(Math.ceil(bounds.bytes / output.cycle.length));
    assert.equal(actual, whole.slice(0, bounds.bytes));
  }
}

// A stopped run's process group is gone by the time its diagnosis is made.
function checkNothingLeft(tool) {
  assert.throws(() => process.kill(-tool.group, 0), { code: "ESRCH" });
}

describe("the list of mistakes", () => {
  it("gives each mistake every field, an id of its own, and a file named after it beside the code it changes", () => {
    assert.ok(mistakes.length > 0);
    assert.equal(new Set(mistakes.map((mistake) => mistake.id)).size, mistakes.length);
    for (const mistake of mistakes) {
      assert.equal(mistake.argumentCount, fields.length, mistake.id);
      assert.match(mistake.id, /^[a-z]+(-[a-z]+)*$/);
      const name = mistake.id.replaceAll("-", "_");
      assert.equal(mistake.file, `${dirname(mistake.correctFile)}/mistakes/${name}.cpp`);
      const [outer] = mistake.replaces.split(/::(?=[^:]*$)/);
      assert.equal(mistake.replaces, `${outer}::${mistake.function}`);
      assert.equal(mistake.space, outer === "" ? name : `${outer}::${name}`);
      assert.ok(mistake.programs.length > 0);
      assert.ok(mistake.programs.every((program) => program === "weave" || program === "turnabout"));
      assert.ok(mistake.words.length > 0);
      assert.match(source(mistake.file), new RegExp(`^namespace ${mistake.space} \\{$`, "m"));
    }
  });

  it("holds every file of a mistakes/ folder", () => {
    const files = ["node", "output", "weave", "turnabout"].flatMap((folder) =>
      existsSync(`${root}${folder}/mistakes`)
        ? readdirSync(`${root}${folder}/mistakes`)
            .filter((file) => file.endsWith(".cpp"))
            .map((file) => `${folder}/mistakes/${file}`)
        : [],
    );
    assert.deepEqual(files.sort(), mistakes.map((mistake) => mistake.file).sort());
  });

  it("has an expected diagnosis of each mistake in each of its programs, and of nothing else", () => {
    const listed = mistakes.flatMap((mistake) => mistake.programs.map((program) => `${mistake.id} in ${program}`));
    const tabled = Object.entries(expected).flatMap(([id, rows]) =>
      Object.keys(rows).map((program) => `${id} in ${program}`),
    );
    assert.deepEqual(tabled.sort(), listed.sort());
  });

  // The lines a mistake changes, as a line diff shows them: those of the mistake's function and of
  // the correct one that their longest common run of lines leaves out.
  const functionLines = (file, name) => {
    const lines = source(file).split("\n");
    const first = lines.findIndex((line) => new RegExp(`^\\S.*\\b${name}\\(`).test(line));
    assert.ok(first >= 0, `${file} defines no ${name}`);
    let depth = 0;
    for (let last = first; last < lines.length; last += 1) {
      depth += (lines[last].match(/\{/g) ?? []).length - (lines[last].match(/\}/g) ?? []).length;
      if (depth === 0) {
        return lines.slice(first, last + 1);
      }
    }
    assert.fail(`${name} in ${file} never closes`);
  };
  const changedLines = (a, b) => {
    const common = Array.from({ length: a.length + 1 }, () => new Array(b.length + 1).fill(0));
    for (let i = a.length - 1; i >= 0; i -= 1) {
      for (let j = b.length - 1; j >= 0; j -= 1) {
        common[i][j] = a[i] === b[j] ? common[i + 1][j + 1] + 1 : Math.max(common[i + 1][j], common[i][j + 1]);
      }
    }
    return a.length + b.length - 2 * common[0][0];
  };

  it("changes the correct function by as many lines as its line in the list says, the lines the page marks", () => {
    for (const mistake of mistakes) {
      const changed = changedLines(
        functionLines(mistake.correctFile, mistake.function),
        functionLines(mistake.file, mistake.function),
      );
      assert.ok(changed > 0, `${mistake.id} is its function unchanged`);
      assert.equal(changed, Number(mistake.changes), `${mistake.id} changes ${changed} lines of ${mistake.function}`);
    }
  });
});

describe("each program's own code", { concurrency: true, ...diagnosed }, () => {
  for (const program of ["weave", "turnabout"]) {
    it(`${program}: clean under both tools, with the program's exact output`, async () => {
      const diagnosis = await nativeDiagnosis(program, null, builds);
      const { tools, ...found } = diagnosis;
      assert.deepEqual(found, {
        fault: null,
        endless: false,
        leaked: 0,
        unwritten: [],
        output: ownOutput[program],
        status: 0,
      });
      for (const tool of [tools.sanitizers, tools.memcheck]) {
        assert.equal(tool.fault, null, tool.report);
        assert.equal(tool.leaked, 0, tool.report);
        assert.equal(tool.output, ownOutput[program]);
        assert.equal(tool.status, 0, tool.report);
      }
    });
  }
});

describe(
  "each mistake's native diagnosis",
  { concurrency: Math.max(2, Math.floor(availableParallelism() / 2)), ...diagnosed },
  () => {
    for (const mistake of mistakes) {
      for (const program of mistake.programs) {
        it(`${mistake.id} in ${program}`, async () => {
          const expectation = expectationOf(mistake, program);
          const diagnosis = await nativeDiagnosis(program, mistake.id, builds);
          const { sanitizers, memcheck } = diagnosis.tools;
          const reports = `\n--- sanitizers:\n${sanitizers.report}\n--- memcheck:\n${memcheck.report}`;

          assert.deepEqual(diagnosis.fault, expectation.fault, reports);
          assert.equal(diagnosis.endless, expectation.endless, reports);
          assert.equal(diagnosis.leaked, expectation.leaked, reports);
          assert.deepEqual(diagnosis.unwritten, expectation.unwritten, reports);
          assert.equal(diagnosis.status, expectation.status, reports);
          checkOutput(diagnosis.output, expectation.output);

          // Each tool on its own says the same. The sanitizers stop at their first error, where
          // memcheck goes on; UBSan names no access for a member access; LeakSanitizer counts only
          // at an exit that no error came before.
          assert.deepEqual(memcheck.fault, expectation.fault, reports);
          if (expectation.fault === null) {
            assert.equal(sanitizers.fault, null, reports);
          } else {
            const { access, ...where } = sanitizers.fault ?? {};
            const { access: expectedAccess, ...expectedWhere } = expectation.fault;
            assert.deepEqual(where, expectedWhere, reports);
            assert.ok(access === expectedAccess || access === null, reports);
          }
          assert.equal(memcheck.endless, expectation.endless, reports);
          assert.equal(memcheck.leaked, expectation.leaked, reports);
          const counted = expectation.fault === null && !expectation.endless;
          assert.equal(sanitizers.leaked, counted ? expectation.leaked : null, reports);
          if (expectation.endless) {
            checkNothingLeft(sanitizers);
            checkNothingLeft(memcheck);
          }
        });
      }
    }
  },
);

// In the sanitize builds UndefinedBehaviorSanitizer's checks of a member access come before any
// SEGV, so that AddressSanitizer's own report of one is never read above. These are its reports of
// weave_mistaken built with AddressSanitizer alone (-fsanitize=address, clang++), trimmed to their
// first frames: insert-walks-off-end, then create-node-leaves-link.
describe("reading AddressSanitizer's report of a SEGV", () => {
  const segv = (address, hint, frame) =>
    [
      "AddressSanitizer:DEADLYSIGNAL",
      "=================================================================",
      `==31816==ERROR: AddressSanitizer: SEGV on unknown address ${address}(pc 0x55c7b51bb607 bp 0x7ffe33804120 sp 0x7ffe33804060 T0)`,
      "==31816==The signal is caused by a READ memory access.",
      `==31816==Hint: ${hint}`,
      `    #0 0x55c7b51bb607 in ${frame}`,
      "    #1 0x55c7b51b8081 in __wrap__ZN5weave10insertNodeEPP4Nodei ././observe/code_choice.cpp:150:5",
      "    #2 0x55c7b51b69c8 in main ././weave/main.cpp:17:9",
      "",
    ].join("\n");

  it("calls a SEGV in the zero page a read through null", () => {
    const report = segv(
      "0x000000000000 ",
      "address points to the zero page.",
      "weave::insert_walks_off_end::insertNode(Node**, int) ././weave/mistakes/insert_walks_off_end.cpp:14:27",
    );
    assert.deepEqual(readSanitizerReport(report), {
      fault: { kind: "null", access: "read", file: "weave/mistakes/insert_walks_off_end.cpp", line: 14 },
      leaked: null,
    });
  });

  it("calls a SEGV on a high address, which it does not name, a wild read", () => {
    const report = segv(
      "",
      "this fault was caused by a dereference of a high value address (see register values below).  Disassemble the provided pc to learn which register was used.",
      "weave::insertNode(Node**, int) ././weave/sorted_list.cpp:15:55",
    );
    assert.deepEqual(readSanitizerReport(report), {
      fault: { kind: "wild", access: "read", file: "weave/sorted_list.cpp", line: 15 },
      leaked: null,
    });
  });
});
