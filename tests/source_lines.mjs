// The list code's source files as the repository holds them, for the tests that name a line of
// them: a line is found by the statement it holds, never written in as a number, so that a line
// added above it moves the test with it.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const linesOf = (file) => readFileSync(fileURLToPath(new URL(`../${file}`, import.meta.url)), "utf8").split("\n");

// The number of the one line of `file` (from the repository's root) whose text, without the spaces
// around it, is `statement` or starts with it. Throws where no line or several do: the test names
// a statement the file does not hold once.
export function lineOf(file, statement) {
  const found = linesOf(file).flatMap((text, index) => (text.trim().startsWith(statement) ? [index + 1] : []));
  if (found.length !== 1) {
    throw new Error(
      `${file} has ${found.length} lines that are or begin with «${statement}»${found.length > 0 ? `: ${found.join(", ")}` : ""}`,
    );
  }
  return found[0];
}

// The text of line `line` of `file`.
export const lineAt = (file, line) => linesOf(file)[line - 1];
