// What the page shows of a run of a mistake or of a learner's order, in the terms of a native
// diagnosis (tests/mistakes/native.mjs), and the check that both say the same: the same fault at
// the same line, the same endlessness, the same nodes never released, the reads of what was never
// written. The native side needs the sanitize-clang and ci builds (LISTDEMO_SANITIZED and
// LISTDEMO_BUILD name others; LISTDEMO_SANITIZED=none leaves the comparison out).
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { nativeDiagnosis } from "../mistakes/native.mjs";

const sanitized = process.env.LISTDEMO_SANITIZED ?? "build/sanitize-clang";

// Why the comparison with the native tools is left out, or false where it is made.
export const withoutSanitizers =
  sanitized === "none"
    ? "LISTDEMO_SANITIZED=none"
    : !existsSync(sanitized)
      ? `no sanitized build at ${sanitized}: build it with cmake --workflow --preset sanitize-clang`
      : false;

// The run of `program` on `values` with `code`, from its steps' notable moments and its last
// moment.
export function pageDiagnosis(lists, program, code, values) {
  const ran = lists.run(program, values, code);
  const notable = ran.steps.flatMap((_, s) => lists.step(s).notable.map((each) => ({ ...each, s })));
  const s = ran.steps.length - 1;
  const last = lists.moment(s, Math.max(0, ran.steps[s].writes - 1));
  const kinds = {
    null: "null",
    released: "freed",
    outside: "wild",
    "released-twice": "double-free",
    "released-no-node": "bad-free",
  };
  const fault =
    last.effect === "stopped" && ran.stopped in kinds
      ? {
          kind: kinds[ran.stopped],
          access: /the run stops at a write/.test(last.words) ? "write" : "read",
          file: last.source.file,
          line: last.source.line,
        }
      : null;
  return {
    ran,
    last,
    notable,
    fault,
    endless: ran.stopped === "bound" || ran.stopped === "turning",
    leaked: ran.stopped === null ? last.leaked : null,
    unwritten: notable.filter((each) => each.effect === "unwritten").map((each) => `${each.file}:${each.line}`),
    lost: notable
      .filter((each) => each.lost.length > 0)
      .map((each) => ({ at: `${each.file}:${each.line}`, nodes: each.lost })),
  };
}

// Runs `code` natively on the programs' own values and asserts that it agrees with `page`, the
// page's diagnosis of the same run.
export async function agreesWithNative(page, program, code) {
  const name = `${program} with ${code}`;
  const native = await nativeDiagnosis(program, code, { sanitized, plain: process.env.LISTDEMO_BUILD ?? "build/ci" });
  assert.equal(page.endless, native.endless, `${name}: a run that never ends stops at the record bound`);
  if (native.fault === null || page.fault === null) {
    assert.deepEqual(page.fault, native.fault, `${name}: a fault on one side only`);
  } else {
    assert.equal(page.fault.kind, native.fault.kind, `${name}: kind`);
    assert.deepEqual([page.fault.file, page.fault.line], [native.fault.file, native.fault.line], `${name}: line`);
    if (native.fault.access !== null) {
      assert.equal(page.fault.access, native.fault.access, `${name}: access`);
    }
  }
  if (native.leaked !== null && page.leaked !== null) {
    assert.equal(page.leaked.length, native.leaked, `${name}: leaked`);
  }
  // memcheck names the uses of what was never written; the page names each read of it, and the
  // access it stops at.
  const seen = [...page.unwritten, ...(page.fault ? [`${page.fault.file}:${page.fault.line}`] : [])];
  for (const { file, line } of native.unwritten) {
    assert.ok(seen.includes(`${file}:${line}`), `${name}: memcheck's ${file}:${line} is not among ${seen}`);
  }
}
