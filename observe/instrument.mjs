// Instruments the page's module where it runs the list code, and writes the table of those sites.
//
// binaryen's wasm-opt gives every load and store of the module a call to an observer, with a
// number for the site, and every function entry and exit a log with a number of its own. Its text
// form of the result puts beside each instruction the instruction's offset in the module it read,
// and the module's debug information maps those offsets to source lines, to functions and, for a
// store into a function's stack frame, to the local variable written. From both, this writes one
// row for each site of the list code (node/, output/, weave/, turnabout/) that the page observes;
// observe/trace.hpp describes the rows. Every other call to the observer, at the drawing's and the
// libraries' sites and at the list code's own that tell nothing (a read of a local variable), is
// taken out of the text again, which binaryen's wasm-as then assembles: the module observes the
// list code alone, and runs everything else at full speed.
//
//   node instrument.mjs WASM_OPT WASM_AS LLVM_DWARFDUMP MODULE OBSERVED SITES BUILD_ROOT
//   (BUILD_ROOT: the build's folder, where it made the learner's orders of the list code's lines)

import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const [wasmOpt, wasmAs, dwarfdump, modulePath, observedPath, sitesPath, buildRoot] = process.argv.slice(2);
// The module exports its stack pointer, a mutable global, as the page's build links it.
const features = ["--enable-mutable-globals"];
const passes = ["-g", ...features, "--log-execution", "--instrument-memory"];
const listFolders = /^(node|output|weave|turnabout)\//;
// The list code's sources, as the debug information names them: from the repository's root.
const sourceRoot = fileURLToPath(new URL("../", import.meta.url));

const run = (command, args) =>
  execFileSync(command, args, { encoding: "utf8", maxBuffer: 1 << 30, stdio: ["ignore", "pipe", "inherit"] });

function fail(message) {
  console.error(`instrument.mjs: ${message}`);
  process.exit(1);
}

// "././weave/merge.cpp" and "./weave" + "merge.cpp" alike: "weave/merge.cpp".
const fromRoot = (path) => path.replace(/^(\.\/)+/, "");

// The rows of the line table: address, file, line, and whether the row ends the prologue or a
// sequence.
function lineRows(text) {
  const rows = [];
  let directories = [];
  let files = [];
  let file = null;
  for (const line of text.split("\n").map((l) => l.trim())) {
    let m;
    if (line.startsWith("debug_line[")) {
      directories = ["."];
      files = [];
    } else if ((m = /^include_directories\[\s*(\d+)\] = "(.*)"$/.exec(line))) {
      directories[Number(m[1])] = m[2];
    } else if ((m = /^file_names\[\s*(\d+)\]:$/.exec(line))) {
      file = Number(m[1]);
      files[file] = {};
    } else if (file !== null && (m = /^name: "(.*)"$/.exec(line))) {
      files[file].name = m[1];
    } else if (file !== null && (m = /^dir_index: (\d+)$/.exec(line))) {
      files[file].directory = directories[Number(m[1])];
      file = null;
    } else if ((m = /^0x([0-9a-f]+)\s+(\d+)\s+\d+\s+(\d+)\s+\d+\s+\d+\s*(.*)$/.exec(line))) {
      const { name = "", directory = "." } = files[Number(m[3])] ?? {};
      rows.push({
        address: parseInt(m[1], 16),
        line: Number(m[2]),
        file: fromRoot(name.startsWith("/") ? name : `${directory}/${name}`),
        prologueEnd: m[4].includes("prologue_end"),
        end: m[4].includes("end_sequence"),
      });
    }
  }
  return rows;
}

// The row that covers `address`: the last row at or before it in a sequence that goes past it.
function rowAt(rows, address) {
  let found = null;
  for (let i = 0; i + 1 < rows.length; i += 1) {
    if (
      !rows[i].end &&
      rows[i].address <= address &&
      address < rows[i + 1].address &&
      (found === null || rows[i].address >= found.address)
    ) {
      found = rows[i];
    }
  }
  return found;
}

