// A run: a section's fields read and run through the module, where it opens, or why it did not run.
import { keepPosition, positionIn } from "./address.mjs";
import { markPrevious } from "./code_choice.mjs";
import { freshModule } from "./embedded.mjs";
import { parseValues, showFieldError } from "./fields.mjs";
import { errorOf, orderName, orderOf, showOrder, yourOrder } from "./order.mjs";
import { ProgramExit } from "./lists_module.mjs";
import { render } from "./moment.mjs";
import { sizeMoment } from "./source_view.mjs";
import { counters, sizeCounters, stopPlaying } from "./player.mjs";

function problemOf(error, program) {
  if (error instanceof ProgramExit && error.status === 1) {
    return `The run ended with exit status 1: the heap was exhausted, and ${program} ends so when createNode cannot make a node. Run again to start afresh.`;
  }
  if (error instanceof ProgramExit) {
    return `The run ended with exit status ${error.status}. Run again to start afresh.`;
  }
  return `The list code stopped: ${error.message}. Run again to start afresh.`;
}

// Reads the section's fields; when all are good, runs them and returns "ran". A field in error is
// marked and explained ("invalid"), and said aloud when the learner's Run sent them (`fromForm`:
// with Enter, the focus is in the field already); a run that ends the module is reported
// ("failed"); either way the run shown stays, marked as not the fields' own. `say` is what the live
// region says of a run that succeeds, `position` where in it to open ("3.5"): a position the run
// does not have is refused with a message, and the run opens at its start; `refused` says what
// else of the address was refused, to stand beside it. The code run is the Code select's.
export async function run(section, cap, { say = "", fromForm = false, position = null, refused = "" } = {}) {
  const { ui } = section;
  stopPlaying(section);
  const parsed = ui.fields.map((field) => parseValues(field.value, cap));
  parsed.forEach((result, i) => showFieldError(ui.fields[i], result.error ?? ""));
  const wrong = parsed.findIndex((result) => result.error !== undefined);
  if (wrong >= 0) {
    markPrevious(section, true);
    if (fromForm) {
      ui.fields[wrong].focus();
      ui.announce.textContent = parsed
        .flatMap((result, i) =>
          result.error === undefined ? [] : [`${ui.fields[i].labels[0].textContent}: ${result.error}`],
        )
        .join(" ");
    }
    return "invalid";
  }
  const lists = parsed.map((result) => result.values);
  const order = ui.codeChoice.value === yourOrder ? orderOf(section) : null;
  const code = order === null ? ui.codeChoice.value : orderName(order);
  showOrder(section);
  if (order !== null && errorOf(order) !== undefined) {
    // The compiler refused the order when the page was built: nothing runs, and the panel says why.
    Object.assign(section, { lists, codeShown: code, steps: [], at: 0, write: 0, asking: null, momentShown: null });
    ui.problem.textContent = refused;
    section.refusedAddress = refused !== "";
    section.stopped = "";
    markPrevious(section, false);
    await render(section);
    ui.announce.textContent = ui.orderError.textContent;
    return "ran";
  }
  try {
    const module = section.module ?? (await freshModule());
    const { steps, stoppedWords } = module.run(section.program, lists, code);
    section.module = module;
    section.lists = lists;
    section.codeShown = code;
    section.steps = steps;
    section.answers = new Map();
    section.asking = null;
    section.momentShown = null;
    section.scale = null;
    sizeCounters(section);
    sizeMoment(section);
    const placed = positionIn(section, position);
    section.at = placed.at ?? 0;
    section.write = placed.write ?? 0;
    // A refused address goes at the first move; where the page stopped the run stays.
    const problems = [refused, placed.error ?? ""].filter((problem) => problem !== "");
    section.refusedAddress = problems.length > 0;
    section.stopped = stoppedWords;
    ui.problem.textContent = [...problems, section.stopped].filter((problem) => problem !== "").join(" ");
    markPrevious(section, false);
    const { step, write } = counters(section);
    await render(section, say === "ran" ? `${section.program} ran: ${steps.length} steps. ${step}, ${write}.` : say);
    return "ran";
  } catch (error) {
    section.module = null;
    ui.problem.textContent = problemOf(error, section.program);
    section.refusedAddress = false;
    markPrevious(section, true);
    return "failed";
  }
}

// Run, and a change of the Code select, which runs the other code at once on the values in the
// fields (but for the learner's own order, which the panel shows to be arranged first); a run that
// succeeds goes into the address.
export function wireRun(section, cap) {
  const runForm = async () => {
    if ((await run(section, cap, { say: "ran", fromForm: true })) === "ran") {
      keepPosition();
    }
  };
  section.ui.element.querySelector("form").addEventListener("submit", (event) => {
    event.preventDefault();
    runForm();
  });
  section.ui.codeChoice.addEventListener("change", () => {
    if (section.ui.codeChoice.value === yourOrder) {
      showOrder(section);
      return;
    }
    showOrder(section);
    runForm();
  });
}
