// The section's keys: back or on by a write or a step, a question's first, and with the focus nowhere.
import { forward, move, startOf, stepTo, stopPlaying, writeBack } from "./player.mjs";
import { answerKey } from "./predict.mjs";

// The section a click went to last, for the keys while the focus is nowhere.
let sectionClicked = null;

// A key pressed in the section, or anywhere while it was clicked last and the focus is nowhere.
// `scrolling` are its boxes that scroll, which keep their keys but while a question waits.
function onKey(section, scrolling, event) {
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
}

export function wireKeys(section) {
  const { ui } = section;
  const scrolling = [ui.picture, ui.lines, ui.output, ui.telling, ui.verdict, ui.strip];
  const onSectionKey = (event) => onKey(section, scrolling, event);
  ui.element.addEventListener("keydown", onSectionKey);
  // A click on what takes no focus (a word, the source's caption) leaves the focus nowhere: the
  // keys then go to the section clicked last, as long as nothing else has been clicked since.
  addEventListener("pointerdown", (event) => {
    sectionClicked = ui.element.contains(event.target) ? section : sectionClicked === section ? null : sectionClicked;
  });
  addEventListener("keydown", (event) => {
    if (sectionClicked === section && (event.target === document.body || event.target === document.documentElement)) {
      onSectionKey(event);
    }
  });
}