// The debug information's entries as a tree: tag, attributes and children.
function entries(text) {
  const root = { tag: "root", attributes: {}, children: [], depth: -1 };
  const stack = [root];
  let current = null;
  for (const line of text.split("\n")) {
    let m;
    if ((m = /^0x[0-9a-f]+:(\s+)(DW_TAG_\w+|NULL)/.exec(line))) {
      const depth = m[1].length;
      if (m[2] === "NULL") {
        current = null;
        continue;
      }
      while (stack.at(-1).depth >= depth) {
        stack.pop();
      }
      current = { tag: m[2], attributes: {}, children: [], depth };
      stack.at(-1).children.push(current);
      stack.push(current);
    } else if (current !== null && (m = /^\s+(DW_AT_\w+)\s+\((.*)\)$/.exec(line))) {
      current.attributes[m[1]] = m[2];
    }
  }
  return root;
}

const quoted = (value) => /"(.*)"/.exec(value ?? "")?.[1] ?? "";

// What a variable of this type holds, for those the page shows.
function holdsOf(type) {
  if (/^(const )?Node \*(const)?$/.test(type)) {
    return "node";
  }
  if (/^Node \*(const )?\*(const)?$/.test(type)) {
    return "head";
  }
  return /^(const )?(std::)?int32_t$/.test(type) ? "value" : null;
}

// The functions of the list code that the module holds, each with its code's range, the local
// that holds its frame's base, and its variables that live in the frame.
function listFunctions(tree) {
  const found = [];
  const visit = (entry, into) => {
    for (const child of entry.children) {
      const a = child.attributes;
      // A function the linker left out has "dead code" for its address.
      if (
        child.tag === "DW_TAG_subprogram" &&
        /^0x/.test(a.DW_AT_low_pc ?? "") &&
        a.DW_AT_frame_base &&
        listFolders.test(fromRoot(quoted(a.DW_AT_decl_file)))
      ) {
        const frame = /DW_OP_WASM_location 0x0 0x([0-9a-f]+)/.exec(a.DW_AT_frame_base);
        const fn = {
          name: quoted(a.DW_AT_name),
          file: fromRoot(quoted(a.DW_AT_decl_file)),
          firstLine: Number(a.DW_AT_decl_line),
          low: parseInt(a.DW_AT_low_pc, 16),
          high: parseInt(a.DW_AT_high_pc, 16),
          frameLocal: frame ? parseInt(frame[1], 16) : null,
          variables: [],
        };
        found.push(fn);
        visit(child, { fn, scope: [0, 0] });
      } else if (into && child.tag === "DW_TAG_lexical_block" && a.DW_AT_low_pc) {
        visit(child, { ...into, scope: [parseInt(a.DW_AT_low_pc, 16), parseInt(a.DW_AT_high_pc, 16)] });
      } else if (into && (child.tag === "DW_TAG_variable" || child.tag === "DW_TAG_formal_parameter")) {
        const offset = /DW_OP_fbreg \+?(-?\d+)/.exec(a.DW_AT_location ?? "");
        if (offset) {
          into.fn.variables.push({
            name: quoted(a.DW_AT_name),
            offset: Number(offset[1]),
            holds: holdsOf(quoted(a.DW_AT_type)),
            scope: into.scope,
          });
        }
      } else if (!into) {
        visit(child, null);
      }
    }
  };
  visit(tree, null);
  return found.sort((x, y) => x.low - y.low);
}

const rows = lineRows(run(dwarfdump, ["--debug-line", modulePath]));
const functions = listFunctions(entries(run(dwarfdump, ["--debug-info", modulePath])));
if (functions.length === 0) {
  fail(`${modulePath} holds no debug information of the list code: is it compiled with -g?`);
}
// The line of the brace that closes a function, from the line of its declaration: the line table
// ends at its last statement, and the page shows the whole function.
function closingLine(file, firstLine) {
  const path = existsSync(`${sourceRoot}${file}`) ? `${sourceRoot}${file}` : `${buildRoot}/${file}`;
  const lines = readFileSync(path, "utf8").split("\n");
  let depth = 0;
  for (let number = firstLine; number <= lines.length; number += 1) {
    const code = lines[number - 1].replace(/"(\\.|[^"\\])*"|'(\\.|[^'\\])*'/g, "").replace(/\/\/.*$/, "");
    for (const c of code) {
      depth += c === "{" ? 1 : c === "}" ? -1 : 0;
      if (c === "}" && depth === 0) {
        return number;
      }
    }
  }
  return firstLine;
}

// wasm-opt's text goes to its standard output; the warning that it writes no module is expected.
const text = execFileSync(wasmOpt, [modulePath, ...passes, "--print"], {
  encoding: "utf8",
  maxBuffer: 1 << 30,
  stdio: ["ignore", "pipe", "ignore"],
}).split("\n");

