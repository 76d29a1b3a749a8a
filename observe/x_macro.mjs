// Reads the tables kept as X-macro lines (observe/mistakes.def, observe/arrangeable.def): each line
// that calls the macro, as its arguments, a string's without its quotes.
export function macroCalls(text, macro) {
  return text
    .split("\n")
    .filter((line) => line.startsWith(`${macro}(`))
    .map(argumentsOf);
}

function argumentsOf(line) {
  const inner = line.slice(line.indexOf("(") + 1, line.lastIndexOf(")"));
  const found = [];
  let current = "";
  let quoted = false;
  for (const c of inner) {
    if (c === '"') {
      quoted = !quoted;
    } else if (c === "," && !quoted) {
      found.push(current.trim());
      current = "";
      continue;
    }
    current += c;
  }
  found.push(current.trim());
  return found.map((argument) => argument.replace(/^"(.*)"$/, "$1"));
}
