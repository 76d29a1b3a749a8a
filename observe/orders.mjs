// Makes a learner's every order of the lines of each function that observe/arrangeable.def lists:
// for each order of each subset of the block's lines (each line used once, or left out), the
// function as written with the block in that order, in a file and a namespace of its own, which
// the build's own compiler is handed. Writes, into the build's folder:
//   FOLDER/orders/FUNCTION_CODE.cpp   each order's function (FOLDER the correct file's: turnabout,
//                                     node, weave; CODE its lines' positions, 2_1_3_4, or none)
//   observe/orders.cpp                the orders that compile, one translation unit that includes
//                                     them all, compiled into the build's list of mistakes
//   observe/orders.def                those orders, one line each:
//                                     LISTDEMO_ORDER(programs, id, function, replaces, correctFile,
//                                     space, file), the id "reverseList:2.1.3.4"
//   observe/order_errors.def          the orders that do not compile, with the compiler's first
//                                     error: LISTDEMO_ORDER_ERROR(id, line, "words"), the line its
//                                     place in the order (0 where the error is outside the block)
//   observe/order_lines.def           each block's lines as written, as a learner orders them:
//                                     LISTDEMO_ORDER_LINE(programs, function, position, "text")
// A file is written only where its text changes, so that a build after another compiles nothing
// anew.
//
//   node orders.mjs TABLE SOURCE_ROOT BUILD_ROOT -- COMPILER [FLAG...]

import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import { dirname, join } from "node:path";
import { macroCalls } from "./x_macro.mjs";

const [tablePath, sourceRoot, buildRoot, separator, ...compiler] = process.argv.slice(2);
if (separator !== "--" || compiler.length === 0) {
  console.error("usage: node orders.mjs TABLE SOURCE_ROOT BUILD_ROOT -- COMPILER [FLAG...]");
  process.exit(2);
}

function fail(message) {
  console.error(`orders.mjs: ${message}`);
  process.exit(1);
}

const arrangeable = macroCalls(readFileSync(tablePath, "utf8"), "LISTDEMO_ARRANGEABLE").map(
  ([programs, name, replaces, correctFile, first, count]) => ({
    programs,
    name,
    replaces,
    correctFile,
    first,
    count: Number(count),
  }),
);

const snake = (name) => name.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);
const quotedC = (text) => `"${text.replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"`;

// Every order of every subset of 1..count: [], [1], [2], ..., [1, 2], [2, 1], ...
function ordersOf(count) {
  const orders = [[]];
  const extend = (order) => {
    for (let line = 1; line <= count; line += 1) {
      if (!order.includes(line)) {
        const longer = [...order, line];
        orders.push(longer);
        extend(longer);
      }
    }
  };
  extend([]);
  return orders;
}

