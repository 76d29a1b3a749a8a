// The page: the fields, the player of each section, and the moment it shows. Everything the page
// shows of a run comes from the module (lists_module.mjs, written in above): the steps, and for
// each write the picture, its words, the output and where it is in the source.

// What the module runs on; all are written in when the page is put together.
const moduleInGzipBase64 = "{{MODULE}}";
const observerInBase64 = "{{OBSERVER}}";
const siteTable = {{SITES}};
const listSources = {{SOURCES}};
const memoryPages = { initial: {{INITIAL_PAGES}}, maximum: {{MAXIMUM_PAGES}} };

const int32Range = [-2147483648, 2147483647];
const accepted = "a value is digits 0 to 9 with an optional sign (+, - or −), and values are " +
  "separated by spaces or commas";

const compiled = Promise.all([
  gunzipBase64(moduleInGzipBase64).then((bytes) => WebAssembly.compile(bytes)),
  WebAssembly.compile(Uint8Array.from(atob(observerInBase64), (c) => c.charCodeAt(0))),
]);

// A module of its own for each section: a run that ends one leaves the other's as it is.
async function freshModule() {
  const [lists, observer] = await compiled;
  return openLists({ lists, observer, sites: siteTable, memoryPages });
}

// Runs one program in `module` on `lists` (arrays of numbers); returns its steps.
function runIn(module, program, lists) {
  const { exports, memory, text } = module;
  const all = lists.flat();
  new Int32Array(memory.buffer, exports.valueBuffer(), all.length).set(all);
  const count = program === "weave"
    ? exports.runWeave(lists[0].length, lists[1].length)
    : exports.runTurnabout(lists[0].length);
  if (count < 0) {
    throw new Error(`${program} takes at most ${exports.valueCap()} values a list`);
  }
  return Array.from({ length: count }, (_, step) => ({
    code: text(exports.stepText(step, 0)),
    writes: exports.writeCount(step),
  }));
}

function shorten(token) {
  return token.length > 24 ? `${token.slice(0, 23)}…` : token;
}

// The values of a field, or why they cannot be: the first token that is wrong, and the reason.
function parseValues(text, cap) {
  const tokens = text.split(/[\s,]+/).filter((token) => token !== "");
  const values = [];
  for (const token of tokens) {
    const shown = `“${shorten(token)}”`;
    if (!/^[+\-\u2212]?[0-9]+$/.test(token)) {
      return { error: `${shown} is not a whole number: ${accepted}.` };
    }
    const value = Number(token.replace("\u2212", "-"));
    if (value < int32Range[0] || value > int32Range[1]) {
      return { error: `${shown} is outside the 32-bit range, ${int32Range[0]} to ${int32Range[1]}.` };
    }
    if (values.length === cap) {
      return { error: `${shown} is value ${cap + 1}: a list holds at most ${cap} values here.` };
    }
    values.push(value);
  }
  return { values };
}

// The most records a run may make, as the module says.
let recordBound = 0;

function problemOf(error, program) {
  if (error instanceof ProgramExit && error.status === 1) {
    return `The run ended with exit status 1: the heap was exhausted, and ${program} ends so when createNode cannot make a node. Run again to start afresh.`;
  }
  if (error instanceof ProgramExit) {
    return `The run ended with exit status ${error.status}. Run again to start afresh.`;
  }
  if (error instanceof TraceFull) {
    return `The run stopped: the list code made more than ${recordBound.toLocaleString("en")} reads, writes and calls, the most the page records, where a run of ${program} on 20 values a list makes at most about 8,200. Run again to start afresh.`;
  }
  return `The list code stopped: ${error.message}. Run again to start afresh.`;
}

