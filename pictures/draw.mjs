// Draws the pictures of docs/how-it-works.md: each program's run on its own values, in the page's
// module (the list code observed as it runs, and its drawing), and the moments the documentation
// shows, as SVG files.
//
//   node pictures/draw.mjs MODULE_DIR FOLDER      (MODULE_DIR: build/page/page)

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { openLists } from "../page/lists_module.mjs";
import { listSources } from "../page/sources.mjs";

const [moduleDir, folder] = process.argv.slice(2);
const compile = (file) => WebAssembly.compile(readFileSync(join(moduleDir, file)));
const sites = readFileSync(join(moduleDir, "sites.txt"), "utf8");
const lists = await openLists({
  lists: await compile("lists_traced.wasm"),
  observer: await compile("trace_filter.wasm"),
  sites,
  sources: listSources(sites, fileURLToPath(new URL("..", import.meta.url)), join(moduleDir, "..")),
  memoryPages: JSON.parse(readFileSync(join(moduleDir, "memory.json"), "utf8")),
});

// Runs a program on its own values, with its own code or one of its mistakes; returns a way to its
// steps' writes.
function run(program, code = "as-written") {
  const { values } = lists.facts;
  const { steps } = lists.run(program, program === "weave" ? values.weave : values.turnabout, code);
  const stepOf = (code) => steps.findIndex((step) => step.code.startsWith(code));
  const writesOf = (step) => [...Array(steps[step].writes).keys()];
  // The last write of a step that the functions `stack` begins with made.
  const lastWriteOf = (step, stack) =>
    writesOf(step).findLast((write) => lists.moment(step, write).stack.startsWith(stack));
  // The write of a step whose words end so.
  const writeSaying = (step, words) => writesOf(step).find((write) => lists.moment(step, write).words.endsWith(words));
  const picture = (step, write) => lists.savedPicture(step, write);
  // The picture after a write whose question was answered with the node whose value is `name` (or
  // "null"), as a predicting learner sees it.
  const answered = (step, write, name) => {
    const { id } = lists.question(step, write).choices.find((choice) => choice.name.split(",")[0] === name);
    return lists.answered(step, write, Number(id), true).saved;
  };
  return { stepOf, lastWriteOf, writeSaying, picture, answered };
}

const weave = run("weave");
const inserted = weave.stepOf("weave::insertNode(&listA, 36)");
const printed = weave.stepOf("weave::printList(&listA)");
const merged = weave.stepOf("weave::mergeLists");
const weavePictures = {
  "weave-insert": weave.picture(inserted, weave.lastWriteOf(inserted, "insertNode")),
  "weave-lists": weave.picture(printed, weave.lastWriteOf(printed, "printList")),
  "weave-merged": weave.picture(merged, weave.lastWriteOf(merged, "mergeLists")),
};

const turnabout = run("turnabout");
const built = turnabout.stepOf("Node* list = turnabout::buildList(");
const reversed = turnabout.stepOf("list = turnabout::reverseList(list)");
const halfway = 7; // the eighth write: the second element's link turned, the list in two
const turnaboutPictures = {
  "turnabout-build": turnabout.picture(built, turnabout.writeSaying(built, "the link of 2 now points at 3.")),
  "turnabout-halfway": turnabout.picture(reversed, halfway),
  "turnabout-reverse": turnabout.picture(reversed, turnabout.lastWriteOf(reversed, "reverseList")),
  // The reversal's second link write, predicted to point on, at the next element.
  "turnabout-predicted": turnabout.answered(
    reversed,
    turnabout.writeSaying(reversed, "the link of 2 now points at 1."),
    "3",
  ),
};

// A classic mistake: a reversal that relinks a node before keeping the one after it, at the write
// that loses the rest of the list.
const relinked = run("turnabout", "reverse-relinks-before-keeping");
const relinking = relinked.stepOf("list = turnabout::reverseList(list)");
const mistakePictures = {
  "mistake-lost": relinked.picture(relinking, relinked.writeSaying(relinking, "are lost: nothing points at them.")),
};

// A learner's own order: insertNode's two linking lines the other way round, at the write that
// links the new node to itself.
const ordered = run("weave", "insertNode:2.1");
const firstInsert = ordered.stepOf("weave::insertNode(&listA, 12)");
const orderPictures = {
  "order-self-link": ordered.picture(firstInsert, ordered.writeSaying(firstInsert, "the link of 12 now points at 12.")),
};

for (const [name, svg] of Object.entries({
  ...weavePictures,
  ...turnaboutPictures,
  ...mistakePictures,
  ...orderPictures,
})) {
  writeFileSync(join(folder, `${name}.svg`), svg);
}
