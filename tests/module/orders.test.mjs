// A learner's own orders of a function's lines, run in the page's module: each order that compiles
// runs in place of the function, and what it does to the lists is observed as a mistake's is; the
// run's last moment says plainly whether it does what the code as written does, or the first thing
// it does otherwise. Each order that compiles agrees with the same order built natively and run
// under the sanitizers and memcheck (./diagnosis.mjs); each that does not carries the compiler's
// first error, at its line in the order.
import assert from "node:assert/strict";
import { test } from "node:test";
import { agreesWithNative, pageDiagnosis, withoutSanitizers } from "./diagnosis.mjs";
import { openModule, ownValues, sources } from "./module.mjs";

const module = await openModule();
const defaults = ownValues(module);
const own = { weave: [defaults[0], defaults[1]], turnabout: [defaults[2]] };
const arrangeable = module.facts.arrangeable;

// Every order of every subset of 1..count, as an order's code writes it: "", "1", "2.1", ...
function ordersOf(count) {
  const orders = [];
  const extend = (order) => {
    orders.push(order.join("."));
    for (let line = 1; line <= count; line += 1) {
      if (!order.includes(line)) {
        extend([...order, line]);
      }
    }
  };
  extend([]);
  return orders;
}

const everyOrder = arrangeable.flatMap(({ function: name, programs, lines, errors }) =>
  ordersOf(lines.length).map((order) => ({
    name,
    programs,
    order,
    id: `${name}:${order}`,
    error: errors.find((error) => error.order === order) ?? null,
  })),
);

test("the functions a learner may order, each with its lines as written, in the programs that call it", () => {
  const functions = Object.fromEntries(
    arrangeable.map(({ function: name, programs, lines }) => [name, { programs, lines }]),
  );
  assert.deepEqual(functions.reverseList, {
    programs: ["turnabout"],
    lines: [
      "Node* const following = current->next;",
      "current->next = previous;",
      "previous = current;",
      "current = following;",
    ],
  });
  assert.deepEqual(functions.freeNodes.programs, ["weave", "turnabout"]);
  assert.deepEqual(
    Object.entries(functions).map(([name, { lines }]) => `${name} ${lines.length}`),
    ["reverseList 4", "buildList 2", "freeNodes 3", "insertNode 2", "mergeLists 2"],
  );
  // Every order of every subset: 65 of four lines, 16 of three, 5 of two.
  assert.equal(everyOrder.length, 65 + 5 + 16 + 5 + 5);
});

test("an order that does not compile runs nothing, and carries the compiler's first error at its line in the order", () => {
  const refused = everyOrder.filter(({ error }) => error !== null);
  assert.ok(refused.length > 0);
  const following = everyOrder.find(({ id }) => id === "reverseList:2.3.4");
  assert.deepEqual(following.error, { order: "2.3.4", line: 3, words: "use of undeclared identifier 'following'" });
  for (const { id, name, order, programs, error } of refused) {
    assert.ok(error.line >= 1 && error.line <= order.split(".").length, `${id}: the line of the order it names`);
    assert.throws(() => module.run(programs[0], own[programs[0]], id), RangeError, `${id} runs nothing`);
    // Each line used in the order is the function's own: the error is the order's, not the page's.
    assert.ok(
      name in { reverseList: 1, freeNodes: 1 },
      `${id}: only an order that uses a variable before it is declared fails`,
    );
  }
  // An order that uses each line before it is needed compiles.
  assert.equal(everyOrder.find(({ id }) => id === "reverseList:1.2.3.4").error, null);
});

// What each order does at its moment, on the programs' own values: the verdict at the run's last
// moment, how the run ends, and where the order's own source shows it.
const consequences = [
  {
    id: "reverseList:1.2.3.4",
    verdict: /^Your order does what the code as written does on these values/,
    stopped: null,
  },
  {
    id: "reverseList:2.1.3.4",
    verdict: /^Your order loses 2, 3 and 4 at line \d+, step 3, write \d+: the link of 1 now points at null; /,
    stopped: null,
    lost: ["2", "3", "4"],
  },
  {
    id: "reverseList:1.2.3",
    verdict:
      /^Your order loses 2, 3 and 4 at .*Then it stops the run at step 3, write \d+: the list code made more reads, writes and calls than the page records/,
    stopped: "bound",
  },
  {
    // A loop with nothing in it turns without a record: it is stopped all the same.
    id: "reverseList:",
    verdict:
      /^Your order stops the run at step 3, write 2: a loop of the list code went round with no write, nor a read of a node, more times than the page records reads, writes and calls, [\d,]+\.$/,
    stopped: "turning",
    said: /^The run stopped: a loop of reverseList, in turnabout\/orders\/reverse_list_none\.cpp, went round [\d,]+ times with no write, nor a read of a node: header stays at header, previous at null and current at 1\.$/,
  },
  {
    id: "freeNodes:",
    program: "weave",
    verdict: /^Your order stops the run at step 15, before any write: a loop of the list code went round/,
    stopped: "turning",
    // Stopped before it wrote, the release has the output the code as written has as it begins.
    outputAsAt: 15,
    said: /^The run stopped: a loop of freeNodes, in node\/orders\/free_nodes_none\.cpp, went round/,
  },
  {
    id: "freeNodes:2.1.3",
    program: "weave",
    verdict:
      /Then it stops the run at step \d+, write \d+: a read or a write of a node already released, where a native run would crash\.$/,
    stopped: "released",
  },
  {
    id: "insertNode:2.1",
    verdict:
      /^After step 4, your order leaves listA → 0 → 12 → 12, where the code as written leaves listA → 0 → 12 → null\. Then it stops the run/,
    stopped: "bound",
  },
  {
    id: "insertNode:1",
    verdict: /^Your order loses 12 at line \d+, step 4, write \d+: insertNode returns, and node goes with it; /,
    stopped: null,
  },
  {
    id: "buildList:",
    verdict:
      /^After step 1, your order leaves list → header → null, where the code as written leaves list → header → 1 → 2 → 3 → 4 → null\.$/,
    stopped: null,
  },
  {
    id: "mergeLists:2.1",
    verdict:
      /^Your order stops the run at step \d+, write \d+: a read or a write through null, where a native run would crash\.$/,
    stopped: "null",
  },
];