// Everything a section shows follows from this: which run, which of its steps and which write.
function makeSection(element) {
  const player = document.querySelector("#player").content.cloneNode(true);
  element.querySelector(".player").replaceChildren(player);
  const find = (selector) => element.querySelector(selector);
  const section = {
    element,
    program: element.dataset.program,
    fields: [...element.querySelectorAll("input")],
    module: null, // the module holding the run shown, or null when it must run again
    lists: [], // the values of the run shown
    steps: [],
    at: 0, // the step
    write: 0, // the write in it, from 0; 0 in a step with none
    timer: null,
    problem: find(".problem"),
    previousRun: find(".previous-run"),
    stepCounter: find(".step-counter"),
    writeCounter: find(".write-counter"),
    previousStep: find(".previous-step"),
    nextStep: find(".next-step"),
    previousWrite: find(".previous-write"),
    nextWrite: find(".next-write"),
    play: find(".play"),
    speed: find("select.speed"),
    announce: find(".announce"),
    picture: find(".picture"),
    code: find(".code"),
    text: find(".text"),
    where: find(".source .where"),
    stack: find(".source .stack"),
    lines: find(".source .lines"),
    output: find("output"),
  };
  section.output.id = `${section.program}-output`;
  find(".printed label").htmlFor = section.output.id;
  section.speed.id = `${section.program}-speed`;
  find(".speed-label").htmlFor = section.speed.id;
  return section;
}

// The module that holds the section's run, run again in a fresh module after one that ended.
async function moduleOf(section) {
  if (section.module === null) {
    const module = await freshModule();
    runIn(module, section.program, section.lists);
    section.module = module;
  }
  return section.module;
}

const writesIn = (section, step) => section.steps[step].writes;
const lastWrite = (section, step) => Math.max(0, writesIn(section, step) - 1);
const atStart = (section) => section.at === 0 && section.write === 0;
const atEnd = (section) =>
  section.at === section.steps.length - 1 && section.write === lastWrite(section, section.at);

function counters(section) {
  const writes = writesIn(section, section.at);
  return {
    step: `Step ${section.at + 1} of ${section.steps.length}`,
    write: `Write ${writes === 0 ? 0 : section.write + 1} of ${writes}`,
  };
}

// The lines of the function that made the write, the line of the write marked. The lines stay
// while the function does; only the mark moves.
function showSource(section, where, stack) {
  const [file, first, last, line] = where.split(" ");
  section.where.textContent = file ? `${file}, line ${line}` : "";
  section.stack.textContent = stack;
  const shown = `${file} ${first} ${last}`;
  if (section.lines.dataset.shown !== shown) {
    section.lines.dataset.shown = shown;
    const lines = (listSources[file] ?? "").split("\n");
    const items = [];
    for (let number = Number(first); file && number <= Number(last); number += 1) {
      const item = document.createElement("li");
      item.value = number;
      item.textContent = lines[number - 1] ?? "";
      items.push(item);
    }
    section.lines.replaceChildren(...items);
  }
  for (const item of section.lines.children) {
    if (item.value === Number(line)) {
      item.setAttribute("aria-current", "true");
    } else {
      item.removeAttribute("aria-current");
    }
  }
}

// Shows the section's moment. `say` is what the live region says of it: "step" or "write" for the
// moment in words, other words as they stand, and nothing new when null.
async function render(section, say = "") {
  const module = await moduleOf(section);
  const field = (which) => module.text(module.exports.writeText(section.at, section.write, which));
  const { step, write } = counters(section);
  const words = field(0);
  // The module's own SVG, whose every text it escaped: parsed as the page's own markup is.
  section.picture.innerHTML = field(1);
  section.stepCounter.textContent = step;
  section.writeCounter.textContent = write;
  section.code.textContent = section.steps[section.at].code;
  section.text.textContent = field(2);
  section.output.textContent = field(3);
  showSource(section, field(4), field(5));
  if (say !== null) {
    section.announce.textContent =
      say === "step" ? `${step}, ${write}: ${words}` : say === "write" ? `${write}: ${words}` : say;
  }
  section.previousStep.setAttribute("aria-disabled", String(section.at === 0));
  section.nextStep.setAttribute("aria-disabled", String(section.at === section.steps.length - 1));
  section.previousWrite.setAttribute("aria-disabled", String(atStart(section)));
  section.nextWrite.setAttribute("aria-disabled", String(atEnd(section)));
  section.play.textContent = section.timer === null ? "Play" : "Pause";
}

function stopPlaying(section) {
  clearTimeout(section.timer);
  section.timer = null;
}

// Moves to a step's last write (Next step and Previous step), or by one write, across steps.
function stepTo(section, at) {
  if (at < 0 || at >= section.steps.length || at === section.at) {
    return false;
  }
  section.at = at;
  section.write = lastWrite(section, at);
  return true;
}

