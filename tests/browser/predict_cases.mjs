// More cases every browser runs, as cases.mjs's are run (shared.test.mjs in Chromium,
// tests/firefox/cases.test.mjs in Firefox), on the same drivers: where a question, its sentence and
// the picture stand on the screen, the keys that answer it, the marked line on a phone, and what the
// page says. Besides cases.mjs's driver, they use clickIn(program, "picture" | "source" |
// "sentence"): a click in the picture's box (on its paper, no node), on the source's marked line,
// or on the write's sentence (which takes no focus).
import assert from "node:assert/strict";
import { afterIn, listenToLive, questionIn, toQuestion, until } from "./cases.mjs";

// In the page: from the moment shown, steps the section on with Next write to the end of the step
// after the one shown, and at each question on the way tells what a learner could not see at once or
// what is drawn over something else: the question, the write's sentence or the part of the picture
// its data-focus names out of the window (or out of its box); two of the stage's boxes overlapping;
// anything drawn outside the stage, or over what follows it. Answers every other question with its
// first answer, and shows the others' writes with Show the write. Tells too where the picture's box
// moved, and where the page scrolled. The section's controls are first scrolled to the top of the
// window, as a learner scrolls them.
export async function questionsInView(region) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const group = (name) => named("[role=group]", name);
  const box = group("Picture of the moment");
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const button = (name) => named("button", name);
  const said = document.getElementById(box.getAttribute("aria-describedby").split(" ")[0]);
  const source = named("figure", "Source");
  // The stage: the innermost element that holds the controls, the picture and the source.
  const stage = [...region.querySelectorAll("*")].findLast(
    (element) => element.contains(button("Previous step")) && element.contains(source) && element.contains(box),
  );
  const question = () =>
    [...region.querySelectorAll("[role=group][aria-labelledby]")].find(
      (element) => !element.hidden && element.checkVisibility(),
    );
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const screen = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  const within = (rect, outer, slack = 0.5) =>
    rect.left >= outer.left - slack &&
    rect.right <= outer.right + slack &&
    rect.top >= outer.top - slack &&
    rect.bottom <= outer.bottom + slack;
  const meet = (a, b) => {
    const rect = {
      left: Math.max(a.left, b.left),
      top: Math.max(a.top, b.top),
      right: Math.min(a.right, b.right),
      bottom: Math.min(a.bottom, b.bottom),
    };
    return rect.right > rect.left && rect.bottom > rect.top ? rect : null;
  };
  // What of an element is drawn: its box, cut by each box around it that clips what overflows it.
  const drawn = (element) => {
    let rect = element.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) {
      return null;
    }
    for (let outer = element.parentElement; outer && rect; outer = outer.parentElement) {
      const style = getComputedStyle(outer);
      if (style.overflowX !== "visible" || style.overflowY !== "visible") {
        const edge = outer.getBoundingClientRect();
        rect = meet(rect, {
          left: edge.left + outer.clientLeft,
          top: edge.top + outer.clientTop,
          right: edge.left + outer.clientLeft + outer.clientWidth,
          bottom: edge.top + outer.clientTop + outer.clientHeight,
        });
      }
    }
    return rect;
  };
  // The extent of all that is drawn of an element and what it holds.
  const extent = (element) => {
    const rects = [element, ...element.querySelectorAll("*")]
      .filter((each) => each.checkVisibility())
      .map(drawn)
      .filter(Boolean);
    return rects.length === 0
      ? null
      : {
          left: Math.min(...rects.map((r) => r.left)),
          top: Math.min(...rects.map((r) => r.top)),
          right: Math.max(...rects.map((r) => r.right)),
          bottom: Math.max(...rects.map((r) => r.bottom)),
        };
  };
  button("Previous step").scrollIntoView({ block: "start" });
  const started = [scrollX, scrollY];
  const firstStep = Number(/^Step (\d+)/.exec(counters[0].textContent)[1]);
  const problems = [];
  let boxTop = null;
  let questions = 0;
  const settle = async () => {
    // Six frames without a move: Firefox may begin a smooth scroll a few frames late.
    for (let still = 0, last = ""; still < 6;) {
      await frame();
      const now = `${box.scrollLeft} ${box.scrollTop}`;
      still = now === last ? still + 1 : 0;
      last = now;
    }
  };
  for (let moments = 0; moments < 400 && problems.length < 12; moments += 1) {
    const at = `${counters[0].textContent}, ${counters[1].textContent}`;
    const top = box.getBoundingClientRect().top;
    boxTop ??= top;
    // Within a pixel: Firefox keeps the page's scroll in whole pixels, and may round it anew when
    // the page's height changes below the window.
    if (Math.abs(top - boxTop) > 1.5) {
      problems.push(`${at}: the picture's box moved from ${boxTop} to ${top}`);
    }
    if (Math.abs(scrollX - started[0]) > 1.5 || Math.abs(scrollY - started[1]) > 1.5) {
      problems.push(`${at}: the page scrolled`);
    }
    const asked = question();
    if (asked) {
      questions += 1;
      await settle();
      const where = `${at}, question ${questions}`;
      if (!within(asked.getBoundingClientRect(), screen)) {
        problems.push(`${where}: the question is not in view`);
      }
      const sentence = drawn(said);
      const telling = drawn(said.parentElement) ?? screen;
      if (!sentence || !within(sentence, screen) || said.getBoundingClientRect().top < telling.top - 0.5) {
        problems.push(`${where}: the sentence is not in view`);
      }
      const followed = () => {
        const svg = box.querySelector("svg");
        const focus = (svg.dataset.focus ?? "0 0 0 0").split(" ").map(Number);
        const picture = svg.getBoundingClientRect();
        const scale = picture.width / svg.width.baseVal.value;
        const part = {
          left: picture.left + focus[0] * scale,
          top: picture.top + focus[1] * scale,
          right: picture.left + focus[2] * scale,
          bottom: picture.top + focus[3] * scale,
        };
        const edge = box.getBoundingClientRect();
        const shown = {
          left: edge.left + box.clientLeft,
          top: edge.top + box.clientTop,
          right: edge.left + box.clientLeft + box.clientWidth,
          bottom: edge.top + box.clientTop + box.clientHeight,
        };
        // Where the part is larger than the box, its start is in view.
        const fits = (start, end, from, to) =>
          end - start <= to - from + 1 ? start >= from - 1 && end <= to + 1 : start >= from - 1 && start <= to;
        return (
          within(shown, screen) &&
          fits(part.left, part.right, shown.left, shown.right) &&
          fits(part.top, part.bottom, shown.top, shown.bottom)
        );
      };
      // On a loaded machine Firefox may begin the box's smooth scroll later still: up to two
      // seconds more for it to get there.
      for (let waited = 0; !followed() && waited < 120; waited += 1) {
        await frame();
      }
      if (!followed()) {
        problems.push(`${where}: the part of the picture to follow is not in view`);
      }
      // The stage's boxes, each with all it draws: none on another, none outside the stage.
      const boxes = [
        ...[...region.querySelectorAll("button, select, label, span")].filter(
          (element) => stage.contains(element) && !asked.contains(element) && !source.contains(element),
        ),
        asked,
        said.parentElement,
        named("figure", "Line of the write"),
        box,
        group("Key"),
        source,
        stage.querySelector("pre"),
        region.querySelector("output"),
      ].filter((element) => element?.checkVisibility());
      const extents = boxes.map((element) => [element, extent(element)]).filter(([, rect]) => rect);
      const nameOf = (element) =>
        element.getAttribute("aria-label") ?? (element.textContent.slice(0, 30) || element.localName);
      for (const [i, [first, a]] of extents.entries()) {
        for (const [second, b] of extents.slice(i + 1)) {
          if (!first.contains(second) && !second.contains(first)) {
            const both = meet(a, b);
            if (both && both.right - both.left > 1 && both.bottom - both.top > 1) {
              problems.push(`${where}: “${nameOf(first)}” is drawn over “${nameOf(second)}”`);
            }
          }
        }
      }
      const bounds = stage.getBoundingClientRect();
      const outside = [...stage.querySelectorAll("*")].find((element) => {
        const rect = element.checkVisibility() && drawn(element);
        return rect && !within(rect, bounds, 1);
      });
      if (outside) {
        problems.push(`${where}: “${nameOf(outside)}” is drawn outside the stage`);
      }
      const after = region.querySelector("figure[aria-label='The picture in words']");
      if (meet(bounds, after.getBoundingClientRect())) {
        problems.push(`${where}: the stage lies over the picture in words`);
      }
      if (questions % 2 === 1) {
        asked.querySelector("button").click();
      } else {
        button("Show the write").click();
      }
    } else {
      const next = button("Next write");
      const [, step] = /^Step (\d+)/.exec(counters[0].textContent).map(Number);
      const [, write, writes] = /^Write (\d+) of (\d+)$/.exec(counters[1].textContent).map(Number);
      if (next.getAttribute("aria-disabled") === "true" || (step === firstStep + 1 && write === writes)) {
        break;
      }
      next.click();
    }
    await new Promise((done) => setTimeout(done, 0));
  }
  return { questions, problems };
}

