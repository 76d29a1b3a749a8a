// A section of the page: the state of the run it shows, its elements (`ui`), and the module of that run.
import { freshModule } from "./embedded.mjs";

// Everything a section shows follows from its state: which run, which of its steps and which write.
// Its elements, found once, stand apart from that state, in `ui`.
export function makeSection(element) {
  const player = document.querySelector("#player").content.cloneNode(true);
  element.querySelector(".player").replaceChildren(player);
  element.querySelector(".order-panel").replaceChildren(document.querySelector("#order").content.cloneNode(true));
  const find = (selector) => element.querySelector(selector);
  const ui = {
    element,
    fields: [...element.querySelectorAll("form input")],
    codeChoice: element.querySelector("form select.code-choice"),
    order: find(".order-panel"),
    orderFunction: find("select.order-function-choice"),
    orderLines: find(".order-lines"),
    orderOut: find(".order-out"),
    orderError: find(".order-error"),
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
    more: find(".more"),
    how: find(".how"),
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
  const program = element.dataset.program;
  ui.output.id = `${program}-output`;
  find(".printed label").htmlFor = ui.output.id;
  ui.speed.id = `${program}-speed`;
  // The picture is described by what its write did, and what the step does after it.
  ui.said.id = `${program}-said`;
  ui.after.id = `${program}-after`;
  ui.picture.setAttribute("aria-describedby", `${ui.said.id} ${ui.after.id}`);
  find(".speed-label").htmlFor = ui.speed.id;
  ui.orderFunction.id = `${program}-function`;
  find(".order-function label").htmlFor = ui.orderFunction.id;
  ui.ask.id = `${program}-ask`;
  find(".ask-label").htmlFor = ui.ask.id;
  ui.asked.id = `${program}-asked`;
  ui.question.setAttribute("aria-labelledby", ui.asked.id);
  return {
    program,
    ui,
    codeShown: "as-written", // the code of the run shown: its own, a mistake's id, or an order's name
    orders: new Map(), // the learner's order of each function, as the panel holds it
    module: null, // the module holding the run shown, or null when it must run again
    lists: [], // the values of the run shown
    steps: [],
    at: 0, // the step
    write: 0, // the write in it, from 0; 0 in a step with none
    timer: null,
    // Predict: whether it is on (what it asks about is its select's, ui.ask), the answers given in
    // the run shown (by "step.write": the choice, and whether it was what the write stored), the
    // question waiting to be answered, about the write after the one shown, or null, and which of
    // its answers is selected (by the arrow keys, or the focus).
    predict: false,
    answers: new Map(),
    asking: null,
    selected: 0,
    typed: "", // the digits of an answer's number typed so far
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
  };
}

// The module that holds the section's run, run again in a fresh module after one that ended.
export async function moduleOf(section) {
  if (section.module === null) {
    const module = await freshModule();
    module.run(section.program, section.lists, section.codeShown);
    section.module = module;
  }
  return section.module;
}