test("each order's consequence at its moment, said plainly at the run's end beside the code as written", () => {
  for (const row of consequences) {
    const { programs } = everyOrder.find(({ id }) => id === row.id);
    const program = row.program ?? programs[0];
    const page = pageDiagnosis(module, program, row.id, own[program]);
    assert.equal(page.ran.stopped, row.stopped, `${row.id}: how the run ends`);
    assert.match(page.last.verdict, row.verdict, row.id);
    if (row.said) {
      assert.match(page.last.stopped, row.said, `${row.id}: the last moment's words`);
    }
    if (row.outputAsAt) {
      module.run(program, own[program]);
      assert.equal(page.last.output, module.moment(row.outputAsAt - 1, 0).output, `${row.id}: the output`);
    }
    if (row.stopped === "turning") {
      // One count of the loop's turns: the bound, in the last moment's words and in the verdict.
      const turns = /went round ([\d,]+) times/.exec(page.last.stopped)?.[1];
      const bound = /reads, writes and calls, ([\d,]+)\.$/.exec(page.last.verdict)?.[1];
      assert.ok(turns !== undefined && turns === bound, `${row.id}: went round ${turns} times, the bound ${bound}`);
    }
    if (row.lost) {
      assert.deepEqual(
        page.lost
          .map(({ nodes }) => nodes)
          .flat()
          .sort(),
        row.lost,
        `${row.id}: lost`,
      );
    }
    // The order's own function is what ran: its source is among the page's, with the lines in its order.
    const [name, order] = row.id.split(":");
    const file = page.notable.find(({ file }) => file.includes("/orders/"))?.file ?? page.last.source?.file;
    if (file?.includes("/orders/")) {
      const lines = arrangeable.find(({ function: f }) => f === name).lines;
      const text = sources[file].slice(sources[file].indexOf(`${name}(`));
      const used = order === "" ? [] : order.split(".").map((position) => lines[position - 1]);
      const at = used.map((line) => text.indexOf(line));
      assert.ok(
        at.every((place, i) => place >= 0 && (i === 0 || place > at[i - 1])),
        `${row.id}: its lines in its order in ${file}`,
      );
    }
  }
  // The code as written says nothing of a verdict.
  const asWritten = pageDiagnosis(module, "turnabout", "as-written", own.turnabout);
  assert.equal(asWritten.last.verdict, "");
});

// "loses 2, 3 and 4 at line 12, step 3, write 3": the nodes, the line, the step and the write.
const lossNamed = /loses (.+?) at line (\d+), step (\d+), write (\d+):/;

test("where an order's verdict says it loses nodes, it names the run's first loss: its nodes, its line, its step and its write", () => {
  let named = 0;
  for (const { id, programs, error } of everyOrder) {
    for (const program of error === null ? programs : []) {
      const page = pageDiagnosis(module, program, id, own[program]);
      const found = lossNamed.exec(page.last.verdict);
      if (found === null) {
        continue;
      }
      named += 1;
      const [, nodes, line, step, write] = found;
      const first = page.notable.find(({ lost }) => lost.length > 0);
      assert.ok(first, `${program} with ${id}: a loss among the notable moments`);
      assert.deepEqual(
        { nodes: nodes.split(/, | and /), line: Number(line), step: Number(step), write: Number(write) },
        { nodes: first.lost, line: first.line, step: first.s + 1, write: first.write + 1 },
        `${program} with ${id}: ${page.last.verdict}`,
      );
      assert.equal(
        module.moment(first.s, first.write).source.line,
        first.line,
        `${program} with ${id}: the moment's line`,
      );
    }
  }
  assert.ok(named > 5, `${named} verdicts name a loss`);
});

test(
  "every order that compiles agrees with the native sanitizers' and memcheck's: the same fault at the same line, the same leaks",
  { skip: withoutSanitizers },
  async () => {
    const compiled = everyOrder.filter(({ error }) => error === null);
    const runs = compiled.flatMap(({ id, programs }) => programs.map((program) => ({ id, program })));
    // The native runs at once, a few at a time: each that never ends takes the tools' bounds.
    const pending = [...runs];
    await Promise.all(
      Array.from({ length: 6 }, async () => {
        while (pending.length > 0) {
          const { id, program } = pending.shift();
          const lists = await openModule();
          await agreesWithNative(pageDiagnosis(lists, program, id, own[program]), program, id);
        }
      }),
    );
  },
);
