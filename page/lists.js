"use strict";

// The list code of both programs as a WebAssembly module, and the memory it runs in; both are
// written in when the page is put together.
const moduleInBase64 = "{{MODULE}}";
const memoryPages = { initial: {{INITIAL_PAGES}}, maximum: {{MAXIMUM_PAGES}} };

const int32Range = [-2147483648, 2147483647];
const stepPlayTime = 1000;
const ENOSYS = 52;

// The module's proc_exit: the program ended, as createNode ends it when the heap is exhausted.
class ProgramExit extends Error {
  constructor(status) {
    super(`exit status ${status}`);
    this.status = status;
  }
}

const compiled = WebAssembly.compile(Uint8Array.from(atob(moduleInBase64), (c) => c.charCodeAt(0)));
const decoder = new TextDecoder();
let running = null; // the module's instance; made again after a run that ended it

async function instance() {
  if (running === null) {
    const memory = new WebAssembly.Memory(memoryPages);
    const wasi = {
      proc_exit(status) {
        throw new ProgramExit(status);
      },
      // Everything the module writes goes into its own memory; it opens, seeks and writes no file.
      fd_close: () => ENOSYS,
      fd_seek: () => ENOSYS,
      fd_write: () => ENOSYS,
    };
    const made = await WebAssembly.instantiate(await compiled, { env: { memory }, wasi_snapshot_preview1: wasi });
    made.exports._initialize();
    running = { exports: made.exports, memory };
  }
  return running;
}

function textAt(module, address) {
  const bytes = new Uint8Array(module.memory.buffer);
  const end = bytes.indexOf(0, address);
  return decoder.decode(bytes.subarray(address, end));
}