// In the page: steps the section with Next write from the moment shown to its run's end, and at
// each write tells what a learner could not see at once: the sentence, or, where the marked line
// stands under the sentence, that line (its number and its code, as the source marks them); and
// where the picture's box moved, or the page scrolled.
export async function linesInView(region, { strip }) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const box = named("[role=group]", "Picture of the moment");
  const said = document.getElementById(box.getAttribute("aria-describedby").split(" ")[0]);
  const line = named("figure", "Line of the write");
  const source = named("figure", "Source");
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const within = (rect) =>
    rect.width > 0 &&
    rect.height > 0 &&
    rect.left >= -0.5 &&
    rect.top >= -0.5 &&
    rect.right <= innerWidth + 0.5 &&
    rect.bottom <= innerHeight + 0.5;
  named("button", "Previous step").scrollIntoView({ block: "start" });
  const started = [scrollX, scrollY];
  const top = box.getBoundingClientRect().top;
  const problems = [];
  let moments = 0;
  for (;;) {
    moments += 1;
    const at = `${counters[0].textContent}, ${counters[1].textContent}`;
    if (!within(said.getBoundingClientRect())) {
      problems.push(`${at}: the sentence is not in view`);
    }
    if (strip) {
      const marked = source.querySelector("li[aria-current=true]");
      const code = line.querySelector("code");
      const shown = line.textContent.replace(/\s+/g, " ").trim();
      const expected = marked ? `${marked.value} ${marked.textContent.trim()}` : "";
      if (!marked || shown !== expected) {
        problems.push(`${at}: the line under the sentence reads “${shown}”, not “${expected}”`);
      }
      // A line longer than the strip scrolls inside it: its start is in view.
      const strip = line.getBoundingClientRect();
      const start = code.getBoundingClientRect();
      if (!within(strip) || start.left < strip.left || start.left + 20 > strip.right || start.top < strip.top) {
        problems.push(`${at}: the marked line is not in view`);
      }
    }
    // Within a pixel, as in questionsInView.
    if (Math.abs(box.getBoundingClientRect().top - top) > 1.5) {
      problems.push(`${at}: the picture's box moved`);
    }
    if (Math.abs(scrollX - started[0]) > 1.5 || Math.abs(scrollY - started[1]) > 1.5) {
      problems.push(`${at}: the page scrolled`);
    }
    const next = named("button", "Next write");
    if (next.getAttribute("aria-disabled") === "true" || problems.length > 10) {
      break;
    }
    next.click();
    await new Promise((done) => setTimeout(done, 0));
  }
  return { moments, problems };
}

