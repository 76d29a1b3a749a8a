// What the tests of the page's module share: the module as the page build made it (build/page, or
// the folder LISTS_MODULE names), opened as the page opens it, and a run read out of it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { openLists } from "../../page/lists_module.mjs";
import { listSources } from "../../page/sources.mjs";
import { lineAt } from "../source_lines.mjs";

export const builtIn = resolve(process.env.LISTS_MODULE ?? "build/page/page");
export const siteTable = readFileSync(`${builtIn}/sites.txt`, "utf8");

const compiled = Promise.all(
  ["lists_traced.wasm", "trace_filter.wasm"].map((file) => WebAssembly.compile(readFileSync(`${builtIn}/${file}`))),
);

// The list code's sources, the learner's orders among them, which the page's build made beside its
// module.
export const sources = listSources(siteTable, resolve("."), resolve(builtIn, ".."));

// The module opened as the page opens it: its boundary (page/lists_module.mjs).
export async function openModule(options = {}) {
  const [lists, observer] = await compiled;
  return openLists({
    lists,
    observer,
    sites: siteTable,
    sources,
    memoryPages: JSON.parse(readFileSync(`${builtIn}/memory.json`, "utf8")),
    ...options,
  });
}

// The programs' own values, as the module holds them: list A's, list B's, and turnabout's.
export const ownValues = ({ facts }) => [...facts.values.weave, ...facts.values.turnabout];

// Runs a program on `lists` (arrays of values) and reads every step and every write of it: each
// write's words, its picture (standalone, with its key), its picture in text, the output by then,
// its place in the source ({ file, first, last, line }), the functions running, the picture as the
// page shows it (without its key), the key, the picture's plan (unless `plans` is false: the page
// never asks for one), and at a step's last write what the step does after it. With `keep` false,
// each write is read all the same and let go (a run at the cap reads some 150 MB of pictures): each
// step's `writes` is then empty, and only its `atEnd` kept.
export function runProgram(module, program, lists, { keep = true, plans = true } = {}) {
  const { steps } = module.run(program, lists);
  return steps.map(({ writes }, step) => {
    const at = (write) => {
      const moment = module.moment(step, write);
      return {
        words: moment.words,
        picture: module.savedPicture(step, write),
        text: moment.text,
        output: moment.output,
        source: moment.source,
        stack: moment.stack,
        shown: moment.picture,
        key: moment.key,
        plan: plans ? module.plan(step, write) : null,
        after: moment.after,
      };
    };
    const read = [];
    for (let write = 0; write < writes; write += 1) {
      const moment = at(write);
      if (keep) {
        read.push(moment);
      }
    }
    const { code, words, end } = module.step(step);
    return { code, words, end, writes: read, atEnd: at(Math.max(0, writes - 1)) };
  });
}

// Whether a question asks for a value rather than where a pointer will point: by its choices, each
// a value, not by the name of its kind.
export const asksForValue = (question) => question.choices.every(({ role }) => role === "value");

// The line of the source file that a write is at, as the repository holds it.
export const sourceLine = ({ file, line }) => lineAt(file, line);