function writeBy(section, by) {
  if (by > 0 && atEnd(section)) {
    return false;
  }
  if (by < 0 && atStart(section)) {
    return false;
  }
  if (by > 0 && section.write < lastWrite(section, section.at)) {
    section.write += 1;
  } else if (by > 0) {
    section.at += 1;
    section.write = 0;
  } else if (section.write > 0) {
    section.write -= 1;
  } else {
    section.at -= 1;
    section.write = lastWrite(section, section.at);
  }
  return true;
}

let keepPosition = () => {};

async function move(section, moved, say) {
  if (moved) {
    keepPosition();
    await render(section, say);
  }
}

function togglePlay(section) {
  if (section.timer !== null) {
    stopPlaying(section);
    section.play.textContent = "Play";
    return;
  }
  if (atEnd(section)) {
    section.at = 0;
    section.write = 0;
  }
  const tick = async () => {
    const stepBefore = section.at;
    writeBy(section, 1);
    const playing = !atEnd(section);
    if (!playing) {
      stopPlaying(section);
    }
    // While playing, only a new step is told, and briefly.
    await move(section, true, section.at === stepBefore ? null : `${counters(section).step} begins`);
    if (playing && section.timer !== null) {
      section.timer = setTimeout(tick, Number(section.speed.value));
    }
  };
  section.timer = setTimeout(tick, Number(section.speed.value));
  section.play.textContent = "Pause";
}

// The run shown, in a file name: the program, its values, the step and the write.
function pictureFileName(section) {
  const values = section.lists.map((list) => list.join("_") || "none").join("-");
  let hash = 2166136261;
  for (const c of values) {
    hash = Math.imul(hash ^ c.charCodeAt(0), 16777619) >>> 0;
  }
  const shown = values.length <= 60 ? values : `${values.slice(0, 48)}-${hash.toString(16).padStart(8, "0")}`;
  const { write } = counters(section);
  return `${section.program}-${shown}-step-${section.at + 1}-write-${write.split(" ")[1]}.svg`;
}

async function download(section) {
  const module = await moduleOf(section);
  const picture = module.text(module.exports.writeText(section.at, section.write, 1));
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([picture], { type: "image/svg+xml" }));
  link.download = pictureFileName(section);
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function showFieldError(field, message) {
  field.setAttribute("aria-invalid", String(message !== ""));
  document.getElementById(field.getAttribute("aria-describedby")).textContent = message;
}

// Says, while the fields hold values that did not run, which run is on the screen.
function markPrevious(section, previous) {
  const shown = previous && section.steps.length > 0;
  const values = section.fields.map((field, i) =>
    `${field.labels[0].textContent} ${section.lists[i]?.join(" ") || "empty"}`).join(", ");
  section.previousRun.hidden = !shown;
  section.previousRun.textContent = shown
    ? `Shown below: the run of ${values}. The values in the fields did not run.`
    : "";
}

// Reads the section's fields; when all are good, runs them from the first step and returns "ran".
// A field in error is marked and explained ("invalid"), a run that ends the module is reported
// ("failed"), and either way the run shown stays, marked as not the fields' own. `say` is what the
// live region says of a run that succeeds, `position` where in it to open ("3.5").
async function run(section, cap, { say = "", focusError = false, position = null } = {}) {
  stopPlaying(section);
  const parsed = section.fields.map((field) => parseValues(field.value, cap));
  parsed.forEach((result, i) => showFieldError(section.fields[i], result.error ?? ""));
  const wrong = parsed.findIndex((result) => result.error !== undefined);
  if (wrong >= 0) {
    markPrevious(section, true);
    if (focusError) {
      section.fields[wrong].focus();
    }
    return "invalid";
  }
  const lists = parsed.map((result) => result.values);
  let module = null;
  try {
    module = section.module ?? (await freshModule());
    const steps = runIn(module, section.program, lists);
    section.problem.textContent = "";
    section.module = module;
    section.lists = lists;
    section.steps = steps;
    section.at = 0;
    section.write = 0;
    placeAt(section, position);
    markPrevious(section, false);
    await render(section, say && `${section.program} ran: ${steps.length} steps. ${counters(section).step}, ${counters(section).write}.`);
    return "ran";
  } catch (error) {
    section.module = null;
    section.problem.textContent = problemOf(error, section.program);
    markPrevious(section, true);
    return "failed";
  }
}

