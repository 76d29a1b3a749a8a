// The list code's source files as a learner reads them, for the page and for what opens its module
// outside it: without the comments that speak to the analysers (clang-tidy's NOLINT, cppcheck's
// suppressions), each line where it stands, so that every line keeps its number.
//
//   listSources(sites, root, built): the files the site table's text `sites` names, read from the
//   project's root `root`, or where the build made them (a learner's orders of a function's lines),
//   from the build's folder `built`, as { "weave/merge.cpp": text, ... } in file order.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const toolComment = /^\s*\/\/\s*(NOLINT|cppcheck-suppress)/;

export const forLearners = (source) =>
  source
    .split("\n")
    .map((line) => (toolComment.test(line) ? "" : line.replace(/\s*\/\/\s*(NOLINT|cppcheck-suppress)\b.*$/, "")))
    .join("\n");

export function listSources(sites, root, built = root) {
  const files = [
    ...new Set(
      sites
        .split("\n")
        .filter((row) => row.startsWith("function "))
        .map((row) => row.split(" ")[3]),
    ),
  ].sort();
  const pathOf = (file) => (existsSync(join(root, file)) ? join(root, file) : join(built, file));
  return Object.fromEntries(files.map((file) => [file, forLearners(readFileSync(pathOf(file), "utf8"))]));
}

// Where each mistake's function differs from the function it replaces, line by line (a longest
// common run of lines, each compared without its indent): the lines of the mistake's file that
// are its own, and each line of the correct function it leaves out, after the line of the
// mistake's that comes before it (its function's first line where none does). `codes` are the
// module's facts.codes.
//   { "weave/mistakes/insert_walks_off_end.cpp": { changed: [14], removed: [] }, ... }
export function mistakeChanges(sites, sources, codes) {
  const functions = sites
    .split("\n")
    .filter((row) => row.startsWith("function "))
    .map((row) => {
      const [, , name, file, first, last] = row.split(" ");
      return { name, file, first: Number(first), last: Number(last) };
    });
  const linesOf = ({ file, first, last }) =>
    sources[file]
      .split("\n")
      .slice(first - 1, last)
      .map((text, i) => ({ number: first + i, text }));
  return Object.fromEntries(
    codes.map((code) => {
      const mistake = linesOf(functions.find((f) => f.file === code.file && f.name === code.replaces));
      const correct = linesOf(functions.find((f) => f.file === code.correctFile && f.name === code.replaces));
      // common[i][j]: the longest common run of mistake[i..] and correct[j..].
      const common = Array.from({ length: mistake.length + 1 }, () => Array(correct.length + 1).fill(0));
      for (let i = mistake.length - 1; i >= 0; i -= 1) {
        for (let j = correct.length - 1; j >= 0; j -= 1) {
          common[i][j] =
            mistake[i].text.trim() === correct[j].text.trim()
              ? common[i + 1][j + 1] + 1
              : Math.max(common[i + 1][j], common[i][j + 1]);
        }
      }
      const changed = [];
      const removed = [];
      let [i, j] = [0, 0];
      while (i < mistake.length || j < correct.length) {
        if (i < mistake.length && j < correct.length && mistake[i].text.trim() === correct[j].text.trim()) {
          [i, j] = [i + 1, j + 1];
        } else if (j < correct.length && (i === mistake.length || common[i][j + 1] >= common[i + 1][j])) {
          removed.push({ after: i > 0 ? mistake[i - 1].number : mistake[0].number, text: correct[j].text });
          j += 1;
        } else {
          changed.push(mistake[i].number);
          i += 1;
        }
      }
      return [code.file, { changed, removed }];
    }),
  );
}
