// The player: where a section is in its run, the moves by write and by step, and Play on its timer.
import { clearRefusal, keepPosition } from "./address.mjs";
import { render } from "./moment.mjs";
import { answeredInStep, questionAt, select } from "./predict.mjs";
import { moduleOf } from "./section.mjs";

// (A section that ran nothing, where the compiler refused a learner's order, has no step.)
export const writesIn = (section, step) => section.steps[step]?.writes ?? 0;
const lastWrite = (section, step) => Math.max(0, writesIn(section, step) - 1);
export const atStart = (section) => section.at === 0 && section.write === 0;
export const atEnd = (section) =>
  section.steps.length === 0 ||
  (section.at === section.steps.length - 1 && section.write === lastWrite(section, section.at));
export const atStepEnd = (section) => section.write === lastWrite(section, section.at);

// The write shown, counted from 1 in its step; 0 in a step without writes.
export const writeNumber = (section) => (writesIn(section, section.at) === 0 ? 0 : section.write + 1);

// The step and write shown, as the counters read them. A question about a step's first write is
// asked at that step's first picture: the counters read that step, no write of it shown yet.
export function counters(section) {
  const asked = section.asking;
  if (asked !== null && asked.at !== section.at) {
    return {
      step: `Step ${asked.at + 1} of ${section.steps.length}`,
      write: `Write 0 of ${writesIn(section, asked.at)}`,
    };
  }
  return {
    step: `Step ${section.at + 1} of ${section.steps.length}`,
    write: `Write ${writeNumber(section)} of ${writesIn(section, section.at)}`,
  };
}

// The counters keep one width through a run, that of their longest count, so that nothing beside
// or under them moves as the numbers grow. In em, to follow the counters' size on any screen.
export function sizeCounters(section) {
  const most = Math.max(1, ...section.steps.map((step) => step.writes));
  const widest = (count) => "8".repeat(String(count).length);
  const steps = widest(section.steps.length);
  const counted = [
    [section.ui.stepCounter, `Step ${steps} of ${steps}`],
    [section.ui.writeCounter, `Write ${widest(most)} of ${widest(most)}`],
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

// Play's button: its name, and its tooltip and symbol with it.
export function showPlay(section) {
  const name = section.timer === null ? "Play" : "Pause";
  const { play } = section.ui;
  play.textContent = name;
  play.title = name;
  play.classList.toggle("playing", section.timer !== null);
}

// Stops Play, and says so on its button, whether or not the page moves after.
export function stopPlaying(section) {
  clearTimeout(section.timer);
  section.timer = null;
  showPlay(section);
}

// Moves to a step's last write (Next step and Previous step), or by one write, across steps.
export function stepTo(section, at) {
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
export function startOf(section, at) {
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

// Moves on by one write, by the learner's "write" (→ or Next write) or by "play". With Predict on,
// a write it asks about is not shown yet: the question is, and the first answer takes the focus.
// A new step is said with the write's sentence; under Play only a new step, or a step's tally, is
// said. Says "moved", "asked", or "" at the run's end. `playing` says, under Play, whether the Play
// that moves is still going once the module is there: Play paused while the module of a run that
// ended is made again moves nothing ("").
export async function forward(section, by, playing = () => true) {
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
    // A question about a step's first write says first that the step begins.
    const begins = next.at === section.at ? "" : `${counters(section).step} begins. `;
    await render(section, `${begins}Question: ${question.asked}`);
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

// Moves back by one write, across steps. (Forward goes through `forward`, which may ask first.)
export function writeBack(section) {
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

export async function move(section, moved, say) {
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
    const timer = setTimeout(() => tick(timer), Number(section.ui.speed.value));
    section.timer = timer;
  };
  later();
  showPlay(section);
}

// The player's buttons: each stops Play and moves, but Play's own, which starts or stops it.
export function wirePlayer(section) {
  const { ui } = section;
  const onClick = (button, action) =>
    button.addEventListener("click", () => {
      stopPlaying(section);
      action();
    });
  onClick(ui.previousStep, () => move(section, stepTo(section, section.at - 1), "step"));
  onClick(ui.nextStep, () => move(section, stepTo(section, section.at + 1), { how: "step", tally: true }));
  onClick(ui.stepStart, () => move(section, startOf(section, section.at), "step"));
  onClick(ui.nextStepStart, () => move(section, startOf(section, section.at + 1), "step"));
  onClick(ui.previousWrite, () => move(section, writeBack(section), "write"));
  onClick(ui.nextWrite, () => forward(section, "write"));
  ui.play.addEventListener("click", () => togglePlay(section));
}