// In the page: the value of the node the picture rings as the answer selected, or null.
export function selectedIn(region) {
  const ring = region.querySelector("svg[role=img] rect.selection")?.getBoundingClientRect();
  const node =
    ring &&
    [...region.querySelectorAll("svg[role=img] g.node")].find((g) => {
      const cell = g.querySelector("rect").getBoundingClientRect();
      return cell.left >= ring.left && cell.right <= ring.right && cell.top >= ring.top && cell.bottom <= ring.bottom;
    });
  return node?.querySelector("text").textContent ?? null;
}

// In the page: the words of the question waiting, of the verdict and of the write's sentence as they
// are seen (innerText), and the code each shows as code.
export function wordsIn(region) {
  const box = [...region.querySelectorAll("[role=group]")].find(
    (group) => group.getAttribute("aria-label") === "Picture of the moment",
  );
  const question = [...region.querySelectorAll("[role=group][aria-labelledby]")].find(
    (group) => !group.hidden && group.checkVisibility(),
  );
  const [said, after] = box
    .getAttribute("aria-describedby")
    .split(" ")
    .map((id) => document.getElementById(id));
  const verdict = region.querySelector("p.verdict");
  const of = (element) =>
    element?.checkVisibility()
      ? { text: element.innerText, code: [...element.querySelectorAll("code")].map((code) => code.textContent) }
      : null;
  return { question: of(question), verdict: of(verdict), said: of(said), after: of(after) };
}

// In the page: from the moment shown, `writes` times, answers the question waiting with its first
// answer, lets the picture's box come to rest, and goes on with Next write to the next question,
// watching the box as it scrolls there. Tells each time the box went first the other way, or
// further than where it came to rest (a box laid out, for a moment, too short for its scroll), and
// how many times it moved at all.
export async function turnsBackIn(region, writes) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const box = named("[role=group]", "Picture of the moment");
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const waiting = () =>
    [...region.querySelectorAll("[role=group][aria-labelledby]")].find(
      (element) => !element.hidden && element.checkVisibility(),
    );
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const where = () => [box.scrollLeft, box.scrollTop];
  const still = async () => {
    for (let frames = 0, last = ""; frames < 6;) {
      await frame();
      const now = `${where()} ${box.querySelector("svg")?.getBoundingClientRect().width}`;
      frames = now === last ? frames + 1 : 0;
      last = now;
    }
  };
  const moment = () => `${counters[0].textContent}, ${counters[1].textContent}${waiting() ? "?" : ""}`;
  const moved = async (from) => {
    for (let frames = 0; frames < 600 && moment() === from; frames += 1) {
      await frame();
    }
  };
  const turned = [];
  let moves = 0;
  for (let write = 0; write < writes; write += 1) {
    const asked = waiting();
    if (asked) {
      const from = moment();
      asked.querySelector("button").click();
      await moved(from);
    }
    await still();
    const next = named("button", "Next write");
    if (next.getAttribute("aria-disabled") === "true") {
      break;
    }
    const before = where();
    const seen = [];
    const watch = () => seen.push(where());
    box.addEventListener("scroll", watch);
    const from = moment();
    next.click();
    await moved(from);
    await still();
    box.removeEventListener("scroll", watch);
    const after = where();
    moves += seen.length > 0 ? 1 : 0;
    const outside = seen.filter((at) =>
      at.some(
        (value, axis) =>
          value < Math.min(before[axis], after[axis]) - 1 || value > Math.max(before[axis], after[axis]) + 1,
      ),
    );
    if (outside.length > 0) {
      turned.push(`${moment()}: from ${before} to ${after} by way of ${outside[0]}`);
    }
  }
  return { moves, turned };
}

// In the page: the size the picture is drawn at, to its own, and whether it lies wholly in its box.
export function scaleIn(region) {
  const box = [...region.querySelectorAll("[role=group]")].find(
    (group) => group.getAttribute("aria-label") === "Picture of the moment",
  );
  const svg = box.querySelector("svg");
  const scale = svg.getBoundingClientRect().width / svg.width.baseVal.value;
  return {
    scale: Math.round(scale * 1000) / 1000,
    fits: box.scrollWidth <= box.clientWidth && box.scrollHeight <= box.clientHeight,
    room: Math.min(box.clientWidth / svg.width.baseVal.value, box.clientHeight / svg.height.baseVal.value),
  };
}

