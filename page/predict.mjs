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
// header and a new node. The other answers are numbered from 1, in order, however many they are: a
// number of two digits is typed as two keys.
const fixedKeys = new Map([
  ["null", "0"],
  ["header", "h"],
  ["new", "n"],
]);

function keysOf(choices) {
  let number = 0;
  return choices.map((choice) => {
    if (fixedKeys.has(choice.role)) {
      return fixedKeys.get(choice.role);
    }
    number += 1;
    return String(number);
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
  section.typed = "";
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
      button.dataset.key = keys[i];
      // A key of its own is a shortcut; a number of two digits is typed, as the hint says.
      if (keys[i].length === 1) {
        button.setAttribute("aria-keyshortcuts", keys[i].toUpperCase());
      }
      const key = document.createElement("kbd");
      key.textContent = keys[i].toUpperCase();
      key.setAttribute("aria-hidden", "true");
      button.append(key, choice.name);
      return button;
    }),
  );
}

// Where the question waiting does not show everything at once: the keys' hint stands whole or not
// at all, and where answers lie outside their box's view, how many and where is said. Measured once
// the question is laid out, again when the answers scroll or the window changes.
export function fitQuestion(section, { hint = true } = {}) {
  const { ui } = section;
  if (section.asking === null) {
    return;
  }
  // The count takes a line of its own, which may leave the answers less room: counted again until
  // it says what it sees.
  const count = () => {
    for (let tries = 0; tries < 3; tries += 1) {
      const box = ui.choices;
      let above = 0;
      let below = 0;
      for (const button of box.children) {
        // Out of view: more of it than a pixel.
        if (button.offsetTop < box.scrollTop - 1) {
          above += 1;
        } else if (button.offsetTop + button.offsetHeight > box.scrollTop + box.clientHeight + 1) {
          below += 1;
        }
      }
      const more = above + below;
      const where = [above > 0 ? "above" : "", below > 0 ? "below" : ""].filter(Boolean).join(" and ");
      const told = more === 0 ? "" : `${more} more ${more === 1 ? "answer" : "answers"} ${where}`;
      if (told === ui.more.textContent) {
        return;
      }
      ui.more.textContent = told;
    }
  };
  if (hint) {
    ui.how.hidden = false;
  }
  count();
  if (hint) {
    const box = ui.question.getBoundingClientRect();
    const how = ui.how.getBoundingClientRect();
    if (how.bottom > box.bottom - ui.question.clientTop + 0.5 || how.right > box.right + 0.5) {
      ui.how.hidden = true;
      count();
    }
  }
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
    fitQuestion(section, { hint: false });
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

// A digit typed while a question waits, after those typed before it: the answer whose number they
// make is chosen where no other number begins with them, and else selected, for Enter or one more
// digit (1 selects answer 1 where there are 12, and 1 then 2 chooses 12). Digits that begin no
// number are let go, and the digit begins again; 0 on its own is null's.
function typeDigit(section, digit) {
  const buttons = [...section.ui.choices.children];
  for (const typed of [section.typed + digit, digit]) {
    const exact = buttons.findIndex((button) => button.dataset.key === typed);
    const longer = buttons.some(
      (button) => button.dataset.key.length > typed.length && button.dataset.key.startsWith(typed),
    );
    if (exact >= 0 && !longer) {
      section.typed = "";
      answer(section, buttons[exact].dataset.id);
      return;
    }
    if (exact >= 0 || longer) {
      section.typed = typed;
      if (exact >= 0) {
        select(section, exact);
      }
      return;
    }
  }
  section.typed = "";
}

// The keys of a question waiting, wherever the focus is in the section: an answer's key (its
// number, typed as one digit or two, 0, H or N) chooses it, the arrow keys move the selection among
// the answers, and Enter chooses the answer selected (on a button, the button's own). Shift and an
// arrow still move by a step, and ← on a control outside the question (Next write, Play, Predict...) goes back a write, as it does
// there when nothing is asked. Says whether the key was one of them.
export function answerKey(section, event) {
  const { ui } = section;
  const control = event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement;
  if (event.key === "ArrowLeft" && control && !ui.question.contains(event.target)) {
    return false;
  }
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (/^[0-9]$/.test(key)) {
    typeDigit(section, key);
    return true;
  }
  section.typed = "";
  if (/^[hn]$/.test(key)) {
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
  ui.choices.addEventListener("scroll", () => fitQuestion(section, { hint: false }), { passive: true });
  // An answer may be a node clicked in the picture, or a target it draws for null or a new node.
  ui.picture.addEventListener("click", (event) => {
    const choice = choiceAt(section, event.target);
    if (choice) {
      answer(section, choice.id);
    }
  });
}
