// What the tests of the page's module share: the module as the page build made it (build/page, or
// the folder LISTS_MODULE names), opened as the page opens it, and a run read out of it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { openLists } from "../../page/lists_module.mjs";

export const builtIn = resolve(process.env.LISTS_MODULE ?? "build/page/page");
export const siteTable = readFileSync(`${builtIn}/sites.txt`, "utf8");

const compiled = Promise.all(
  ["lists_traced.wasm", "trace_filter.wasm"].map((file) => WebAssembly.compile(readFileSync(`${builtIn}/${file}`))),
);

export async function openModule(options = {}) {
  const [lists, observer] = await compiled;
  return openLists({
    lists,
    observer,
    sites: siteTable,
    memoryPages: JSON.parse(readFileSync(`${builtIn}/memory.json`, "utf8")),
    ...options,
  });
}

// The programs' own values, as the module holds them: list A's, list B's, and turnabout's.
export const ownValues = ({ exports, text }) =>
  [0, 1, 2].map((list) => text(exports.defaultValues(list)).split(" ").map(Number));

// Runs a program on `lists` (arrays of values) and reads every step and every write of it: each
// write's words, its picture (standalone, with its key), its picture in text, the output by then,
// its place in the source ({ file, first, last, line }), the functions running, the picture as the
// page shows it (without its key) and the key, and at a step's last write what the step does after
// it.
export function runProgram(module, program, lists) {
  const { exports, memory, text } = module;
  const all = lists.flat();
  new Int32Array(memory.buffer, exports.valueBuffer(), all.length).set(all);
  const count =
    program === "weave"
      ? exports.runWeave(lists[0].length, lists[1]?.length ?? 0)
      : exports.runTurnabout(lists[0].length);
  return Array.from({ length: count }, (_, step) => {
    const writes = exports.writeCount(step);
    const at = (write) => {
      const field = (which) => text(exports.writeText(step, write, which));
      const [file, first, last, line] = field(4).split(" ");
      return {
        words: field(0),
        picture: field(1),
        text: field(2),
        output: field(3),
        source: { file, first: Number(first), last: Number(last), line: Number(line) },
        stack: field(5),
        shown: field(6),
        key: field(7),
        after: field(8),
      };
    };
    return {
      code: text(exports.stepText(step, 0)),
      words: text(exports.stepText(step, 1)),
      end: text(exports.stepText(step, 2)),
      writes: Array.from({ length: writes }, (_, write) => at(write)),
      atEnd: at(Math.max(0, writes - 1)),
    };
  });
}

// The texts of one kind in a picture, in the order drawn: "caption", "value", "name", "root".
export function textsOf(svg, kind) {
  const pattern = new RegExp(`<text [^>]*class="[^"]*\\b${kind}\\b[^"]*"[^>]*>([^<]*)</text>`, "g");
  return [...svg.matchAll(pattern)].map((match) => match[1]);
}

// The line of the source file that a write is at, as the repository holds it.
export function sourceLine({ file, line }) {
  return readFileSync(resolve(file), "utf8").split("\n")[line - 1];
}