// Runs one program's steps in the module on `lists` (arrays of numbers) and reads every step out.
async function runSteps(program, lists) {
  const module = await instance();
  try {
    const all = lists.flat();
    new Int32Array(module.memory.buffer, module.exports.valueBuffer(), all.length).set(all);
    const count = program === "weave"
      ? module.exports.runWeave(lists[0].length, lists[1].length)
      : module.exports.runTurnabout(lists[0].length);
    if (count < 0) {
      throw new Error(`${program} takes at most ${module.exports.valueCap()} values a list`);
    }
    const field = (step, which) => textAt(module, module.exports.stepText(step, which));
    return Array.from({ length: count }, (_, step) => ({
      code: field(step, 0),
      description: field(step, 1),
      picture: field(step, 2),
      text: field(step, 3),
      output: field(step, 4),
    }));
  } catch (error) {
    running = null;
    throw error;
  }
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
    if (!/^[+-]?\d+$/.test(token)) {
      return { error: `${shown} is not a whole number.` };
    }
    const value = Number(token);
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

function problemOf(error, program) {
  if (error instanceof ProgramExit && error.status === 1) {
    return `The run ended with exit status 1: the heap was exhausted, and ${program} ends so when createNode cannot make a node. Run again to start afresh.`;
  }
  if (error instanceof ProgramExit) {
    return `The run ended with exit status ${error.status}. Run again to start afresh.`;
  }
  return `The list code stopped: ${error.message}. Run again to start afresh.`;
}

function pictureElement(svgText) {
  const parsed = new DOMParser().parseFromString(svgText, "image/svg+xml");
  return document.importNode(parsed.documentElement, true);
}

// Everything a section shows follows from this: which run, and which of its steps.
function makeSection(element) {
  const player = document.querySelector("#player").content.cloneNode(true);
  element.querySelector(".player").replaceChildren(player);
  const find = (selector) => element.querySelector(selector);
  const section = {
    element,
    program: element.dataset.program,
    fields: [...element.querySelectorAll("input")],
    lists: [], // the values of the run shown
    steps: [],
    at: 0,
    timer: null,
    problem: find(".problem"),
    counter: find(".counter"),
    previous: find(".previous"),
    next: find(".next"),
    play: find(".play"),
    announce: find(".announce"),
    picture: find(".picture"),
    code: find(".code"),
    text: find(".text"),
    output: find("output"),
  };
  section.output.id = `${section.program}-output`;
  find(".printed label").htmlFor = section.output.id;
  return section;
}

function render(section, { announce = true } = {}) {
  const step = section.steps[section.at];
  const where = `Step ${section.at + 1} of ${section.steps.length}`;
  section.picture.replaceChildren(pictureElement(step.picture));
  section.counter.textContent = where;
  section.code.textContent = step.code;
  section.text.textContent = step.text;
  section.output.textContent = step.output;
  section.announce.textContent = announce ? `${where}: ${step.description}` : "";
  section.previous.setAttribute("aria-disabled", String(section.at === 0));
  section.next.setAttribute("aria-disabled", String(section.at === section.steps.length - 1));
  section.play.textContent = section.timer === null ? "Play" : "Pause";
}

function stopPlaying(section) {
  clearInterval(section.timer);
  section.timer = null;
}

function goTo(section, at) {
  if (at < 0 || at >= section.steps.length || at === section.at) {
    return;
  }
  section.at = at;
  if (section.at === section.steps.length - 1) {
    stopPlaying(section);
  }
  render(section);
}

function togglePlay(section) {
  if (section.timer !== null) {
    stopPlaying(section);
  } else {
    if (section.at === section.steps.length - 1) {
      section.at = 0;
    }
    section.timer = setInterval(() => goTo(section, section.at + 1), stepPlayTime);
  }
  render(section);
}

function download(section) {
  const step = section.steps[section.at];
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([step.picture], { type: "image/svg+xml" }));
  link.download = `${section.program}-step-${section.at + 1}.svg`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function showFieldError(field, message) {
  field.setAttribute("aria-invalid", String(message !== ""));
  document.getElementById(field.getAttribute("aria-describedby")).textContent = message;
}

// Reads the section's fields; when all are good, runs them from the first step and returns "ran".
// A field in error is marked and explained ("invalid"), a run that ends the module is reported
// ("failed"), and either way the run shown stays as it was.
async function run(section, cap, { announce = true } = {}) {
  const parsed = section.fields.map((field) => parseValues(field.value, cap));
  parsed.forEach((result, i) => showFieldError(section.fields[i], result.error ?? ""));
  if (parsed.some((result) => result.error !== undefined)) {
    return "invalid";
  }
  const lists = parsed.map((result) => result.values);
  try {
    const steps = await runSteps(section.program, lists);
    stopPlaying(section);
    section.problem.textContent = "";
    section.lists = lists;
    section.steps = steps;
    section.at = 0;
    render(section, { announce });
    return "ran";
  } catch (error) {
    section.problem.textContent = problemOf(error, section.program);
    return "failed";
  }
}

// The values of every run shown, so that a link or a reload shows them again.
function keepInFragment(sections) {
  const parts = sections.flatMap((section) =>
    section.fields.map((field, i) => `${field.name}=${(section.lists[i] ?? []).join(",")}`));
  history.replaceState(null, "", `#${parts.join("&")}`);
}

function wire(section, sections, cap) {
  section.element.querySelector("form").addEventListener("submit", async (event) => {
    event.preventDefault();
    if ((await run(section, cap)) === "ran") {
      keepInFragment(sections);
    }
  });
  section.previous.addEventListener("click", () => goTo(section, section.at - 1));
  section.next.addEventListener("click", () => goTo(section, section.at + 1));
  section.play.addEventListener("click", () => togglePlay(section));
  section.element.querySelector(".download").addEventListener("click", () => download(section));
  section.element.addEventListener("keydown", (event) => {
    if (event.target instanceof HTMLInputElement || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    const by = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
    if (by !== undefined) {
      event.preventDefault();
      goTo(section, section.at + by);
    }
  });
}

// Fills each field from the fragment, or with the program's own values, and runs each section. A
// section whose fields are not all good, with no run shown yet, shows the program's own values
// run, beside the fields as given and their errors.
async function start(sections, defaults, cap, { announce }) {
  const given = new URLSearchParams(location.hash.slice(1));
  for (const section of sections) {
    section.fields.forEach((field) => {
      field.value = given.get(field.name) ?? defaults[field.id];
    });
    if ((await run(section, cap, { announce })) === "invalid" && section.steps.length === 0) {
      const shown = section.fields.map((field) => field.value);
      section.fields.forEach((field) => {
        field.value = defaults[field.id];
      });
      await run(section, cap, { announce: false });
      section.fields.forEach((field, i) => {
        field.value = shown[i];
        showFieldError(field, parseValues(field.value, cap).error ?? "");
      });
    }
  }
}

async function main() {
  const sections = [...document.querySelectorAll("section[data-program]")].map(makeSection);
  let module;
  try {
    module = await instance();
  } catch (error) {
    sections.forEach((section) => {
      section.problem.textContent = problemOf(error, section.program);
    });
    return;
  }
  const cap = module.exports.valueCap();
  const words = (list) => textAt(module, module.exports.defaultValues(list));
  const defaults = { "weave-a": words(0), "weave-b": words(1), "turnabout-values": words(2) };
  document.querySelectorAll(".cap").forEach((element) => {
    element.textContent = String(cap);
  });
  sections.forEach((section) => wire(section, sections, cap));
  await start(sections, defaults, cap, { announce: false });
  addEventListener("hashchange", () => start(sections, defaults, cap, { announce: true }));
}

main();
