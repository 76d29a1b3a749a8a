// The list code's source files as a learner reads them, for the page and for what opens its module
// outside it: without the comments that speak to the analysers (clang-tidy's NOLINT, cppcheck's
// suppressions), each line where it stands, so that every line keeps its number.
//
//   listSources(sites, root): the files the site table's text `sites` names, read from the
//   project's root `root`, as { "weave/merge.cpp": text, ... } in file order.
import { readFileSync } from "node:fs";
import { join } from "node:path";

const toolComment = /^\s*\/\/\s*(NOLINT|cppcheck-suppress)/;

export const forLearners = (source) =>
  source
    .split("\n")
    .map((line) => (toolComment.test(line) ? "" : line.replace(/\s*\/\/\s*(NOLINT|cppcheck-suppress)\b.*$/, "")))
    .join("\n");

export function listSources(sites, root) {
  const files = [
    ...new Set(
      sites
        .split("\n")
        .filter((row) => row.startsWith("function "))
        .map((row) => row.split(" ")[3]),
    ),
  ].sort();
  return Object.fromEntries(files.map((file) => [file, forLearners(readFileSync(join(root, file), "utf8"))]));
}