const reversal = "#turnabout-at=2.5&turnabout-predict=links";
const nodes = ["header", "1, 2nd node in list's row", "2, 3rd node in list's row", "3, 4th node in list's row"];

// Waits until no question waits in the section.
const answered = (page, program) =>
  until(async () => ((await page.evaluateIn(program, questionIn)) === null ? "answered" : "waiting"), "answered");

// The screens every question is asked on: a laptop's two, a phone's (taken by touch) and a laptop's
// at 200 %.
const screens = {
  "1280 by 720": { width: 1280, height: 720 },
  "1366 by 768": { width: 1366, height: 768 },
  "360 by 740, by touch": { width: 360, height: 740, touch: true },
  "640 by 360, at 200 %": { width: 640, height: 360, scale: 2 },
};

export const cases = [
  {
    name: "at 1280 by 720, going on to each question of weave's release, the picture's box scrolls straight to what is asked, never back first",
    async run(page) {
      await page.setViewport(screens["1280 by 720"]);
      await page.open("#weave-predict=pointers&weave-at=15.36");
      await until(() => page.read("weave", "step"), "Step 15 of 15");
      const { moves, turned } = await page.evaluateIn("weave", turnsBackIn, 12);
      assert.deepEqual(turned, []);
      assert.ok(moves > 0, "the box moved to a question");
    },
  },

  // Every pointer: the link questions' pictures are the same at that level, with the variables'
  // questions between them. weave's 245 on each screen but 1366 by 768, whose box is larger both
  // ways than 1280 by 720's (it takes the longest to walk); turnabout's 58 on every one.
  ...[
    ["1280 by 720", "weave", 245],
    ["360 by 740, by touch", "weave", 245],
    ["640 by 360, at 200 %", "weave", 245],
    ...Object.keys(screens).map((screen) => [screen, "turnabout", 58]),
  ].map(([screen, program, questions]) => ({
    name: `at ${screen}, at every question of ${program}'s run, asking about every pointer, what is asked and what the write stores stand wholly in the picture's box in view, and every answer is in view or counted, with its key`,
    async run(page) {
      await page.setViewport(screens[screen]);
      await page.open(`#${program}-predict=pointers&${program}-at=1.1`);
      const walked = await page.evaluateIn(program, answerableIn);
      assert.deepEqual(walked.problems, []);
      assert.equal(walked.questions, questions, "every question of the run");
    },
  })),

  {
    name: "a number of two digits chooses its answer; one digit that begins others selects its answer, for Enter; a digit that goes on no number, or one after another key, starts a number of its own",
    async run(page) {
      await page.open("#weave-predict=links&weave-at=14.1");
      await until(() => page.read("weave", "step"), "Step 14 of 15");
      // The keys pressed at a question, and the key of the answer they choose.
      for (const [keys, chosen] of [
        [["1", "2"], "12"],
        [["1", "Enter"], "1"],
        [["1", "5"], "5"],
        [["1", "ArrowDown", "2"], "2"],
        [["1", "h", "3"], "3"],
      ]) {
        const question = await toQuestion(page, "weave");
        assert.ok(question.answers.length > 12, `${question.answers.length} answers`);
        await page.clickIn("weave", "picture");
        await page.press(keys[0]);
        assert.ok((await page.evaluateIn("weave", questionIn)) !== null, "1 begins 10 to 19: it waits");
        assert.equal((await page.evaluateIn("weave", questionIn)).focused, question.answers[0], "and selects answer 1");
        for (const key of keys.slice(1)) {
          await page.press(key);
        }
        await answered(page, "weave");
        const answer = question.answers[question.keys.indexOf(chosen)];
        assert.match(
          await page.read("weave", "verdict"),
          new RegExp(`^(Right: .* ${answer}\\.|Not so: you chose ${answer}\\. )`),
          keys.join(" "),
        );
      }
    },
  },

  {
    name: "a question about a step's first write is counted in that step, and the live region says the step begins before it",
    async run(page) {
      await page.open("#turnabout-predict=pointers&turnabout-at=3.24");
      await until(() => page.read("turnabout", "write"), "Write 24 of 24");
      const question = await toQuestion(page, "turnabout");
      assert.ok(question, "a question about step 4's first write");
      assert.equal(await page.read("turnabout", "step"), "Step 4 of 4");
      assert.equal(await page.read("turnabout", "write"), "Write 0 of 15");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Step 4 of 4 begins. Question: ${question.name.replaceAll("`", "")}`,
      );
    },
  },
  ...[
    [{ width: 1280, height: 720 }, "links and head pointers", "links", 27],
    [{ width: 1280, height: 720 }, "every write", "writes", 121],
    [{ width: 360, height: 740 }, "links and head pointers", "links", 27],
    [{ width: 360, height: 740 }, "every write", "writes", 121],
  ].map(([screen, label, level, questions]) => ({
    name: `at ${screen.width} by ${screen.height}, asking about ${label}, each question of the merge stands on the screen with its sentence and the part of the picture to follow, nothing drawn over anything else or outside the stage, and the picture's box stays where it is`,
    async run(page) {
      await page.setViewport(screen);
      await page.open(`#weave-at=13.13&weave-predict=${level}`);
      await until(() => page.read("weave", "write"), "Write 13 of 13");
      const walked = await page.evaluateIn("weave", questionsInView);
      assert.deepEqual(walked.problems, []);
      assert.equal(walked.questions, questions, "every question of the merge");
    },
  })),

  ...[
    [{ width: 360, height: 740 }, true],
    [{ width: 1280, height: 720 }, false],
  ].map(([screen, strip]) => ({
    name: `at ${screen.width} by ${screen.height}, at every write of both programs' own runs the sentence is in view${strip ? ", the marked line of the source under it" : ""}, and the picture's box stays where it is`,
    async run(page) {
      await page.setViewport(screen);
      await page.open();
      for (const [program, writes] of [
        ["weave", 288],
        ["turnabout", 73],
      ]) {
        const walked = await page.evaluateIn(program, linesInView, { strip });
        assert.deepEqual(walked.problems, [], program);
        assert.equal(walked.moments, writes, `${program}: every write`);
      }
    },
  })),

  {
    name: "a picture smaller than its box is drawn larger, up to twice, one scale for the step, and its box still follows the write",
    async run(page) {
      await page.setViewport({ width: 1280, height: 720 });
      await page.open("#values=1&turnabout-at=1.1");
      const first = await page.evaluateIn("turnabout", scaleIn);
      assert.ok(first.scale > 1.3, `drawn ${first.scale} times its size in a box with room for ${first.room}`);
      assert.ok(first.scale <= 2 + 1e-9, `at most twice: ${first.scale}`);
      assert.ok(first.fits, "and wholly in its box");
      assert.ok(first.scale >= Math.min(2, first.room) - 0.02, `as large as the box allows: ${first.scale}`);
      for (let write = 2; write <= 5; write += 1) {
        await page.click("turnabout", "Next write");
        await until(() => page.read("turnabout", "write"), new RegExp(`^Write ${write} of `));
        assert.equal(
          (await page.evaluateIn("turnabout", scaleIn)).scale,
          first.scale,
          `write ${write}: the step's scale`,
        );
      }
    },
  },

  {
    name: "the keys of a question: 0 for null, H for the header, the digits for the nodes in order, shown on them, and with the arrows and Enter they answer after a click in the picture or in the source",
    async run(page) {
      await page.open(reversal);
      const first = await toQuestion(page, "turnabout");
      assert.deepEqual(first.answers, [...nodes, "4, 5th node in list's row", "null"]);
      assert.deepEqual(first.keys, ["H", "1", "2", "3", "4", "0"], "each answer shows its key");
      const steps = [
        ["picture", ["0"], "Right: the link of 1 now points at null."],
        ["source", ["1"], `Right: the link of 2 now points at ${nodes[1]}.`],
        ["picture", ["h"], /^Not so: you chose header\. /],
        [
          "source",
          ["ArrowRight", "ArrowRight", "ArrowRight", "Enter"],
          `Right: the link of 4 now points at ${nodes[3]}.`,
        ],
        ["sentence", ["4"], "Right: the link of header now points at 4, 5th node in list's row."],
      ];
      for (const [where, keys, verdict] of steps) {
        const question = await toQuestion(page, "turnabout");
        assert.ok(question, `a question for ${keys.join(" ")}`);
        await page.clickIn("turnabout", where);
        assert.notEqual(await page.focused(), question.focused, `the click in the ${where} took the focus`);
        for (const key of keys) {
          await page.press(key);
          if (key === "ArrowRight") {
            assert.ok((await page.evaluateIn("turnabout", questionIn)) !== null, "an arrow selects, and answers not");
          }
        }
        await answered(page, "turnabout");
        const read = await page.read("turnabout", "verdict");
        if (verdict instanceof RegExp) {
          assert.match(read, verdict, `${keys.join(" ")} after a click in the ${where}`);
        } else {
          assert.equal(read, verdict, `${keys.join(" ")} after a click in the ${where}`);
        }
      }
      // The answer the arrows select is ringed in the picture.
      await page.open(reversal);
      await toQuestion(page, "turnabout");
      assert.equal(await page.evaluateIn("turnabout", selectedIn), "0", "the first answer, the header, ringed");
      await page.clickIn("turnabout", "picture");
      await page.press("ArrowRight");
      await page.press("ArrowRight");
      assert.equal((await page.evaluateIn("turnabout", questionIn)).focused, nodes[2]);
      assert.equal(await page.evaluateIn("turnabout", selectedIn), "2", "the node selected is ringed");

      // N for a new node, asked where createNode's node will point.
      await page.open("#a=3,9,6&b=&weave-predict=pointers&weave-at=6.1");
      await until(() => page.read("weave", "step"), "Step 6 of 9");
      await page.click("weave", "Previous write");
      await until(() => page.read("weave", "step"), "Step 5 of 9");
      const made = await toQuestion(page, "weave");
      assert.match(made.name, /^Where will node point\? Line 10: /);
      assert.equal(made.keys[made.answers.indexOf("a new node, not in the picture yet")], "N");
      await page.clickIn("weave", "picture");
      await page.press("n");
      await answered(page, "weave");
      assert.match(await page.read("weave", "verdict"), /^Right: /);
    },
  },

  {
    name: "the live region says each write's sentence, with the step begun and the step's tally added, by →, Next write, Next step and an answer",
    async run(page) {
      await page.open("#turnabout-at=1.29");
      await until(() => page.read("turnabout", "write"), "Write 29 of 29");
      await page.focusButton("turnabout", "Next write");
      await page.press("ArrowRight");
      await until(() => page.read("turnabout", "step"), "Step 2 of 4");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Step 2 of 4 begins. Write 1 of 5: ${await page.read("turnabout", "said")}`,
      );
      await page.click("turnabout", "Next write");
      await until(() => page.read("turnabout", "write"), "Write 2 of 5");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Write 2 of 5: ${await page.read("turnabout", "said")}`,
      );

      await page.open(reversal);
      await toQuestion(page, "turnabout");
      assert.doesNotMatch(await page.read("turnabout", "announcement"), /`/, "the question, without backticks");
      assert.match(
        await page.read("turnabout", "announcement"),
        /^Question: Where will the link of 1 point\? Line 24: current->next = previous;$/,
      );
      await page.click("turnabout", "null");
      await answered(page, "turnabout");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Right: the link of 1 now points at null. Write 4 of 24: ${await page.read("turnabout", "said")}`,
      );
      for (const answer of nodes.slice(1)) {
        await toQuestion(page, "turnabout");
        await page.click("turnabout", answer);
        await answered(page, "turnabout");
      }
      await toQuestion(page, "turnabout");
      await page.click("turnabout", "4, 5th node in list's row");
      await answered(page, "turnabout");
      assert.equal(await page.read("turnabout", "write"), "Write 19 of 24");
      for (let write = 20; write <= 24; write += 1) {
        await page.click("turnabout", "Next write");
        await until(() => page.read("turnabout", "write"), `Write ${write} of 24`);
      }
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Write 24 of 24: ${await page.read("turnabout", "said")} Step 3 of 4 ends. Right 5 of 5 in this step, 5 of 5 in the run.`,
      );
      await page.click("turnabout", "Next step");
      await until(() => page.read("turnabout", "step"), "Step 4 of 4");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Step 4 of 4, Write 15 of 15: ${await page.read("turnabout", "said")}`,
        "a step with no answers has no tally of its own",
      );
      await page.click("turnabout", "Previous step");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      await page.click("turnabout", "Previous step");
      await until(() => page.read("turnabout", "step"), "Step 2 of 4");
      await page.click("turnabout", "Next step");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Step 3 of 4, Write 24 of 24: ${await page.read("turnabout", "said")} Step 3 of 4 ends. Right 5 of 5 in this step, 5 of 5 in the run.`,
        "Next step adds the tally of the step it lands at the end of",
      );
    },
  },

  {
    name: "under Play, a step begun is said with its first write's sentence",
    async run(page) {
      await page.open("#turnabout-at=1.28");
      await page.select("turnabout", "Speed", "20 writes a second");
      await page.evaluateIn("turnabout", listenToLive);
      await page.click("turnabout", "Play");
      await until(() => page.read("turnabout", "step"), /^Step [234] of 4$/);
      const heard = await page.evaluateIn("turnabout", listenToLive);
      // The sentence of the step's first write, read where the address opens it (which stops Play).
      await page.goTo("#turnabout-at=2.1");
      await until(
        async () => `${await page.read("turnabout", "step")} ${await page.read("turnabout", "write")}`,
        "Step 2 of 4 Write 1 of 5",
      );
      const said = await page.read("turnabout", "said");
      assert.equal(heard[0], `Step 2 of 4 begins. Write 1 of 5: ${said}`, heard.join(" | "));
    },
  },

  {
    name: "code in a question, a verdict and a sentence is shown as code, and no backtick is seen",
    async run(page) {
      await page.open(reversal);
      await toQuestion(page, "turnabout");
      const asked = await page.evaluateIn("turnabout", wordsIn);
      assert.deepEqual(asked.question.code, ["current->next = previous;"]);
      assert.doesNotMatch(asked.question.text, /`/);
      assert.doesNotMatch(asked.said.text, /`/);
      await page.click("turnabout", "null");
      await answered(page, "turnabout");
      await toQuestion(page, "turnabout");
      await page.click("turnabout", "header");
      await answered(page, "turnabout");
      const wrong = await page.evaluateIn("turnabout", wordsIn);
      assert.equal(wrong.question, null);
      assert.deepEqual(wrong.verdict.code, ["current->next = previous;", "previous"]);
      assert.match(wrong.verdict.text, /^Not so: you chose header\. current->next = previous; sets the link of 2 to /);
      for (const words of [wrong.verdict, wrong.said]) {
        assert.doesNotMatch(words.text, /`/);
      }
    },
  },

  {
    name: "a tally names the step only where the step has answers: no 0 of 0",
    async run(page) {
      await page.open(reversal);
      await toQuestion(page, "turnabout");
      await page.click("turnabout", "null");
      await answered(page, "turnabout");
      assert.equal(await page.read("turnabout", "tally"), "Right 1 of 1 in this step, 1 of 1 in the run");
      await page.click("turnabout", "Start of next step");
      await until(() => page.read("turnabout", "step"), "Step 4 of 4");
      assert.equal(await page.read("turnabout", "tally"), "Right 1 of 1 in the run");
      await page.click("turnabout", "Previous step");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      await page.click("turnabout", "Previous step");
      await until(() => page.read("turnabout", "step"), "Step 2 of 4");
      assert.equal(await page.read("turnabout", "tally"), "Right 1 of 1 in the run");
      assert.doesNotMatch(await page.read("turnabout", "announcement"), /\b0 of 0\b/);
    },
  },

  {
    name: "a refused moment's address goes at the first move, by a button or a key",
    async run(page) {
      await page.open("#turnabout-at=abc&weave-at=99.1");
      await until(() => page.read("turnabout", "problem"), /^The address asks for the moment “abc”/);
      await until(() => page.read("weave", "problem"), /^The address asks for the moment “99\.1”/);
      await page.click("turnabout", "Next write");
      await until(() => page.read("turnabout", "problem"), "");
      assert.match(await page.read("weave", "problem"), /^The address asks/, "the other section's stays");
      await page.focusButton("weave", "Next step");
      await page.press("ArrowRight");
      await until(() => page.read("weave", "problem"), "");
    },
  },

  {
    name: "while a question waits, Shift and an arrow move by a step, and Enter on Show the write or Previous write does what the button does, answering nothing",
    async run(page) {
      await page.open(reversal);
      const asked = await toQuestion(page, "turnabout");
      assert.equal(asked.focused, "header", "the first answer is selected");
      await page.press("Shift+ArrowRight");
      await until(() => page.read("turnabout", "step"), "Step 4 of 4", "Shift+→ goes on a step");
      assert.equal(await page.evaluateIn("turnabout", questionIn), null, "and the question goes");
      for (const [button, moment] of [
        ["Show the write", "Step 3 of 4 Write 4 of 24"],
        ["Previous write", "Step 3 of 4 Write 2 of 24"],
      ]) {
        await page.open(reversal);
        await toQuestion(page, "turnabout");
        await page.focusButton("turnabout", button);
        await page.press("Enter");
        await until(
          async () => `${await page.read("turnabout", "step")} ${await page.read("turnabout", "write")}`,
          moment,
          `Enter on ${button}`,
        );
        assert.equal(await page.evaluateIn("turnabout", questionIn), null);
        assert.equal(await page.read("turnabout", "tally"), "", `Enter on ${button} answers nothing`);
        assert.equal(await page.read("turnabout", "verdict"), "");
      }
    },
  },

  {
    name: "under Play, a step's last write is said with the step's end and its tally",
    async run(page) {
      await page.holdTimers();
      await page.open(reversal);
      for (const answer of ["null", ...nodes.slice(1), "4, 5th node in list's row"]) {
        await toQuestion(page, "turnabout");
        await page.click("turnabout", answer);
        await answered(page, "turnabout");
      }
      assert.equal(await page.read("turnabout", "write"), "Write 19 of 24");
      await page.select("turnabout", "Speed", "20 writes a second");
      await page.click("turnabout", "Play");
      for (let write = 20; write <= 24; write += 1) {
        await page.runTimers(50);
        assert.equal(await page.read("turnabout", "write"), `Write ${write} of 24`);
      }
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Write 24 of 24: ${await page.read("turnabout", "said")} Step 3 of 4 ends. Right 5 of 5 in this step, 5 of 5 in the run.`,
      );
    },
  },

  {
    name: "what the step does after its last write is not said under a question about the next step's first",
    async run(page) {
      await page.open("#turnabout-at=3.24&turnabout-predict=writes");
      await until(() => page.read("turnabout", "write"), "Write 24 of 24");
      assert.notEqual(await page.evaluateIn("turnabout", afterIn), "", "said at the step's last write");
      await page.click("turnabout", "Next write");
      assert.ok(await toQuestion(page, "turnabout"), "the next step's first write is asked");
      assert.equal(await page.evaluateIn("turnabout", afterIn), "");
      await page.click("turnabout", "Show the write");
      await answered(page, "turnabout");
      assert.equal(await page.read("turnabout", "step"), "Step 4 of 4");
      assert.equal(await page.evaluateIn("turnabout", afterIn), "");
    },
  },

  {
    name: "a character that turns the text's direction is taken out of a quoted moment or value, so the message reads as written",
    async run(page) {
      await page.open("#turnabout-at=%E2%80%AE1.2&b=1,%E2%80%AE5%E2%81%A6");
      await until(
        () => page.read("turnabout", "problem"),
        "The address asks for the moment “1.2”, which this run cannot show: a moment is a step and a write, as 3.5 is step 3, write 5. The run opens at its start.",
      );
      const field = await page.field("weave", "List B");
      assert.equal(field.invalid, "true");
      assert.match(field.error, /^“5” is not a whole number: /);
      const controls = /[\u202A-\u202E\u2066-\u2069\u200E\u200F\u061C]/;
      assert.doesNotMatch(await page.read("turnabout", "problem"), controls);
      assert.doesNotMatch(field.error, controls);
    },
  },
];

// In the page: from the moment shown, with Predict on, steps the section on with Next write to its
// run's end, and at each question tells what a learner could not answer from the screen: the node
// or variable asked about, or the node the write stores (named by the verdict on the first answer,
// which the walk gives), not wholly inside the part of the picture's box in view; an answer out of
// view with no words saying how many lie out of view, or a count that is not theirs; an answer
// with no key shown on it; the keys' hint cut. The section's controls are first scrolled to the top
// of the window, as a learner scrolls them.
export async function answerableIn(region) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const box = named("[role=group]", "Picture of the moment");
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const question = () =>
    [...region.querySelectorAll("[role=group][aria-labelledby]")].find(
      (element) => !element.hidden && element.checkVisibility(),
    );
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const meet = (a, b) => ({
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  });
  const inside = (element) => {
    const edge = element.getBoundingClientRect();
    const shown = {
      left: edge.left + element.clientLeft,
      top: edge.top + element.clientTop,
      right: edge.left + element.clientLeft + element.clientWidth,
      bottom: edge.top + element.clientTop + element.clientHeight,
    };
    return meet(shown, { left: 0, top: 0, right: innerWidth, bottom: innerHeight });
  };
  const within = (rect, outer) =>
    rect.left >= outer.left - 1 &&
    rect.right <= outer.right + 1 &&
    rect.top >= outer.top - 1 &&
    rect.bottom <= outer.bottom + 1;
  const nameOf = (button) =>
    [...button.childNodes]
      .filter((node) => !(node.nodeType === Node.ELEMENT_NODE && node.getAttribute("aria-hidden") === "true"))
      .map((node) => node.textContent)
      .join("");
  const moment = () => `${counters[0].textContent}, ${counters[1].textContent}${question() ? "?" : ""}`;
  const moved = async (from) => {
    for (let waited = 0; waited < 600 && moment() === from; waited += 1) {
      await frame();
    }
  };
  named("button", "Previous step").scrollIntoView({ block: "start" });
  const problems = [];
  let questions = 0;
  for (let moments = 0; moments < 3000 && problems.length < 12; moments += 1) {
    const asked = question();
    if (!asked) {
      const next = named("button", "Next write");
      if (next.getAttribute("aria-disabled") === "true") {
        break;
      }
      const from = moment();
      next.click();
      await moved(from);
      continue;
    }
    questions += 1;
    // Once the box has stopped scrolling to what is asked.
    for (let still = 0, last = ""; still < 6;) {
      await frame();
      const now = `${box.scrollLeft} ${box.scrollTop} ${box.querySelector("svg").getBoundingClientRect().width}`;
      still = now === last ? still + 1 : 0;
      last = now;
    }
    const words = document.getElementById(asked.getAttribute("aria-labelledby")).textContent;
    const where = `${moment()} ${words.replace(/ Line \d+: .*/, "")}`;
    const view = inside(box);
    const svg = box.querySelector("svg");
    const buttons = [...asked.querySelectorAll("button")].filter((button) => nameOf(button) !== "Show the write");
    // Each answer's place in the picture, by the node it names or the target drawn for it.
    const places = buttons.map((button) => {
      const name = nameOf(button);
      const target = [...svg.querySelectorAll("[data-choice]")].find((each) => each.textContent === name.split(",")[0]);
      const node = [...svg.querySelectorAll("g.node")].find((each) => each.dataset.node === button.dataset.id);
      return { name, rect: (node ?? target)?.getBoundingClientRect() ?? null };
    });
    // What is asked: a node's link by its name, or a variable or a list by its name in the picture.
    const link = /^Where will the link of (.+?) point\?/.exec(words);
    const variable = /^(?:Where will|Which head pointer will) (\S+) (?:point|hold)\?/.exec(words);
    let subject = null;
    if (link) {
      subject =
        places.find((place) => place.name === link[1])?.rect ??
        [...svg.querySelectorAll("g.node")]
          .find((node) => node.querySelector("text")?.textContent === link[1])
          ?.getBoundingClientRect();
    } else if (variable) {
      subject = [...svg.querySelectorAll("text")]
        .find((text) => text.textContent.replace(/^← /, "").split(", ").includes(variable[1]))
        ?.getBoundingClientRect();
    }
    if (link && !subject) {
      problems.push(`${where}: the node asked about is not in the picture`);
    } else if (subject && !within(subject, view)) {
      problems.push(`${where}: what is asked about is not wholly in view`);
    }
    const answers = inside(asked.querySelector("button").parentElement);
    const out = buttons.filter((button) => !within(button.getBoundingClientRect(), meet(answers, inside(asked))));
    const told = [...asked.querySelectorAll("p")].find(
      (p) => p.checkVisibility() && /^\d+ more answers? (above|below|above and below)$/.test(p.textContent),
    );
    if (out.length > 0 && (!told || !within(told.getBoundingClientRect(), inside(asked)))) {
      problems.push(`${where}: ${out.length} answers out of view, and nothing in view says so`);
    } else if (out.length > 0 && Number(/^\d+/.exec(told.textContent)[0]) !== out.length) {
      problems.push(`${where}: “${told.textContent}”, where ${out.length} are out of view`);
    }
    const keys = buttons.map((button) => button.querySelector("kbd")?.textContent ?? "");
    if (keys.some((key) => key === "") || new Set(keys).size !== keys.length) {
      problems.push(`${where}: the keys on the answers are ${keys.join(" ")}`);
    }
    const hint = [...asked.querySelectorAll("p")].find((p) => p.textContent.startsWith("Keys:"));
    if (hint?.checkVisibility() && !within(hint.getBoundingClientRect(), inside(asked))) {
      problems.push(`${where}: the keys' hint is cut`);
    }
    const from = moment();
    buttons[0].click();
    await moved(from);
    // The verdict names what the write stored: "… now points at NAME.", "…: NAME." or "… the run
    // stored NAME in …".
    const verdict = region.querySelector("p.verdict").textContent;
    const stored = places
      .filter((place) => verdict.endsWith(`${place.name}.`) || verdict.includes(` stored ${place.name} in `))
      .sort((a, b) => b.name.length - a.name.length)[0];
    if (!stored?.rect) {
      problems.push(`${where}: what the write stored (${verdict}) is not in the picture`);
    } else if (!within(stored.rect, view)) {
      problems.push(`${where}: what the write stores, ${stored.name}, is not wholly in view`);
    }
  }
  return { questions, problems };
}