// Each function the module defines, by the name its name section gives it: where its body starts,
// as the debug information counts code offsets (from the start of the code section's contents).
function functionBodies(bytes) {
  let at = 8; // past the magic number and the version
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) {
        return value;
      }
    }
  };
  const skipName = () => {
    const length = leb();
    at += length;
  };
  const limits = () => {
    const flags = bytes[at++];
    leb();
    if (flags & 1) {
      leb();
    }
  };
  let imported = 0;
  const starts = [];
  const names = new Map();
  while (at < bytes.length) {
    const id = bytes[at++];
    const end = leb() + at;
    if (id === 2) {
      for (let count = leb(); count > 0; count -= 1) {
        skipName(); // the module's
        skipName(); // the field's
        const kind = bytes[at++];
        if (kind === 0) {
          leb();
          imported += 1;
        } else if (kind === 1) {
          at += 1;
          limits();
        } else if (kind === 2) {
          limits();
        } else {
          at += 2;
        }
      }
    } else if (id === 10) {
      const contents = at;
      for (let count = leb(); count > 0; count -= 1) {
        const size = leb();
        starts.push(at - contents);
        at += size;
      }
    } else if (id === 0) {
      const length = leb();
      const section = Buffer.from(bytes.subarray(at, at + length)).toString();
      at += length;
      while (section === "name" && at < end) {
        const kind = bytes[at++];
        const subsectionEnd = leb() + at;
        if (kind === 1) {
          for (let count = leb(); count > 0; count -= 1) {
            const index = leb();
            const size = leb();
            names.set(index, Buffer.from(bytes.subarray(at, at + size)).toString());
            at += size;
          }
        }
        at = subsectionEnd;
      }
    }
    at = end;
  }
  const bodies = new Map();
  starts.forEach((start, index) => {
    const name = names.get(imported + index);
    if (name !== undefined && !bodies.has(name)) {
      bodies.set(name, start);
    }
  });
  return bodies;
}

