// The address's fragment: every section's values and moment kept in it, and read from it to open there.
import { codes, markPrevious } from "./code_choice.mjs";
import { isOrder, orderNamed, useOrder, yourOrder } from "./order.mjs";
import { parseValues, showFieldError } from "./fields.mjs";
import { writesIn } from "./player.mjs";
import { askLevels } from "./predict.mjs";
import { run } from "./run.mjs";
import { quoted } from "./words.mjs";

// Writes the moment shown into the address; nothing until the page has started.
export let keepPosition = () => {};

// The address kept, from now on, as the values and the moment of these sections.
export function keepAddressOf(sections) {
  keepPosition = () => history.replaceState(null, "", fragmentOf(sections));
}

// The values and the moment of every section, so that a link or a reload opens there.
function fragmentOf(sections) {
  const parts = sections.flatMap((section) => [
    ...section.ui.fields.map((field, i) => `${field.name}=${(section.lists[i] ?? []).join(",")}`),
    ...(section.codeShown === "as-written"
      ? []
      : [`${section.program}-${isOrder(section.codeShown) ? "order" : "code"}=${section.codeShown}`]),
    `${section.program}-at=${section.at + 1}.${section.write + 1}`,
    ...(section.predict ? [`${section.program}-predict=${section.ui.ask.value}`] : []),
  ]);
  return `#${parts.join("&")}`;
}

// The address's moment refused goes at the first move; any other problem stays until a Run.
export function clearRefusal(section) {
  if (section.refusedAddress) {
    section.refusedAddress = false;
    section.ui.problem.textContent = section.stopped;
  }
}

// The position a fragment names for a section, in its run: "3.5" is step 3, write 5 (from 1; write
// 1 in a step without writes). No position is the run's start; one the run does not have is an
// error.
export function positionIn(section, position) {
  if (position === null) {
    return { at: 0, write: 0 };
  }
  const refused = (why) => ({
    error: `The address asks for the moment ${quoted(position)}, which this run cannot show: ${why}. The run opens at its start.`,
  });
  const parts = /^([1-9][0-9]{0,5})\.([1-9][0-9]{0,5})$/.exec(position);
  if (parts === null) {
    return refused("a moment is a step and a write, as 3.5 is step 3, write 5");
  }
  const [step, write] = [Number(parts[1]), Number(parts[2])];
  if (step > section.steps.length) {
    return refused(`the run has ${section.steps.length} steps`);
  }
  const writes = Math.max(1, writesIn(section, step - 1));
  if (write > writes) {
    return refused(`step ${step} has ${writes} ${writes === 1 ? "write" : "writes"}`);
  }
  return { at: step - 1, write: write - 1 };
}

// Fills each field from the fragment (the address's, or the one a change gave), or with the
// program's own values, and runs each section. A section whose fields are not all good, with no run
// shown yet, shows the program's own values run, beside the fields as given and their errors. When
// the fragment has `changed` (a link followed, or the address edited), a section it does not name
// stays as it is, and a field it does not name keeps the values of the run shown; the moment shown
// is said. With `bring`, a fragment that names the moment of a section brings that section's stage
// into view, the focus in its picture's box.
export async function start(sections, defaults, cap, { changed = false, fragment = location.hash, bring = true } = {}) {
  const given = new URLSearchParams(fragment.slice(1));
  // One after the other, so that the first section shows its picture first.
  for (const section of sections) {
    const { ui } = section;
    const names = [
      ...ui.fields.map((field) => field.name),
      `${section.program}-at`,
      `${section.program}-predict`,
      `${section.program}-code`,
      `${section.program}-order`,
    ];
    if (changed && !names.some((name) => given.has(name))) {
      continue;
    }
    // Predict, and what it asks about: one of the levels the module offers; off for anything else.
    const practice = given.get(`${section.program}-predict`);
    section.predict = askLevels.some((level) => level.id === practice);
    ui.predictBox.checked = section.predict;
    ui.ask.value = section.predict ? practice : ui.ask.value;
    ui.fields.forEach((field, i) => {
      field.value =
        given.get(field.name) ?? (changed && section.lists[i] ? section.lists[i].join(" ") : defaults[field.id]);
    });
    // The code: the program's own, or one of its mistakes; a name that is neither is refused.
    const code = given.get(`${section.program}-code`);
    const known =
      code === "as-written" || codes.some((each) => each.id === code && each.programs.includes(section.program));
    const codeRefused =
      code === null || known
        ? ""
        : `The address asks for the code ${quoted(code)}, which is no mistake of ${section.program}'s: the code as written runs.`;
    ui.codeChoice.value = known
      ? code
      : changed && code === null
        ? isOrder(section.codeShown)
          ? yourOrder
          : section.codeShown
        : "as-written";
    // The learner's own order, which runs in place of a code: one the function can have, or refused.
    const ordered = given.get(`${section.program}-order`);
    const named = ordered === null ? null : orderNamed(section.program, ordered);
    let refused = codeRefused;
    if (named?.order) {
      useOrder(section, named.order);
      ui.codeChoice.value = yourOrder;
    } else if (named?.error) {
      ui.codeChoice.value = "as-written";
      refused = [codeRefused, named.error].filter((part) => part !== "").join(" ");
    }
    const position = given.get(`${section.program}-at`);
    const say = changed ? "step" : "";
    if ((await run(section, cap, { position, say, refused })) === "invalid" && section.steps.length === 0) {
      const shown = ui.fields.map((field) => field.value);
      ui.fields.forEach((field) => {
        field.value = defaults[field.id];
      });
      await run(section, cap, { position, say, refused });
      ui.fields.forEach((field, i) => {
        field.value = shown[i];
        showFieldError(field, parseValues(field.value, cap).error ?? "");
      });
      markPrevious(section, true);
    }
  }
  // The section whose moment the fragment names: of two, the one away from its run's start.
  const named = sections.filter((section) => given.has(`${section.program}-at`));
  const linked = named.find((section) => section.at !== 0 || section.write !== 0) ?? named[0];
  if (bring && linked !== undefined) {
    linked.ui.stage.scrollIntoView({ block: "start" });
    linked.ui.picture.focus({ preventScroll: true });
  }
}