// The parts of a function's file that an order of it keeps: its includes, the namespace it stands
// in, the helpers of that namespace's unnamed namespace, and the function, with where its block is.
function partsOf({ name, correctFile, first, count }) {
  const lines = readFileSync(join(sourceRoot, correctFile), "utf8").split("\n");
  const includes = lines.filter((line) => line.startsWith("#include"));
  const outer = lines.map((line) => /^namespace ([\w:]+) \{$/.exec(line)?.[1]).find((found) => found) ?? "";
  // A top-level block, from `start` to the line that balances its braces.
  const blockFrom = (start) => {
    let depth = 0;
    for (let end = start; end < lines.length; end += 1) {
      depth += (lines[end].match(/\{/g) ?? []).length - (lines[end].match(/\}/g) ?? []).length;
      if (depth === 0) {
        return lines.slice(start, end + 1);
      }
    }
    return fail(`${correctFile}: a block from line ${start + 1} never closes`);
  };
  const start = lines.findIndex((line) => new RegExp(`^\\S.*\\b${name}\\(`).test(line));
  if (start < 0) {
    fail(`${correctFile} defines no ${name}`);
  }
  const body = blockFrom(start);
  const at = body.findIndex((line) => line.trim() === first);
  if (at < 0 || at + count > body.length) {
    fail(`${name} in ${correctFile} has no block of ${count} lines from «${first}»`);
  }
  const helpers = lines.flatMap((line, index) => (line === "namespace {" ? blockFrom(index) : []));
  const indent = /^\s*/.exec(body[at])[0];
  const block = body.slice(at, at + count).map((line) => line.trim());
  return { includes, outer, helpers, before: body.slice(0, at), after: body.slice(at + count), indent, block };
}

function write(path, text) {
  const full = join(buildRoot, path);
  if (existsSync(full) && readFileSync(full, "utf8") === text) {
    return;
  }
  mkdirSync(dirname(full), { recursive: true });
  writeFileSync(full, text);
}

// Runs the compiler over `file`, checking it only; resolves to its first error, or null.
function compile(file) {
  return new Promise((resolvePromise, reject) => {
    const [command, ...flags] = compiler;
    const child = spawn(command, [...flags, "-fsyntax-only", "-w", `-I${sourceRoot}`, join(buildRoot, file)], {
      stdio: ["ignore", "ignore", "pipe"],
    });
    let errors = "";
    child.stderr.on("data", (chunk) => {
      errors += chunk;
    });
    child.on("error", reject);
    child.on("close", (status) => {
      if (status === 0) {
        resolvePromise(null);
        return;
      }
      const found = errors
        .split("\n")
        .map((line) => /^(?:.*?):(\d+):\d+: (?:fatal )?error: (.*)$/.exec(line))
        .find((match) => match);
      if (!found) {
        reject(new Error(`${file} did not compile, and the compiler named no error:\n${errors}`));
        return;
      }
      resolvePromise({ line: Number(found[1]), words: found[2] });
    });
  });
}

const orders = [];
const lineRows = [];
for (const function_ of arrangeable) {
  const parts = partsOf(function_);
  // As a learner reads them: without a comment that speaks to the analysers, as the page shows
  // the sources.
  parts.block.forEach((text, i) =>
    lineRows.push(
      `LISTDEMO_ORDER_LINE(${quotedC(function_.programs)}, ${function_.name}, ${i + 1}, ` +
        `${quotedC(text.replace(/\s*\/\/\s*(NOLINT|cppcheck-suppress)\b.*$/, ""))})`,
    ),
  );
  const folder = dirname(function_.correctFile);
  for (const order of ordersOf(function_.count)) {
    const code = order.join(".");
    const tag = order.length === 0 ? "none" : order.join("_");
    const space = `${parts.outer === "" ? "" : `${parts.outer}::`}order_${snake(function_.name)}_${tag}`;
    const file = `${folder}/orders/${snake(function_.name)}_${tag}.cpp`;
    const head = [
      `// ${function_.correctFile}'s ${function_.name}, its block of ${function_.count} lines from`,
      `// \`${function_.first}\` in a learner's order: ${code === "" ? "every line left out" : code}.`,
      ...parts.includes,
      "",
      `namespace ${space} {`,
      "",
      ...(parts.helpers.length > 0 ? [...parts.helpers, ""] : []),
      ...parts.before,
    ];
    const text = [
      ...head,
      ...order.map((line) => parts.indent + parts.block[line - 1]),
      ...parts.after,
      "",
      `}  // namespace ${space}`,
      "",
    ].join("\n");
    write(file, text);
    orders.push({ function_, code, space, file, firstLine: head.length + 1, length: order.length });
  }
}

// The compiler over every order, a few at once.
const results = new Array(orders.length);
let next = 0;
await Promise.all(
  Array.from({ length: Math.max(1, availableParallelism()) }, async () => {
    while (next < orders.length) {
      const index = next;
      next += 1;
      results[index] = await compile(orders[index].file);
    }
  }),
);

const compiled = [];
const errors = [];
orders.forEach((order, index) => {
  const id = `${order.function_.name}:${order.code}`;
  const error = results[index];
  if (error === null) {
    compiled.push(order);
    return;
  }
  const position = error.line - order.firstLine + 1;
  const line = position >= 1 && position <= order.length ? position : 0;
  errors.push(`LISTDEMO_ORDER_ERROR(${quotedC(id)}, ${line}, ${quotedC(error.words)})`);
});

const header = (what) => `// Made by observe/orders.mjs from observe/arrangeable.def: ${what}\n`;
write(
  "observe/orders.def",
  header("the orders that compile.") +
    compiled
      .map(
        ({ function_, code, space, file }) =>
          `LISTDEMO_ORDER(${quotedC(function_.programs)}, ${quotedC(`${function_.name}:${code}`)}, ${function_.name}, ` +
          `${function_.replaces}, ${quotedC(function_.correctFile)}, ${space}, ${quotedC(file)})`,
      )
      .map((line) => `${line}\n`)
      .join(""),
);
write(
  "observe/order_errors.def",
  header("the orders that do not compile.") + errors.map((line) => `${line}\n`).join(""),
);
write("observe/order_lines.def", header("each block's lines.") + lineRows.map((line) => `${line}\n`).join(""));
write(
  "observe/orders.cpp",
  header("every order that compiles, in one translation unit.") +
    compiled.map(({ file }) => `#include "${file}"\n`).join(""),
);
console.log(
  `${orders.length} orders of ${arrangeable.length} functions: ${compiled.length} compile, ${errors.length} do not`,
);
