// The page: the fields, the player of each section, and the moment it shows. Everything the page
// shows of a run comes from the module (lists_module.mjs, written in above): the steps, and for
// each write the picture, its words, the output and where it is in the source.

// What the module runs on; all are written in when the page is put together, each placeholder (a
// string, so that the script parses before that too) replaced by its value. The texts, gzipped in
// base64 as the module is, are { sites, sources, changes }: the table of the list code's sites, its
// source files ({ "weave/merge.cpp": text, ... }), and where each mistake's file differs from the
// function it replaces ({ file: { changed: [line, ...], removed: [{ after, text }, ...] } }), as
// page/sources.mjs finds them.
const moduleInGzipBase64 = "{{MODULE}}";
const observerInBase64 = "{{OBSERVER}}";
const textsInGzipBase64 = "{{TEXTS}}";
const memoryPages = { initial: "{{INITIAL_PAGES}}", maximum: "{{MAXIMUM_PAGES}}" };

const int32Range = [-2147483648, 2147483647];
const accepted =
  "a value is digits 0 to 9 with an optional sign (+, - or −), and values are " + "separated by spaces or commas";

const compiled = Promise.all([
  gunzipBase64(moduleInGzipBase64).then((bytes) => WebAssembly.compile(bytes)),
  WebAssembly.compile(fromBase64(observerInBase64)),
  gunzipBase64(textsInGzipBase64).then((bytes) => JSON.parse(new TextDecoder().decode(bytes))),
]);
// Begun as the page's head is read; main(), once the rest is, says what failed. Until then a failure
// waits for it, not reported on its own.
compiled.catch(() => {});

// The list code's sources and the mistakes' changes, once the texts are read.
let listSources = {};
let mistakeChanges = {};

// A module of its own for each section: a run that ends one leaves the other's as it is.
async function freshModule() {
  const [lists, observer, { sites, sources }] = await compiled;
  return openLists({ lists, observer, sites, sources, memoryPages });
}

function shorten(token) {
  return token.length > 24 ? `${token.slice(0, 23)}…` : token;
}

// The characters that turn the direction of the text around them, which a quoted token must not
// carry into a message: it would read backwards.
const bidiControls = /[\u202A-\u202E\u2066-\u2069\u200E\u200F\u061C]/g;

// A token of the learner's, as a message quotes it.
const quoted = (token) => `“${shorten(token.replace(bidiControls, ""))}”`;

// The module's words with the code they quote between backticks, as text and <code> elements: the
// words themselves never parsed as markup.
function showWords(element, words) {
  const parts = words.split("`");
  element.replaceChildren(
    ...parts.map((part, i) => {
      // A backtick left without its pair stays a backtick.
      if (i % 2 === 0 || i === parts.length - 1) {
        return i % 2 === 0 ? part : `\`${part}`;
      }
      const code = document.createElement("code");
      code.textContent = part;
      return code;
    }),
  );
}

// The module's words as a screen reader says them: the code without its backticks.
const plain = (words) => words.replaceAll("`", "");