// The values and the moment of every section, so that a link or a reload opens there.
function fragmentOf(sections) {
  const parts = sections.flatMap((section) => [
    ...section.fields.map((field, i) => `${field.name}=${(section.lists[i] ?? []).join(",")}`),
    `${section.program}-at=${section.at + 1}.${section.write + 1}`,
  ]);
  return `#${parts.join("&")}`;
}

function wire(section, cap) {
  section.element.querySelector("form").addEventListener("submit", async (event) => {
    event.preventDefault();
    if ((await run(section, cap, { say: "ran", focusError: true })) === "ran") {
      keepPosition();
    }
  });
  const onClick = (button, action) => button.addEventListener("click", () => {
    stopPlaying(section);
    action();
  });
  onClick(section.previousStep, () => move(section, stepTo(section, section.at - 1), "step"));
  onClick(section.nextStep, () => move(section, stepTo(section, section.at + 1), "step"));
  onClick(section.previousWrite, () => move(section, writeBy(section, -1), "write"));
  onClick(section.nextWrite, () => move(section, writeBy(section, 1), "write"));
  section.play.addEventListener("click", () => togglePlay(section));
  section.element.querySelector(".download").addEventListener("click", () => download(section));
  section.element.addEventListener("keydown", (event) => {
    const target = event.target;
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement ||
        target === section.picture || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    const by = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
    if (by === undefined) {
      return;
    }
    event.preventDefault();
    stopPlaying(section);
    if (event.shiftKey) {
      move(section, stepTo(section, section.at + by), "step");
    } else {
      move(section, writeBy(section, by), "write");
    }
  });
}

// The position a fragment names for a section ("3.5": step 3, write 5), within its run.
function placeAt(section, position) {
  const [step, write] = (position ?? "").split(".").map(Number);
  if (!Number.isInteger(step) || step < 1 || section.steps.length === 0) {
    return;
  }
  section.at = Math.min(step, section.steps.length) - 1;
  const writes = writesIn(section, section.at);
  section.write = Number.isInteger(write) && write >= 1 ? Math.min(write, Math.max(writes, 1)) - 1 : 0;
}

// Fills each field from the fragment, or with the program's own values, and runs each section. A
// section whose fields are not all good, with no run shown yet, shows the program's own values
// run, beside the fields as given and their errors.
async function start(sections, defaults, cap) {
  const given = new URLSearchParams(location.hash.slice(1));
  for (const section of sections) {
    section.fields.forEach((field) => {
      field.value = given.get(field.name) ?? defaults[field.id];
    });
    const position = given.get(`${section.program}-at`);
    if ((await run(section, cap, { position })) === "invalid" && section.steps.length === 0) {
      const shown = section.fields.map((field) => field.value);
      section.fields.forEach((field) => {
        field.value = defaults[field.id];
      });
      await run(section, cap, { position });
      section.fields.forEach((field, i) => {
        field.value = shown[i];
        showFieldError(field, parseValues(field.value, cap).error ?? "");
      });
      markPrevious(section, true);
    }
  }
}

async function main() {
  const sections = [...document.querySelectorAll("section[data-program]")].map(makeSection);
  let module;
  try {
    module = await freshModule();
  } catch (error) {
    sections.forEach((section) => {
      section.problem.textContent = `The page cannot run the list code: ${error.message}.`;
    });
    return;
  }
  const cap = module.exports.valueCap();
  recordBound = module.exports.recordBound();
  const words = (list) => module.text(module.exports.defaultValues(list));
  const defaults = { "weave-a": words(0), "weave-b": words(1), "turnabout-values": words(2) };
  document.querySelectorAll(".cap").forEach((element) => {
    element.textContent = String(cap);
  });
  sections[0].module = module;
  sections.forEach((section) => wire(section, cap));
  keepPosition = () => history.replaceState(null, "", fragmentOf(sections));
  await start(sections, defaults, cap);
  // A fragment the learner changes, or a link followed (replaceState above changes none).
  addEventListener("hashchange", () => {
    sections.forEach(stopPlaying);
    start(sections, defaults, cap);
  });
}

main();