// The module is linked with --wrap for the list code's functions, so that their calls go through
// the choice of the code they run (observe/code_choice.hpp). wasm-ld sends every reference to a
// wrapped function to its wrapper, those of the debug information included: the wrapped function's
// range, scopes and lines start where its wrapper does. Each is moved back by the distance between
// the two, the wrapper being the function named __wrap_... that calls it (and no other function of
// the module's own).
function unwrapDebugInformation() {
  const bodies = functionBodies(readFileSync(modulePath));
  // "weave::insertNode\28Node**\2c\20int\29" in wasm-opt's text is "weave::insertNode(Node**, int)".
  const named = (escaped) => escaped.replace(/\\([0-9a-f]{2})/gi, (_, code) => String.fromCharCode(parseInt(code, 16)));
  let wrapper = null;
  const wrappers = [];
  for (const line of text) {
    const start = /^ \(func \$(\S+)/.exec(line);
    const call = /^\s*\(call \$(\S+)$/.exec(line);
    if (start) {
      wrapper = named(start[1]).startsWith("__wrap_") ? { name: named(start[1]), calls: new Set() } : null;
      if (wrapper) {
        wrappers.push(wrapper);
      }
    } else if (wrapper && call && bodies.has(named(call[1]))) {
      wrapper.calls.add(named(call[1]));
    }
  }
  for (const { name, calls } of wrappers) {
    const at = bodies.get(name);
    const moved = functions.filter((fn) => fn.low === at);
    if (moved.length === 0) {
      continue; // the wrapper of a function that is no list code's, such as free
    }
    if (calls.size !== 1) {
      fail(`${name} calls ${calls.size} of the module's functions, not one: which does it wrap?`);
    }
    const distance = bodies.get([...calls][0]) - at;
    for (const fn of moved) {
      fn.low += distance;
      fn.high += distance;
      for (const variable of fn.variables) {
        if (variable.scope[1] !== 0) {
          variable.scope = variable.scope.map((address) => address + distance);
        }
      }
    }
    // The rows of each function are a sequence of their own, which the wrapped one's starts at.
    for (let first = 0; first < rows.length; first += 1) {
      if (rows[first].address === at && (first === 0 || rows[first - 1].end)) {
        for (let row = first; row < rows.length; row += 1) {
          rows[row].address += distance;
          if (rows[row].end) {
            break;
          }
        }
      }
    }
  }
  functions.sort((x, y) => x.low - y.low);
}
unwrapDebugInformation();

const functionAt = (address) => functions.find((fn) => fn.low <= address && address < fn.high);
for (const fn of functions) {
  const own = rows.filter((row) => !row.end && fn.low <= row.address && row.address < fn.high);
  fn.lastLine = Math.max(
    closingLine(fn.file, fn.firstLine),
    ...own.filter((row) => row.file === fn.file).map((row) => row.line),
  );
  fn.prologueEnd = own.find((row) => row.prologueEnd)?.address ?? fn.low;
}

const codeOffset = (line) => /;; code offset: 0x([0-9a-f]+)/.exec(line ?? "");
const constant = (line) => Number(/\(i32\.const (-?\d+)\)/.exec(line)[1]);
// The next line at or after `at` that is not an offset annotation.
const nextCode = (at) => {
  while (codeOffset(text[at])) {
    at += 1;
  }
  return at;
};

const sites = [];
const logs = [];
// The logs at the tops of the list code's loops, each called as the one log kTurn: the observer
// counts the turns that record nothing, so that a loop of the list code which touches only its own
// variables still ends at the record bound.
const turns = new Set();
const kTurn = 0x7fffffff;
// Each call of free in the list code gets a log of its own just before it, numbered after every
// log binaryen made, so that the release it records comes with its line.
const releases = [];
let nextLog =
  Math.max(...text.flatMap((line, i) => (/^\s*\(call \$log_execution$/.test(line) ? [constant(text[i + 1])] : []))) + 1;
let fn = null; // the list function being read, or null inside any other
for (let i = 0; i < text.length; i += 1) {
  const line = text[i];
  if (/^ \(func /.test(line)) {
    let end = i + 1;
    while (end < text.length && !/^ \(func /.test(text[end])) {
      end += 1;
    }
    const first = text.slice(i, end).map(codeOffset).find(Boolean);
    fn = first ? (functionAt(parseInt(first[1], 16)) ?? null) : null;
    continue;
  }
  if (fn === null) {
    continue;
  }
  if (/^\s*\(call \$log_execution$/.test(line)) {
    const number = constant(text[i + 1]);
    const before = text[i - 1].trim();
    let kind = /^\(func |^\(local /.test(before) ? "entry" : /^\(loop /.test(before) ? "loop" : "exit";
    // A body that ends in a return logs its exit twice: at the return and at the body's end,
    // which comes first.
    const after = nextCode(i + 3);
    if (
      kind === "exit" &&
      text[after].trim() === "(block" &&
      /^\s*\(call \$log_execution$/.test(text[nextCode(after + 1)])
    ) {
      kind = "exit-again";
    }
    if (kind === "entry" || kind === "exit") {
      logs.push({ number, kind, fn });
    } else if (kind === "loop") {
      turns.add(number);
    }
    continue;
  }
  if (/^\s*\(call \$__wrap_free$/.test(line)) {
    const at = codeOffset(text[i - 1]);
    const row = at ? rowAt(rows, parseInt(at[1], 16)) : null;
    if (!row || !listFolders.test(row.file)) {
      fail(`no line of the list code for the call of free at line ${i + 1} of wasm-opt's text`);
    }
    releases.push({ textLine: i, number: nextLog, fn, line: row.line });
    nextLog += 1;
    continue;
  }
  const call = /^\s*\(call \$(store|load)_ptr$/.exec(line);
  if (!call) {
    continue;
  }
  const kind = call[1];
  const operation = text[i - 1].trim();
  const at = codeOffset(text[i - 2]);
  if (!at) {
    fail(`no code offset for the ${kind} at line ${i + 1} of wasm-opt's text`);
  }
  const site = {
    number: constant(text[i + 1]),
    bytes: constant(text[i + 2]),
    offset: constant(text[i + 3]),
    at: parseInt(at[1], 16),
    operation,
    fn,
  };
  const row = rowAt(rows, site.at);
  if (!row || !listFolders.test(row.file)) {
    continue; // code of a library that the list code's function holds inline
  }
  site.line = row.line;
  const pointer = /^\(local\.get \$(\d+)\)$/.exec(text[nextCode(i + 4)].trim());
  const inFrame = pointer !== null && Number(pointer[1]) === fn.frameLocal;
  if (kind === "load") {
    if (!inFrame && site.bytes === 4 && /^\(i32\.load /.test(`${operation} `)) {
      sites.push({ ...site, kind });
    }
    continue;
  }
  if (inFrame) {
    const variable = fn.variables.find(
      (v) => v.offset === site.offset && (v.scope[1] === 0 || (v.scope[0] <= site.at && site.at < v.scope[1])),
    );
    if (!variable) {
      fail(`a store at ${fn.file}:${site.line} writes no variable of ${fn.name} that the debug information names`);
    }
    if (variable.holds !== null) {
      sites.push({ ...site, kind, variable, onEntry: site.at < fn.prologueEnd });
    }
  } else if (site.bytes === 4 && /^\(i32\.store( |$)/.test(operation)) {
    sites.push({ ...site, kind });
  } else if (site.bytes !== 1) {
    // A byte is a character of the output buffer; nothing else of the list code is expected.
    fail(`a ${site.bytes}-byte store (${operation}) at ${fn.file}:${site.line} is of no kind the page shows`);
  }
}

if (!sites.some((site) => site.kind === "store" && !site.onEntry)) {
  fail(`no store of the list code in ${modulePath} has a source line: is its line table empty?`);
}

// The text again, with only the calls to the observer that the table's rows stand for.
const kept = new Set(sites.map((site) => site.number));
const keptLogs = new Set(logs.map((log) => log.number));
const observed = [];
const dropped = new Set(); // the closing lines of the calls taken out
const releaseAt = new Map(releases.map((release) => [release.textLine, release]));
for (let i = 0; i < text.length; i += 1) {
  if (releaseAt.has(i)) {
    const indent = /^\s*/.exec(text[i])[0];
    observed.push(`${indent}(call $log_execution`, `${indent} (i32.const ${releaseAt.get(i).number})`, `${indent})`);
  }
  const call = /^(\s*)\(call \$(store_ptr|load_ptr|store_val_\w+|load_val_\w+|log_execution)$/.exec(text[i]);
  if (dropped.has(i)) {
    continue;
  }
  if (!call) {
    observed.push(text[i]);
    continue;
  }
  const [, indent, hook] = call;
  const number = constant(text[i + 1]);
  if (hook === "log_execution" ? keptLogs.has(number) : kept.has(number)) {
    observed.push(text[i]);
    continue;
  }
  if (hook === "log_execution" && turns.has(number)) {
    observed.push(text[i], `${indent} (i32.const ${kTurn})`);
    i += 1;
    continue;
  }
  // The call's operands after its numbers stay, in its place; its numbers and its parentheses go.
  dropped.add(text.indexOf(`${indent})`, i));
  if (hook === "log_execution") {
    observed.push(`${indent}(nop)`);
  }
  i += hook.endsWith("_ptr") ? 3 : 1;
}
// The text stays beside the module, for a reader who wants to see what the observer is called at.
writeFileSync(`${observedPath}.wat`, observed.join("\n"));
run(wasmAs, [...features, `${observedPath}.wat`, "-o", observedPath]);

const out = [];
functions.forEach((f, index) => {
  f.index = index;
  out.push(`function ${index} ${f.name} ${f.file} ${f.firstLine} ${f.lastLine}`);
});
let variableCount = 0;
for (const f of functions) {
  for (const v of f.variables.filter((variable) => variable.holds !== null)) {
    v.index = variableCount;
    variableCount += 1;
    out.push(`variable ${v.index} ${f.index} ${v.name} ${v.holds} ${v.scope[0]} ${v.scope[1]}`);
  }
}
for (const log of logs.sort((x, y) => x.number - y.number)) {
  out.push(`${log.kind} ${log.number} ${log.fn.index}`);
}
for (const release of releases) {
  out.push(`release ${release.number} ${release.fn.index} ${release.line}`);
}
for (const s of sites.sort((x, y) => x.number - y.number)) {
  out.push(
    s.kind === "load"
      ? `load ${s.number} ${s.fn.index} ${s.line} ${s.at}`
      : `store ${s.number} ${s.fn.index} ${s.line} ${s.at} ${s.variable?.index ?? "-"} ${s.onEntry ? 1 : 0}`,
  );
}
writeFileSync(sitesPath, `${out.join("\n")}\n`);
