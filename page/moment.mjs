// The moment a section shows: all it shows of its run at the step and write, and what is said of it.
import { showPicture, markSelected } from "./picture.mjs";
import { atEnd, atStart, atStepEnd, counters, showPlay } from "./player.mjs";
import { answeredInStep, chosenNode, fitQuestion, positionKey, showQuestion, tallyOf, verdictOf } from "./predict.mjs";
import { moduleOf } from "./section.mjs";
import { keepLineInView, showSource, showStrip } from "./source_view.mjs";
import { plain, showWords } from "./words.mjs";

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
// All are measured before any is changed: one layout for them all. Again for a window of another
// size.
export const keepReachable = ({ ui }) => reachable([ui.telling, ui.verdict, ui.strip, ui.key]);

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

// Where the compiler refused a learner's order, nothing ran: the picture and the output say so, and
// nothing moves.
function showNothingRan(section) {
  const { ui } = section;
  const nothing = document.createElement("p");
  nothing.className = "nothing-ran";
  nothing.textContent = "Nothing ran: the compiler refused your order, as its words above the Run button say.";
  ui.picture.replaceChildren(nothing);
  ui.output.textContent = "Nothing ran.";
  for (const element of [ui.said, ui.after, ui.text, ui.code, ui.key, ui.where, ui.stack, ui.lines]) {
    element.replaceChildren();
  }
  ui.slot.hidden = true;
  ui.element.classList.remove("predicting");
  ui.stepCounter.textContent = "Step 0 of 0";
  ui.writeCounter.textContent = "Write 0 of 0";
  for (const control of [
    ui.previousStep,
    ui.nextStep,
    ui.stepStart,
    ui.nextStepStart,
    ui.previousWrite,
    ui.nextWrite,
  ]) {
    control.setAttribute("aria-disabled", "true");
  }
  showPlay(section);
}

// The sizes the write's sentence and its note may be drawn at, from their own down: they stand
// whole in a box whose height is the layout's, so that the picture under or beside it never moves.
const wordScales = ["1", "0.9", "0.8", "0.7"];

// Draws the words of the moment as large as their box holds them whole: one measure where they fit
// at their own size, as they mostly do. Where they do not at the smallest, and the strip of the
// marked line stands under them, the box takes the strip's room too (the line stays marked in the
// source), so that the picture under both stays where it is; past that, the box scrolls
// (reachable, below).
function fitWords(section) {
  const { telling, strip } = section.ui;
  const words = telling.parentElement;
  const shrink = (least) => {
    let at = 0;
    while (telling.scrollHeight > telling.clientHeight && at < least) {
      at += 1;
      telling.style.setProperty("--words-scale", wordScales[at]);
    }
  };
  if (telling.style.getPropertyValue("--words-scale") !== "" || words.classList.contains("taking-strip")) {
    telling.style.removeProperty("--words-scale");
    words.classList.remove("taking-strip");
  }
  shrink(wordScales.length - 1);
  if (telling.scrollHeight > telling.clientHeight && strip.checkVisibility()) {
    telling.style.removeProperty("--words-scale");
    words.classList.add("taking-strip");
    shrink(wordScales.length - 1);
  }
}

// Shows the section's moment. `say` is what the live region says of it: "step" or "write" for the
// moment in words as saying() gives it, or its options ({ how, before, tally }); other words as
// they stand, and nothing new when null.
export async function render(section, say = "") {
  if (section.steps.length === 0) {
    showNothingRan(section);
    return;
  }
  const module = await moduleOf(section);
  const { ui } = section;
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
  if (ui.key.dataset.shown !== shown.key) {
    ui.key.dataset.shown = shown.key;
    ui.key.innerHTML = shown.key;
  }
  ui.stepCounter.textContent = step;
  ui.writeCounter.textContent = write;
  ui.code.textContent = section.steps[section.asking?.at ?? section.at].code;
  showWords(ui.said, words);
  // At a run's last write: what it left unreleased, and where the page stopped it.
  // At a learner's order's last write, what it did beside the code as written.
  const after =
    section.asking === null ? [moment.after, moment.stopped, moment.verdict].filter((part) => part !== "") : [];
  showWords(ui.after, after.join(" "));
  ui.text.textContent = shown.text;
  ui.output.textContent = shown.output;
  // The question waiting and the verdict share one place of a fixed height, there while Predict is
  // on, so that the picture under it stays where it is.
  showWords(ui.verdict, answer && section.asking === null ? verdictOf(answer) : "");
  ui.verdict.className = answer ? `verdict ${answer.right ? "right" : "wrong"}` : "verdict";
  ui.slot.hidden = !section.predict && !answer;
  ui.idle.hidden = section.asking !== null || answer !== undefined;
  ui.element.classList.toggle("predicting", !ui.slot.hidden);
  ui.tally.textContent = section.predict ? tallyOf(section) : "";
  ui.tally.title = ui.tally.textContent;
  showQuestion(section);
  showSource(section, moment.source, shown.stack, section.asking?.source ?? null);
  showStrip(section, moment.source, section.asking?.source ?? null);
  showPicture(section, shown.picture);
  fitQuestion(section);
  keepLineInView(section);
  fitWords(section);
  keepReachable(section);
  markSelected(section);
  if (say !== null) {
    const told = typeof say === "string" ? { how: say } : say;
    ui.announce.textContent = ["step", "write", "begins"].includes(told.how)
      ? saying(section, words, told)
      : plain(told.how);
  }
  const lastStep = section.at === section.steps.length - 1;
  for (const [button, disabled] of [
    [ui.previousStep, section.at === 0],
    [ui.nextStep, lastStep],
    [ui.stepStart, section.write === 0],
    [ui.nextStepStart, lastStep],
    [ui.previousWrite, atStart(section)],
    [ui.nextWrite, atEnd(section) || section.asking !== null],
  ]) {
    button.setAttribute("aria-disabled", String(disabled));
  }
  showPlay(section);
}
