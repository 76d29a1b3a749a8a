// Predict: the question about the write to come, its answers and their keys, the verdict and the tally.
import { clearRefusal, keepPosition } from "./address.mjs";
import { render } from "./moment.mjs";
import { choiceAt, markSelected } from "./picture.mjs";
import { stopPlaying, writesIn } from "./player.mjs";
import { showWords } from "./words.mjs";

export const positionKey = (at, write) => `${at}.${write}`;

// The node an answer names, as the module's pictures know it: its address, or 0 for none.
export const chosenNode = (answer) => (answer.node ? Number(answer.id) : 0);

// Whether the step shown has answers.
export const answeredInStep = (section) => [...section.answers.keys()].some((key) => key.startsWith(`${section.at}.`));

// What the section says of its answers in the run shown: "Right 2 of 3 in this step, 5 of 7 in
// the run", the step named only where it has answers, or nothing before the first.
export function tallyOf(section) {
  const all = [...section.answers.entries()];
  const inStep = all.filter(([key]) => key.startsWith(`${section.at}.`));
  const right = (answers) => answers.filter(([, answer]) => answer.right).length;
  const step = inStep.length === 0 ? "" : `${right(inStep)} of ${inStep.length} in this step, `;
  return all.length === 0 ? "" : `Right ${step}${right(all)} of ${all.length} in the run`;
}

// What the answer to the write shown was: right, or what was chosen and why the line stored what
// it did.
export function verdictOf(answer) {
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
export function showQuestion(section) {
  const { ui } = section;
  const question = section.asking;
  ui.question.hidden = question === null;
  ui.element.classList.toggle("asking", question !== null);
  if (question === section.questionShown) {
    return;
  }
  section.questionShown = question;
  section.selected = 0;
  if (question === null) {
    ui.choices.replaceChildren();
    return;
  }
  showWords(ui.asked, question.asked);
  const keys = keysOf(question.choices);
  ui.choices.replaceChildren(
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

// Selects an answer of the question waiting, by its place (from the last, round to the first), and
// gives it the focus, scrolled into view within the answers' own box (the page does not move).
export function select(section, index) {
  const box = section.ui.choices;
  const buttons = box.querySelectorAll("button");
  if (buttons.length === 0) {
    return;
  }
  const button = buttons[(index + buttons.length) % buttons.length];
  button.focus({ preventScroll: true });
  const top = button.offsetTop;
  if (top < box.scrollTop || top + button.offsetHeight > box.scrollTop + box.clientHeight) {
    box.scrollTop = top - (box.clientHeight - button.offsetHeight) / 2;
  }
}

// What Predict may ask about, level by level, as the module says: filled when the page starts.
export const askLevels = [];

// The question about a write, when Predict asks about it and it has no answer yet: made by the
// module when it is reached, from what the run recorded.
export function questionAt(section, module, { at, write }) {
  if (!section.predict || writesIn(section, at) === 0 || section.answers.has(positionKey(at, write))) {
    return null;
  }
  const question = module.question(at, write, section.ui.ask.value);
  return question === null ? null : { ...question, at, write };
}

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
  section.ui.nextWrite.focus({ preventScroll: true });
}

// The keys of a question waiting, wherever the focus is in the section: an answer's key (a digit,
// 0, H or N) chooses it, the arrow keys move the selection among the answers, and Enter chooses
// the answer selected (on a button, the button's own). Shift and an arrow still move by a step, and
// ← on a control outside the question (Next write, Play, Predict...) goes back a write, as it does
// there when nothing is asked. Says whether the key was one of them.
export function answerKey(section, event) {
  const { ui } = section;
  const control = event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement;
  if (event.key === "ArrowLeft" && control && !ui.question.contains(event.target)) {
    return false;
  }
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (/^[0-9hn]$/.test(key)) {
    const chosen = [...ui.choices.children].find((button) => button.dataset.key === key);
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
    const chosen = ui.choices.children[section.selected];
    if (chosen) {
      answer(section, chosen.dataset.id);
    }
    return true;
  }
  return false;
}

// Predict switched on or off, or asked about other writes, from the moment shown; an answer chosen
// by its button, or by its node or target in the picture; the write shown without an answer.
export function wirePredict(section) {
  const { ui } = section;
  const practise = () => {
    stopPlaying(section);
    section.predict = ui.predictBox.checked;
    section.asking = null;
    section.scale = null; // the place of the question comes or goes: the picture's box changes
    keepPosition();
    render(section, null);
  };
  ui.predictBox.addEventListener("change", practise);
  ui.ask.addEventListener("change", practise);
  ui.choices.addEventListener("click", (event) => {
    const choice = event.target.closest("button");
    if (choice) {
      answer(section, choice.dataset.id);
    }
  });
  // The answer with the focus is the one selected, marked in the picture too.
  ui.choices.addEventListener("focusin", (event) => {
    const at = [...ui.choices.children].indexOf(event.target);
    if (at >= 0 && at !== section.selected) {
      section.selected = at;
      markSelected(section);
    }
  });
  ui.reveal.addEventListener("click", () => reveal(section));
  // An answer may be a node clicked in the picture, or a target it draws for null or a new node.
  ui.picture.addEventListener("click", (event) => {
    const choice = choiceAt(section, event.target);
    if (choice) {
      answer(section, choice.id);
    }
  });
}
