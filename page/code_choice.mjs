// The code a section runs: as written, one of the module's mistakes, or the learner's own order (./order.mjs);
// the note of which run is shown.
import { isOrder } from "./order.mjs";

// The mistakes the module offers in place of the list code as written: filled when the page starts.
export const codes = [];
const codeWords = (id) => codes.find((code) => code.id === id)?.words ?? id;

// Says, while the fields hold values that did not run, which run is on the screen.
export function markPrevious(section, previous) {
  const shown = previous && section.steps.length > 0;
  const values = section.ui.fields
    .map((field, i) => `${field.labels[0].textContent} ${section.lists[i]?.join(" ") || "empty"}`)
    .join(", ");
  const code =
    section.codeShown === "as-written"
      ? ""
      : isOrder(section.codeShown)
        ? ` with your order ${section.codeShown}`
        : ` with the mistake “${codeWords(section.codeShown)}”`;
  section.ui.previousRun.hidden = !shown;
  section.ui.previousRun.textContent = shown
    ? `Shown below: the run of ${values}${code}. The values in the fields did not run.`
    : "";
}