// The values of a field, or why they cannot be: the first token that is wrong, and the reason.
function parseValues(text, cap) {
  const tokens = text.split(/[\s,]+/).filter((token) => token !== "");
  const values = [];
  for (const token of tokens) {
    const shown = quoted(token);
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

function problemOf(error, program) {
  if (error instanceof ProgramExit && error.status === 1) {
    return `The run ended with exit status 1: the heap was exhausted, and ${program} ends so when createNode cannot make a node. Run again to start afresh.`;
  }
  if (error instanceof ProgramExit) {
    return `The run ended with exit status ${error.status}. Run again to start afresh.`;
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
    fields: [...element.querySelectorAll("form input")],
    codeChoice: element.querySelector("form select.code-choice"),
    codeShown: "as-written", // the code of the run shown: its own, or the id of a mistake
    module: null, // the module holding the run shown, or null when it must run again
    lists: [], // the values of the run shown
    steps: [],
    at: 0, // the step
    write: 0, // the write in it, from 0; 0 in a step with none
    timer: null,
    // Predict: whether it is on, what it asks about, the answers given in the run shown (by
    // "step.write": the choice, and whether it was what the write stored), the question waiting
    // to be answered, about the write after the one shown, or null, and which of its answers is
    // selected (by the arrow keys, or the focus).
    predict: false,
    answers: new Map(),
    asking: null,
    selected: 0,
    questionShown: null,
    // Whether the problem shown is the address's moment refused, which goes at the first move, and
    // what it says of a run the page stopped, which stays.
    refusedAddress: false,
    stopped: "",
    // The scale of the step's pictures, one for the step: { step, width, height, scale }.
    scale: null,
    // The moment last read from the module, for the run shown: { key, moment }.
    momentShown: null,
    // The source's line to keep in view: the write's, or while a question waits the line about to
    // run.
    markedLine: null,
    problem: find(".problem"),
    previousRun: find(".previous-run"),
    stepCounter: find(".step-counter"),
    writeCounter: find(".write-counter"),
    previousStep: find(".previous-step"),
    nextStep: find(".next-step"),
    stepStart: find(".step-start"),
    nextStepStart: find(".next-step-start"),
    previousWrite: find(".previous-write"),
    nextWrite: find(".next-write"),
    play: find(".play"),
    speed: find("select.speed"),
    predictBox: find("input.predict"),
    ask: find("select.ask"),
    tally: find(".tally"),
    slot: find(".slot"),
    idle: find(".idle"),
    question: find(".question"),
    asked: find(".asked"),
    choices: find(".choices"),
    reveal: find(".reveal"),
    verdict: find(".verdict"),
    announce: find(".announce"),
    telling: find(".telling"),
    said: find(".said"),
    after: find(".after"),
    strip: find(".strip"),
    stage: find(".stage"),
    picture: find(".picture"),
    key: find(".key"),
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
  // The picture is described by what its write did, and what the step does after it.
  section.said.id = `${section.program}-said`;
  section.after.id = `${section.program}-after`;
  section.picture.setAttribute("aria-describedby", `${section.said.id} ${section.after.id}`);
  find(".speed-label").htmlFor = section.speed.id;
  section.ask.id = `${section.program}-ask`;
  find(".ask-label").htmlFor = section.ask.id;
  section.asked.id = `${section.program}-asked`;
  section.question.setAttribute("aria-labelledby", section.asked.id);
  return section;
}

// The module that holds the section's run, run again in a fresh module after one that ended.
async function moduleOf(section) {
  if (section.module === null) {
    const module = await freshModule();
    module.run(section.program, section.lists, section.codeShown);
    section.module = module;
  }
  return section.module;
}

const writesIn = (section, step) => section.steps[step].writes;
const lastWrite = (section, step) => Math.max(0, writesIn(section, step) - 1);
const atStart = (section) => section.at === 0 && section.write === 0;
const atEnd = (section) => section.at === section.steps.length - 1 && section.write === lastWrite(section, section.at);

// The write shown, counted from 1 in its step; 0 in a step without writes.
const writeNumber = (section) => (writesIn(section, section.at) === 0 ? 0 : section.write + 1);

function counters(section) {
  return {
    step: `Step ${section.at + 1} of ${section.steps.length}`,
    write: `Write ${writeNumber(section)} of ${writesIn(section, section.at)}`,
  };
}

// The counters keep one width through a run, that of their longest count, so that nothing beside
// or under them moves as the numbers grow. In em, to follow the counters' size on any screen.
function sizeCounters(section) {
  const most = Math.max(1, ...section.steps.map((step) => step.writes));
  const widest = (count) => "8".repeat(String(count).length);
  const steps = widest(section.steps.length);
  const counted = [
    [section.stepCounter, `Step ${steps} of ${steps}`],
    [section.writeCounter, `Write ${widest(most)} of ${widest(most)}`],
  ].map(([counter, longest]) => {
    const shown = counter.textContent;
    counter.style.minWidth = "0";
    counter.textContent = longest;
    return { counter, shown };
  });
  // Both measured at once: one layout.
  const widths = counted.map(
    ({ counter }) => counter.getBoundingClientRect().width / parseFloat(getComputedStyle(counter).fontSize),
  );
  counted.forEach(({ counter, shown }, i) => {
    counter.style.minWidth = `${(Math.ceil(widths[i] * 100) / 100 + 0.05).toFixed(2)}em`;
    counter.textContent = shown;
  });
}

// The lines of the function that made the write, the line of the write marked, to be kept in view
// inside the lines' own box by keepLineInView (the page itself never moves). The lines stay while
// the function does; only the mark moves. `shown` is where the write shown is in the source ({ file, first, last,
// line }, or null where nothing was observed). While a question waits, `upcoming` is where the write
// asked about is: its function is the one shown, its line marked as the one about to run
// (aria-current="step"), and the write shown keeps its mark where it is in the same function.
function showSource(section, shown, stack, upcoming = null) {
  const place = upcoming ?? shown;
  section.where.textContent = place ? `${place.file}, line ${place.line}${upcoming ? ", about to run" : ""}` : "";
  section.stack.textContent = stack;
  const lines = place ? `${place.file} ${place.first} ${place.last}` : "";
  if (section.lines.dataset.shown !== lines) {
    section.lines.dataset.shown = lines;
    const source = place ? linesOf(place.file) : [];
    // A mistake's lines that differ from the function it replaces are marked, and the lines it
    // leaves out stand struck through after the line before them, with no number of their own.
    const changes = mistakeChanges[place?.file] ?? { changed: [], removed: [] };
    const items = [];
    const line = (text, mark = "") => {
      const item = document.createElement("li");
      if (mark !== "") {
        const note = document.createElement("span");
        note.className = "change";
        note.textContent = `${mark}: `;
        item.className = mark;
        item.append(note);
      }
      item.append(text);
      return item;
    };
    for (let number = place?.first ?? 1; place && number <= place.last; number += 1) {
      const item = line(source[number - 1] ?? "", changes.changed.includes(number) ? "changed" : "");
      item.value = number;
      items.push(item);
      for (const left of changes.removed.filter((removed) => removed.after === number)) {
        items.push(line(left.text, "removed"));
      }
    }
    section.lines.replaceChildren(...items);
  }
  let marked = null;
  for (const item of section.lines.children) {
    const own = !item.classList.contains("removed");
    const current = own && shown !== null && shown.file === place.file && item.value === shown.line;
    const next = own && upcoming !== null && item.value === upcoming.line;
    if (next) {
      item.setAttribute("aria-current", "step");
    } else if (current) {
      item.setAttribute("aria-current", "true");
    } else {
      item.removeAttribute("aria-current");
    }
    marked = next || (current && upcoming === null) ? item : marked;
  }
  section.markedLine = marked;
}

// Scrolls the source's lines, where the line that showSource marked to be kept in view is out of
// it, to have it in their middle.
function keepLineInView(section) {
  const marked = section.markedLine;
  if (marked !== null) {
    const box = section.lines;
    const top = marked.offsetTop;
    const bottom = top + marked.offsetHeight;
    if (top < box.scrollTop || bottom > box.scrollTop + box.clientHeight) {
      box.scrollTop = Math.max(0, top - (box.clientHeight - marked.offsetHeight) / 2);
    }
  }
}

// The lines of a source file, split once.
const splitSources = new Map();
function linesOf(file) {
  if (!splitSources.has(file)) {
    splitSources.set(file, (listSources[file] ?? "").split("\n"));
  }
  return splitSources.get(file);
}

// Where the source does not stand beside the picture, its marked line does, in one line under the
// sentence: the line of the write shown, or while a question waits the line about to run.
function showStrip(section, shown, upcoming) {
  const place = upcoming ?? shown;
  const [number, code] = section.strip.children;
  number.textContent = place ? String(place.line) : "";
  code.textContent = place ? (linesOf(place.file)[place.line - 1] ?? "").trim() : "";
  section.strip.classList.toggle("upcoming", upcoming !== null);
}

const reducedMotion = matchMedia("(prefers-reduced-motion: reduce)");

// The scroll of a box from `at`, `size` long, that shows `start` to `end` with a margin, moving
// as little as it can; from the start's side when it cannot show all.
function scrollFor(at, size, start, end) {
  const margin = 12;
  if (start - margin >= at && end + margin <= at + size) {
    return at;
  }
  if (end - start + 2 * margin > size || start - margin < at) {
    return Math.max(0, start - margin);
  }
  return end + margin - size;
}

// The most a picture smaller than its box is drawn larger.
const largestScale = 2;

// The room in the picture's box, inside its borders, and the page's least scale for pictures.
function roomOf(section) {
  const box = section.picture;
  const style = getComputedStyle(box);
  const border = (side) => parseFloat(style[`border${side}Width`]);
  return {
    across: box.offsetWidth - border("Left") - border("Right"),
    down: box.offsetHeight - border("Top") - border("Bottom"),
    least: Number(style.getPropertyValue("--picture-scale")) || 1,
  };
}

// The size of a picture of the module's, from its opening tag, where its width and height come
// first: known before the picture is parsed.
function sizeOf(svg) {
  const [, width, height] = /^<svg [^>]*? width="([\d.]+)" height="([\d.]+)"/.exec(svg) ?? [];
  return { width: Number(width), height: Number(height) };
}

// Whether the scale of the step's pictures is known for a picture of this size.
const scaled = (section, { width, height }) =>
  section.scale !== null &&
  section.scale.step === section.at &&
  section.scale.width === width &&
  section.scale.height === height;

// Draws the picture as large as its box allows (`room`, as roomOf read it, needed only where the
// step's scale is not known yet), up to twice its size, and never smaller than the page's scale for
// pictures (--picture-scale): one scale for every picture of a step, as the step's pictures are one
// size, so that nothing moves within it. The width alone is set; the height follows from the
// picture's own proportions.
function fitPicture(section, room) {
  const svg = section.picture.firstElementChild;
  if (!svg) {
    return;
  }
  const size = { width: svg.width.baseVal.value, height: svg.height.baseVal.value };
  if (!scaled(section, size)) {
    const fit = Math.min(room.across / size.width, room.down / size.height);
    section.scale = { step: section.at, ...size, scale: Math.min(largestScale, Math.max(room.least, fit)) };
  }
  svg.style.width = `${Math.floor(size.width * section.scale.scale)}px`;
}

// Scrolls the picture's box, where the picture is larger, to what the write changed and the
// variables at its ends, as the picture names them (data-focus, in the picture's own units).
function followWrite(section) {
  const svg = section.picture.firstElementChild;
  const focus = svg?.dataset.focus?.split(" ").map(Number);
  if (!focus) {
    return;
  }
  const box = section.picture;
  const scale = parseFloat(svg.style.width) / svg.width.baseVal.value;
  const [left, top, right, bottom] = focus.map((value) => value * scale);
  const x = scrollFor(box.scrollLeft, box.clientWidth, left, right);
  const y = scrollFor(box.scrollTop, box.clientHeight, top, bottom);
  // Always: where the box is now may be where it stands until a smooth scroll that another write
  // began sets off, which this one replaces.
  box.scrollTo({ left: x, top: y, behavior: reducedMotion.matches ? "instant" : "smooth" });
}

const positionKey = (at, write) => `${at}.${write}`;

// The node an answer names, as the module's pictures know it: its address, or 0 for none.
const chosenNode = (answer) => (answer.node ? Number(answer.id) : 0);

// Whether the step shown has answers.
const answeredInStep = (section) => [...section.answers.keys()].some((key) => key.startsWith(`${section.at}.`));

// What the section says of its answers in the run shown: "Right 2 of 3 in this step, 5 of 7 in
// the run", the step named only where it has answers, or nothing before the first.
function tallyOf(section) {
  const all = [...section.answers.entries()];
  const inStep = all.filter(([key]) => key.startsWith(`${section.at}.`));
  const right = (answers) => answers.filter(([, answer]) => answer.right).length;
  const step = inStep.length === 0 ? "" : `${right(inStep)} of ${inStep.length} in this step, `;
  return all.length === 0 ? "" : `Right ${step}${right(all)} of ${all.length} in the run`;
}

// What the answer to the write shown was: right, or what was chosen and why the line stored what
// it did.
function verdictOf(answer) {
  return answer.right ? answer.question.right : `Not so: you chose ${answer.name}. ${answer.question.why}`;
}

// The keys of the answers that are no node of the lists' own, whatever their number: null, the
// header and a new node. The digits 1 to 9 go to the other answers, in order.
const fixedKeys = new Map([
  ["null", "0"],
  ["header", "h"],
  ["new", "n"],
]);

function keysOf(choices) {
  let digit = 0;
  return choices.map((choice) => {
    if (fixedKeys.has(choice.role)) {
      return fixedKeys.get(choice.role);
    }
    digit += 1;
    return digit <= 9 ? String(digit) : "";
  });
}

// Shows the question waiting, or hides it: the question in words, beginning with the line about
// to run, and each choice as a button, with its key. The first answer is selected.
function showQuestion(section) {
  const question = section.asking;
  section.question.hidden = question === null;
  section.element.classList.toggle("asking", question !== null);
  if (question === section.questionShown) {
    return;
  }
  section.questionShown = question;
  section.selected = 0;
  if (question === null) {
    section.choices.replaceChildren();
    return;
  }
  showWords(section.asked, question.asked);
  const keys = keysOf(question.choices);
  section.choices.replaceChildren(
    ...question.choices.map((choice, i) => {
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.id = choice.id;
      if (keys[i] !== "") {
        button.dataset.key = keys[i];
        button.setAttribute("aria-keyshortcuts", keys[i].toUpperCase());
        const key = document.createElement("kbd");
        key.textContent = keys[i].toUpperCase();
        key.setAttribute("aria-hidden", "true");
        button.append(key);
      }
      button.append(choice.name);
      return button;
    }),
  );
}

// The element of the picture that stands for a choice: its node, or a target the picture draws
// for it (null, a new node).
function targetOf(section, choice) {
  const targets = section.picture.querySelectorAll("[data-node], [data-choice]");
  return [...targets].find((target) =>
    target.dataset.choice === undefined
      ? choice.node && target.dataset.node === choice.id
      : target.dataset.choice === choice.id,
  );
}

// The choice a click in the picture names, or undefined.
function choiceAt(section, element) {
  const target = element.closest("[data-node], [data-choice]");
  if (section.asking === null || target === null) {
    return undefined;
  }
  return section.asking.choices.find((choice) =>
    target.dataset.choice === undefined
      ? choice.node && choice.id === target.dataset.node
      : choice.id === target.dataset.choice,
  );
}

// Marks the selected answer in the picture too: a ring around its node or target.
function markSelected(section) {
  const svg = section.picture.firstElementChild;
  svg?.querySelector("rect.selection")?.remove();
  const choice = section.asking?.choices[section.selected];
  const target = choice && svg ? targetOf(section, choice) : undefined;
  if (!target) {
    return;
  }
  const around = target.getBBox();
  const ring = document.createElementNS("http://www.w3.org/2000/svg", "rect");
  const margin = 3;
  for (const [name, value] of [
    ["x", around.x - margin],
    ["y", around.y - margin],
    ["width", around.width + 2 * margin],
    ["height", around.height + 2 * margin],
    ["rx", 4],
  ]) {
    ring.setAttribute(name, String(value));
  }
  ring.setAttribute("class", "selection");
  (target.parentNode ?? svg).insertBefore(ring, target.nextSibling);
}

// Selects an answer of the question waiting, by its place (from the last, round to the first), and
// gives it the focus, scrolled into view within the answers' own box (the page does not move).
function select(section, index) {
  const buttons = section.choices.querySelectorAll("button");
  if (buttons.length === 0) {
    return;
  }
  const button = buttons[(index + buttons.length) % buttons.length];
  button.focus({ preventScroll: true });
  const box = section.choices;
  const top = button.offsetTop;
  if (top < box.scrollTop || top + button.offsetHeight > box.scrollTop + box.clientHeight) {
    box.scrollTop = top - (box.clientHeight - button.offsetHeight) / 2;
  }
}

// What the live region says of the moment shown, `words` its sentence: the write and its sentence,
// after the step (`how` "step") or the step begun ("begins"), and after `before` (an answer's
// verdict); with `tally`, at a step's last write, the step's end and its tally of answers. The
// code in it without its backticks.
function saying(section, words, { how = "write", before = "", tally = false }) {
  const { step, write } = counters(section);
  const opening = { step: `${step}, `, begins: `${step} begins. ` }[how] ?? "";
  const tallied = section.predict && tally && atStepEnd(section) && answeredInStep(section) ? tallyOf(section) : "";
  const end = tallied === "" ? "" : ` ${step} ends. ${tallied}.`;
  return plain(`${before}${opening}${write}: ${words}${end}`);
}

// A box whose words do not all fit scrolls, and then takes the focus, so that the keys scroll it.
// All are measured before any is changed: one layout for them all.
function reachable(boxes) {
  const scrolls = boxes.map((box) => box.scrollHeight > box.clientHeight + 1 || box.scrollWidth > box.clientWidth + 1);
  boxes.forEach((box, i) => {
    if (scrolls[i] !== box.hasAttribute("tabindex")) {
      if (scrolls[i]) {
        box.tabIndex = 0;
      } else {
        box.removeAttribute("tabindex");
      }
    }
  });
}

// Play's button: its name, and its tooltip and symbol with it.
function showPlay(section) {
  const name = section.timer === null ? "Play" : "Pause";
  section.play.textContent = name;
  section.play.title = name;
  section.play.classList.toggle("playing", section.timer !== null);
}

// A picture without the style it carries for when it is saved on its own: the page holds that style
// once, parsed once and not again with each picture.
function withoutStyle(svg) {
  const start = svg.indexOf("<style>");
  const end = svg.indexOf("</style>", start);
  return start < 0 || end < 0 ? svg : svg.slice(0, start) + svg.slice(end + "</style>".length);
}

// Shows the section's moment. `say` is what the live region says of it: "step" or "write" for the
// moment in words as saying() gives it, or its options ({ how, before, tally }); other words as
// they stand, and nothing new when null.
async function render(section, say = "") {
  const module = await moduleOf(section);
  const answer = section.answers.get(positionKey(section.at, section.write));
  // With Predict on, the pictures keep the nodes that the step makes apart until a link takes
  // them, so that where each stands gives no answer away.
  const predicting = section.predict;
  const wrong = answer && !answer.right;
  // The moment shown is read once: while its next write is asked, and while the question comes and
  // goes, it is the one read before.
  const key = `${positionKey(section.at, section.write)} ${predicting} ${wrong ? chosenNode(answer) : ""}`;
  if (section.momentShown?.key !== key) {
    section.momentShown = {
      key,
      moment: wrong
        ? module.answered(section.at, section.write, chosenNode(answer), predicting)
        : module.moment(section.at, section.write, predicting),
    };
  }
  const { moment } = section.momentShown;
  // While a question waits, the page shows the moment it is asked at, just before its write: its
  // picture names the part asked about, and draws the answers that are no node.
  const shown = section.asking?.before ?? moment;
  const { step, write } = counters(section);
  const { words } = shown;
  // Everything but the picture first, and then the room it has: the page is laid out without the
  // new picture, which is then laid out once, as its box follows the write.
  if (section.key.dataset.shown !== shown.key) {
    section.key.dataset.shown = shown.key;
    section.key.innerHTML = shown.key;
  }
  section.stepCounter.textContent = step;
  section.writeCounter.textContent = write;
  section.code.textContent = section.steps[section.asking?.at ?? section.at].code;
  showWords(section.said, words);
  // At a run's last write: what it left unreleased, and where the page stopped it.
  const after = section.asking === null ? [moment.after, moment.stopped].filter((part) => part !== "") : [];
  showWords(section.after, after.join(" "));
  section.text.textContent = shown.text;
  section.output.textContent = shown.output;
  // The question waiting and the verdict share one place of a fixed height, there while Predict is
  // on, so that the picture under it stays where it is.
  showWords(section.verdict, answer && section.asking === null ? verdictOf(answer) : "");
  section.verdict.className = answer ? `verdict ${answer.right ? "right" : "wrong"}` : "verdict";
  section.slot.hidden = !section.predict && !answer;
  section.idle.hidden = section.asking !== null || answer !== undefined;
  section.element.classList.toggle("predicting", !section.slot.hidden);
  section.tally.textContent = section.predict ? tallyOf(section) : "";
  section.tally.title = section.tally.textContent;
  showQuestion(section);
  showSource(section, moment.source, shown.stack, section.asking?.source ?? null);
  showStrip(section, moment.source, section.asking?.source ?? null);
  const room = scaled(section, sizeOf(shown.picture)) ? null : roomOf(section);
  // The module's own SVG, whose every text it escaped: parsed as the page's own markup is.
  section.picture.innerHTML = withoutStyle(shown.picture);
  fitPicture(section, room);
  followWrite(section);
  keepLineInView(section);
  reachable([section.telling, section.verdict, section.strip, section.key]);
  markSelected(section);
  if (say !== null) {
    const told = typeof say === "string" ? { how: say } : say;
    section.announce.textContent = ["step", "write", "begins"].includes(told.how)
      ? saying(section, words, told)
      : plain(told.how);
  }
  const lastStep = section.at === section.steps.length - 1;
  section.previousStep.setAttribute("aria-disabled", String(section.at === 0));
  section.nextStep.setAttribute("aria-disabled", String(lastStep));
  section.stepStart.setAttribute("aria-disabled", String(section.write === 0));
  section.nextStepStart.setAttribute("aria-disabled", String(lastStep));
  section.previousWrite.setAttribute("aria-disabled", String(atStart(section)));
  section.nextWrite.setAttribute("aria-disabled", String(atEnd(section) || section.asking !== null));
  showPlay(section);
}

// Stops Play, and says so on its button, whether or not the page moves after.
function stopPlaying(section) {
  clearTimeout(section.timer);
  section.timer = null;
  showPlay(section);
}

// Moves to a step's last write (Next step and Previous step), or by one write, across steps.
function stepTo(section, at) {
  section.asking = null;
  if (at < 0 || at >= section.steps.length || at === section.at) {
    return false;
  }
  section.at = at;
  section.write = lastWrite(section, at);
  return true;
}

// Moves to the first write of a step: the one shown (Start of step) or the next (Start of next
// step).
function startOf(section, at) {
  section.asking = null;
  if (at < 0 || at >= section.steps.length || (at === section.at && section.write === 0)) {
    return false;
  }
  section.at = at;
  section.write = 0;
  return true;
}

// The write after the one shown, across steps, or null at the run's end.
function nextOf(section) {
  if (atEnd(section)) {
    return null;
  }
  return section.write < lastWrite(section, section.at)
    ? { at: section.at, write: section.write + 1 }
    : { at: section.at + 1, write: 0 };
}

// What Predict may ask about, level by level, as the module says: set when the page starts.
let askLevels = [];

// The question about a write, when Predict asks about it and it has no answer yet: made by the
// module when it is reached, from what the run recorded.
function questionAt(section, module, { at, write }) {
  if (!section.predict || writesIn(section, at) === 0 || section.answers.has(positionKey(at, write))) {
    return null;
  }
  const question = module.question(at, write, section.ask.value);
  return question === null ? null : { ...question, at, write };
}

// Moves on by one write, by the learner's "write" (→ or Next write) or by "play". With Predict on,
// a write it asks about is not shown yet: the question is, and the first answer takes the focus.
// A new step is said with the write's sentence; under Play only a new step, or a step's tally, is
// said. Says "moved", "asked", or "" at the run's end. `playing` says, under Play, whether the Play
// that moves is still going once the module is there: Play paused while the module of a run that
// ended is made again moves nothing ("").
async function forward(section, by, playing = () => true) {
  const next = nextOf(section);
  if (next === null || section.asking !== null) {
    return "";
  }
  const module = await moduleOf(section);
  if (!playing()) {
    return "";
  }
  clearRefusal(section);
  const question = questionAt(section, module, next);
  if (question !== null) {
    section.asking = question;
    await render(section, `Question: ${question.asked}`);
    select(section, 0);
    return "asked";
  }
  const begins = next.at !== section.at;
  section.at = next.at;
  section.write = next.write;
  keepPosition();
  const tallied = section.predict && atStepEnd(section) && answeredInStep(section);
  await render(
    section,
    by === "play" && !begins && !tallied ? null : { how: begins ? "begins" : "write", tally: true },
  );
  return "moved";
}

// The address's moment refused goes at the first move; any other problem stays until a Run.
function clearRefusal(section) {
  if (section.refusedAddress) {
    section.refusedAddress = false;
    section.problem.textContent = section.stopped;
  }
}

const atStepEnd = (section) => section.write === lastWrite(section, section.at);

// Answers the question waiting with the choice `id`: the write is shown, and the answer checked
// against what the run stored; the focus goes to Next write, to go on.
async function answer(section, id) {
  const question = section.asking;
  const choice = question?.choices.find((c) => c.id === id);
  if (!choice) {
    return;
  }
  const given = { id, name: choice.name, node: choice.node, right: id === question.answer, question };
  section.answers.set(positionKey(question.at, question.write), given);
  await showAsked(section, question, `${verdictOf(given)} `);
}

// Shows the write waiting without an answer.
async function reveal(section) {
  if (section.asking !== null) {
    await showAsked(section, section.asking);
  }
}

// Shows the write a question was about, said after `verdict`, the step's tally added at its end;
// the focus goes to Next write, to go on, and the page stays where it is.
async function showAsked(section, question, verdict = "") {
  clearRefusal(section);
  const begins = question.at !== section.at;
  section.asking = null;
  section.at = question.at;
  section.write = question.write;
  keepPosition();
  await render(section, { how: begins ? "begins" : "write", before: verdict, tally: true });
  section.nextWrite.focus({ preventScroll: true });
}

// Moves back by one write, across steps. (Forward goes through `forward`, which may ask first.)
function writeBack(section) {
  section.asking = null;
  if (atStart(section)) {
    return false;
  }
  if (section.write > 0) {
    section.write -= 1;
  } else {
    section.at -= 1;
    section.write = lastWrite(section, section.at);
  }
  return true;
}

let keepPosition = () => {};

// The section a click went to last, for the keys while the focus is nowhere.
let sectionClicked = null;

async function move(section, moved, say) {
  if (moved) {
    clearRefusal(section);
    keepPosition();
    await render(section, say);
  }
}

function togglePlay(section) {
  if (section.timer !== null) {
    stopPlaying(section);
    return;
  }
  if (atEnd(section)) {
    section.at = 0;
    section.write = 0;
  }
  // Each tick is its timer's: one that Pause stopped, or Pause and Play again replaced, while it
  // waited for the module to be made again leaves the moment and Play as they are.
  const tick = async (timer) => {
    const playing = () => section.timer === timer;
    if (!playing()) {
      return;
    }
    const moved = await forward(section, "play", playing);
    if (!playing()) {
      return;
    }
    // At a question, and at the run's end, Play stops.
    if (moved !== "moved" || atEnd(section)) {
      stopPlaying(section);
    } else {
      later();
    }
  };
  const later = () => {
    const timer = setTimeout(() => tick(timer), Number(section.speed.value));
    section.timer = timer;
  };
  later();
  showPlay(section);
}

// The run shown, in a file name: the program, its values, the step and the write.
function pictureFileName(section) {
  const values = section.lists.map((list) => list.join("_") || "none").join("-");
  let hash = 2166136261;
  for (const c of values) {
    hash = Math.imul(hash ^ c.charCodeAt(0), 16777619) >>> 0;
  }
  const shown = values.length <= 60 ? values : `${values.slice(0, 48)}-${hash.toString(16).padStart(8, "0")}`;
  return `${section.program}-${shown}-step-${section.at + 1}-write-${writeNumber(section)}.svg`;
}

async function download(section) {
  const module = await moduleOf(section);
  const picture = module.savedPicture(section.at, section.write, section.predict);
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
  const values = section.fields
    .map((field, i) => `${field.labels[0].textContent} ${section.lists[i]?.join(" ") || "empty"}`)
    .join(", ");
  const code = section.codeShown === "as-written" ? "" : ` with the mistake “${codeWords(section.codeShown)}”`;
  section.previousRun.hidden = !shown;
  section.previousRun.textContent = shown
    ? `Shown below: the run of ${values}${code}. The values in the fields did not run.`
    : "";
}

// The mistakes the module offers in place of the list code as written: set when the page starts.
let codes = [];
const codeWords = (id) => codes.find((code) => code.id === id)?.words ?? id;

// Reads the section's fields; when all are good, runs them and returns "ran". A field in error is
// marked and explained ("invalid"), and said aloud when the learner's Run sent them (`fromForm`:
// with Enter, the focus is in the field already); a run that ends the module is reported
// ("failed"); either way the run shown stays, marked as not the fields' own. `say` is what the live
// region says of a run that succeeds, `position` where in it to open ("3.5"): a position the run
// does not have is refused with a message, and the run opens at its start; `refused` says what
// else of the address was refused, to stand beside it. The code run is the Code select's.
async function run(section, cap, { say = "", fromForm = false, position = null, refused = "" } = {}) {
  stopPlaying(section);
  const parsed = section.fields.map((field) => parseValues(field.value, cap));
  parsed.forEach((result, i) => showFieldError(section.fields[i], result.error ?? ""));
  const wrong = parsed.findIndex((result) => result.error !== undefined);
  if (wrong >= 0) {
    markPrevious(section, true);
    if (fromForm) {
      section.fields[wrong].focus();
      section.announce.textContent = parsed
        .flatMap((result, i) =>
          result.error === undefined ? [] : [`${section.fields[i].labels[0].textContent}: ${result.error}`],
        )
        .join(" ");
    }
    return "invalid";
  }
  const lists = parsed.map((result) => result.values);
  try {
    const module = section.module ?? (await freshModule());
    const code = section.codeChoice.value;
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
    const placed = positionIn(section, position);
    section.at = placed.at ?? 0;
    section.write = placed.write ?? 0;
    // A refused address goes at the first move; where the page stopped the run stays.
    const problems = [refused, placed.error ?? ""].filter((problem) => problem !== "");
    section.refusedAddress = problems.length > 0;
    section.stopped = stoppedWords;
    section.problem.textContent = [...problems, section.stopped].filter((problem) => problem !== "").join(" ");
    markPrevious(section, false);
    const { step, write } = counters(section);
    await render(section, say === "ran" ? `${section.program} ran: ${steps.length} steps. ${step}, ${write}.` : say);
    return "ran";
  } catch (error) {
    section.module = null;
    section.problem.textContent = problemOf(error, section.program);
    section.refusedAddress = false;
    markPrevious(section, true);
    return "failed";
  }
}

// The values and the moment of every section, so that a link or a reload opens there.
function fragmentOf(sections) {
  const parts = sections.flatMap((section) => [
    ...section.fields.map((field, i) => `${field.name}=${(section.lists[i] ?? []).join(",")}`),
    ...(section.codeShown === "as-written" ? [] : [`${section.program}-code=${section.codeShown}`]),
    `${section.program}-at=${section.at + 1}.${section.write + 1}`,
    ...(section.predict ? [`${section.program}-predict=${section.ask.value}`] : []),
  ]);
  return `#${parts.join("&")}`;
}

function wire(section, cap) {
  const runForm = async () => {
    if ((await run(section, cap, { say: "ran", fromForm: true })) === "ran") {
      keepPosition();
    }
  };
  section.element.querySelector("form").addEventListener("submit", (event) => {
    event.preventDefault();
    runForm();
  });
  // Another code runs at once, on the values in the fields.
  section.codeChoice.addEventListener("change", runForm);
  const onClick = (button, action) =>
    button.addEventListener("click", () => {
      stopPlaying(section);
      action();
    });
  onClick(section.previousStep, () => move(section, stepTo(section, section.at - 1), "step"));
  onClick(section.nextStep, () => move(section, stepTo(section, section.at + 1), { how: "step", tally: true }));
  onClick(section.stepStart, () => move(section, startOf(section, section.at), "step"));
  onClick(section.nextStepStart, () => move(section, startOf(section, section.at + 1), "step"));
  onClick(section.previousWrite, () => move(section, writeBack(section), "write"));
  onClick(section.nextWrite, () => forward(section, "write"));
  section.play.addEventListener("click", () => togglePlay(section));
  // Predict: switched on or off, or asked about other writes, from the moment shown.
  const practise = () => {
    stopPlaying(section);
    section.predict = section.predictBox.checked;
    section.asking = null;
    section.scale = null; // the place of the question comes or goes: the picture's box changes
    keepPosition();
    render(section, null);
  };
  section.predictBox.addEventListener("change", practise);
  section.ask.addEventListener("change", practise);
  section.choices.addEventListener("click", (event) => {
    const choice = event.target.closest("button");
    if (choice) {
      answer(section, choice.dataset.id);
    }
  });
  // The answer with the focus is the one selected, marked in the picture too.
  section.choices.addEventListener("focusin", (event) => {
    const at = [...section.choices.children].indexOf(event.target);
    if (at >= 0 && at !== section.selected) {
      section.selected = at;
      markSelected(section);
    }
  });
  section.reveal.addEventListener("click", () => reveal(section));
  // An answer may be a node clicked in the picture, or a target it draws for null or a new node.
  section.picture.addEventListener("click", (event) => {
    const choice = choiceAt(section, event.target);
    if (choice) {
      answer(section, choice.id);
    }
  });
  section.element.querySelector(".download").addEventListener("click", () => download(section));
  // The boxes that scroll, which keep their keys but while a question waits.
  const scrolling = [section.picture, section.lines, section.output, section.telling, section.verdict, section.strip];
  const onKey = (event) => {
    const target = event.target;
    // A field and a list keep their keys; so does a box that scrolls, but while a question waits.
    const field =
      (target instanceof HTMLInputElement && target.type !== "checkbox") || target instanceof HTMLSelectElement;
    if (field || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    if (section.asking !== null && answerKey(section, event)) {
      event.preventDefault();
      return;
    }
    if (scrolling.includes(target)) {
      return;
    }
    if (event.key === "ArrowRight" && !event.shiftKey) {
      event.preventDefault();
      stopPlaying(section);
      forward(section, "write");
      return;
    }
    const moves = {
      ArrowLeft: () => (event.shiftKey ? [stepTo(section, section.at - 1), "step"] : [writeBack(section), "write"]),
      // Shift+→; → alone went forward above.
      ArrowRight: () => [stepTo(section, section.at + 1), { how: "step", tally: true }],
      Home: () => [startOf(section, section.at), "step"],
      PageDown: () => [startOf(section, section.at + 1), "step"],
    };
    if (!(event.key in moves) || (event.shiftKey && !event.key.startsWith("Arrow"))) {
      return;
    }
    event.preventDefault();
    stopPlaying(section);
    move(section, ...moves[event.key]());
  };
  section.element.addEventListener("keydown", onKey);
  // A click on what takes no focus (a word, the source's caption) leaves the focus nowhere: the
  // keys then go to the section clicked last, as long as nothing else has been clicked since.
  addEventListener("pointerdown", (event) => {
    sectionClicked = section.element.contains(event.target)
      ? section
      : sectionClicked === section
        ? null
        : sectionClicked;
  });
  addEventListener("keydown", (event) => {
    if (sectionClicked === section && (event.target === document.body || event.target === document.documentElement)) {
      onKey(event);
    }
  });
}

// The keys of a question waiting, wherever the focus is in the section: an answer's key (a digit,
// 0, H or N) chooses it, the arrow keys move the selection among the answers, and Enter chooses
// the answer selected (on a button, the button's own). Shift and an arrow still move by a step, and
// ← on a control outside the question (Next write, Play, Predict...) goes back a write, as it does
// there when nothing is asked. Says whether the key was one of them.
function answerKey(section, event) {
  const control = event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement;
  if (event.key === "ArrowLeft" && control && !section.question.contains(event.target)) {
    return false;
  }
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (/^[0-9hn]$/.test(key)) {
    const chosen = [...section.choices.children].find((button) => button.dataset.key === key);
    if (chosen) {
      answer(section, chosen.dataset.id);
    }
    return true;
  }
  const by = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
  if (by !== undefined && !event.shiftKey) {
    select(section, section.selected + by);
    return true;
  }
  if (event.key === "Enter" && !(event.target instanceof HTMLButtonElement)) {
    const chosen = section.choices.children[section.selected];
    if (chosen) {
      answer(section, chosen.dataset.id);
    }
    return true;
  }
  return false;
}

// The position a fragment names for a section, in its run: "3.5" is step 3, write 5 (from 1; write
// 1 in a step without writes). No position is the run's start; one the run does not have is an
// error.
function positionIn(section, position) {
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
// is said. With `bring`, a fragment that names the moment of a section below the first brings that
// section's stage into view, the focus in its picture's box.
async function start(sections, defaults, cap, { changed = false, fragment = location.hash, bring = true } = {}) {
  const given = new URLSearchParams(fragment.slice(1));
  // One after the other, so that the first section shows its picture first.
  for (const section of sections) {
    const names = [
      ...section.fields.map((field) => field.name),
      `${section.program}-at`,
      `${section.program}-predict`,
      `${section.program}-code`,
    ];
    if (changed && !names.some((name) => given.has(name))) {
      continue;
    }
    // Predict, and what it asks about: one of the levels the module offers; off for anything else.
    const practice = given.get(`${section.program}-predict`);
    section.predict = askLevels.some((level) => level.id === practice);
    section.predictBox.checked = section.predict;
    section.ask.value = section.predict ? practice : section.ask.value;
    section.fields.forEach((field, i) => {
      field.value =
        given.get(field.name) ?? (changed && section.lists[i] ? section.lists[i].join(" ") : defaults[field.id]);
    });
    // The code: the program's own, or one of its mistakes; a name that is neither is refused.
    const code = given.get(`${section.program}-code`);
    const known =
      code === "as-written" || codes.some((each) => each.id === code && each.programs.includes(section.program));
    const refused =
      code === null || known
        ? ""
        : `The address asks for the code ${quoted(code)}, which is no mistake of ${section.program}'s: the code as written runs.`;
    section.codeChoice.value = known ? code : changed && code === null ? section.codeShown : "as-written";
    const position = given.get(`${section.program}-at`);
    const say = changed ? "step" : "";
    if ((await run(section, cap, { position, say, refused })) === "invalid" && section.steps.length === 0) {
      const shown = section.fields.map((field) => field.value);
      section.fields.forEach((field) => {
        field.value = defaults[field.id];
      });
      await run(section, cap, { position, say, refused });
      section.fields.forEach((field, i) => {
        field.value = shown[i];
        showFieldError(field, parseValues(field.value, cap).error ?? "");
      });
      markPrevious(section, true);
    }
  }
  const linked = sections.find((section) => given.has(`${section.program}-at`));
  if (bring && linked !== undefined && linked !== sections[0]) {
    linked.stage.scrollIntoView({ block: "start" });
    linked.picture.focus({ preventScroll: true });
  }
}

async function main() {
  const sections = [...document.querySelectorAll("section[data-program]")].map(makeSection);
  let modules;
  try {
    modules = await Promise.all(sections.map(() => freshModule()));
  } catch (error) {
    sections.forEach((section) => {
      section.problem.textContent = `The page cannot run the list code: ${error.message}.`;
    });
    return;
  }
  ({ sources: listSources, changes: mistakeChanges } = (await compiled)[2]);
  const [{ facts }] = modules;
  const { cap, values } = facts;
  askLevels = facts.levels;
  codes = facts.codes;
  const words = (list) => list.join(" ");
  const defaults = {
    "weave-a": words(values.weave[0]),
    "weave-b": words(values.weave[1]),
    "turnabout-values": words(values.turnabout[0]),
  };
  document.querySelectorAll(".cap").forEach((element) => {
    element.textContent = String(cap);
  });
  sections.forEach((section, i) => {
    section.module = modules[i];
    section.ask.replaceChildren(...askLevels.map((level) => new Option(level.words, level.id)));
    section.codeChoice.replaceChildren(
      new Option("as written", "as-written"),
      ...codes.filter((code) => code.programs.includes(section.program)).map((code) => new Option(code.words, code.id)),
    );
    wire(section, cap);
  });
  keepPosition = () => history.replaceState(null, "", fragmentOf(sections));
  // A window of another size: each picture fitted to its box again.
  addEventListener("resize", () =>
    sections.forEach((section) => {
      section.scale = null;
      fitPicture(section, roomOf(section));
      followWrite(section);
    }),
  );
  // A link to a section's moment opens there, in view; a reload or a move in the history opens where
  // the browser puts the page back.
  const opened = performance.getEntriesByType("navigation")[0]?.type ?? "navigate";
  await start(sections, defaults, cap, { bring: opened === "navigate" });
  // A fragment the learner changes, or a link followed (replaceState above changes none), as it was
  // given: a tick of the other section's Play may have written the address since. A section it
  // names runs again, which stops its Play; the other goes on as it was.
  addEventListener("hashchange", (event) =>
    start(sections, defaults, cap, { changed: true, fragment: new URL(event.newURL).hash }),
  );
}

// The script stands in the page's head, so that the module is unpacked and compiled while the
// browser reads the rest of the page; the page's own work begins once it has read it all.
if (document.readyState === "loading") {
  document.addEventListener("DOMContentLoaded", main, { once: true });
} else {
  main();
}
