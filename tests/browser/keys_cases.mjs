// More cases every browser runs, as cases.mjs's are run (shared.test.mjs in Chromium,
// tests/firefox/cases.test.mjs in Firefox), on the same drivers: the keys a section leaves to the
// browser and those it takes under Play and while a question waits, Play at the run's end and while
// the module of a run that ended is made again, an address that names Predict alone, a link to the
// moment of either section, and one naming both sections' moments, and, while a question waits,
// the picture's nodes and targets as answers and the source as it stands. Besides cases.mjs's
// driver, they use focusSource(program) (the focus in the source's list of lines) and
// clickPicture(program, text) (a click on the node of the picture whose value reads `text`, or on
// the target it draws for an answer that is no node: "null", "a new node").
import assert from "node:assert/strict";
import { lineOf } from "../source_lines.mjs";
import { outlinedIn, playLabelIn, questionIn, toQuestion, until } from "./cases.mjs";

const linkCleared = lineOf("node/node.cpp", "node->next = nullptr;");
const headerMade = lineOf("turnabout/header_list.cpp", "Node* const header = createNode(0);");

// The moment shown, as the counters read.
const momentOf = async (page, program) => `${await page.read(program, "step")}, ${await page.read(program, "write")}`;

// Lets the page do what a key or a tick may still set off, and says whether the moment shown is
// still `moment`.
async function stays(page, program, moment, message) {
  await new Promise((done) => setTimeout(done, 200));
  assert.equal(await momentOf(page, program), moment, message);
}

// In the page: how far the source's list of lines is scrolled, and whether it scrolls at all.
const linesScrollIn = (region) => {
  const lines = [...region.querySelectorAll("figure")]
    .find((figure) => figure.getAttribute("aria-label") === "Source")
    .querySelector("ol");
  return { top: lines.scrollTop, room: lines.scrollHeight - lines.clientHeight };
};

// In the page: the state of the section's Predict box and its Ask about choice, as a learner reads
// them.
const practiceIn = (region) => {
  const control = (name) =>
    [...region.querySelectorAll("label")].find((label) => label.textContent.trim() === name).control;
  return { predict: control("Predict").checked, ask: control("Ask about").selectedOptions[0].textContent };
};

// In the page: whether the section's stage (the innermost element that holds its controls, its
// picture and its source) lies wholly in the window, and whether its picture's box has the focus.
const stageIn = (region) => {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const box = named("[role=group]", "Picture of the moment");
  const source = named("figure", "Source");
  const previous = named("button", "Previous step");
  const stage = [...region.querySelectorAll("*")].findLast(
    (element) => element.contains(previous) && element.contains(source) && element.contains(box),
  );
  const rect = stage.getBoundingClientRect();
  return {
    inView: rect.top >= -0.5 && rect.bottom <= innerHeight + 0.5,
    focused: document.activeElement === box,
  };
};

// In the page: whether the section's picture box stands wholly in the window, and has the focus.
const pictureIn = (region) => {
  const box = [...region.querySelectorAll("[role=group]")].find(
    (group) => group.getAttribute("aria-label") === "Picture of the moment",
  );
  const rect = box.getBoundingClientRect();
  return {
    inView: rect.top >= -0.5 && rect.bottom <= innerHeight + 0.5 && rect.left >= -0.5 && rect.right <= innerWidth + 0.5,
    focused: document.activeElement === box,
  };
};

// In the page: scrolls the page back to its top, as a learner does.
const toTop = () => scrollTo(0, 0);

// In the page: moves the page's time on by `ms` (one tick of Play, which makes the section's module
// again after a run that ended it), and while that tick waits for the module presses Pause, and with
// `again` Play after it, as a learner's click lands while the page is busy.
async function pauseWhileTicking(region, { ms, again }) {
  const button = (name) => [...region.querySelectorAll("button")].find((each) => each.textContent === name);
  const ticked = window.heldTimers.runFor(ms);
  button("Pause").click();
  if (again) {
    button("Play").click();
  }
  await ticked;
}

// In the page: from the moment shown to the run's end, with Next write, and at each question on
// the way tells what the source shows that is not the question's: the line about to run outside
// the part of the source's box in view, or not the one-line strip's (which a phone shows), or a
// line marked as the write shown (aria-current="true") other than that write's own, as the
// source's caption named it before the question came, in the function the question is in. Shows
// each question's write with Show the write.
async function sourceWhileAsked(region) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const source = named("figure", "Source");
  const lines = source.querySelector("ol");
  const strip = named("figure", "Line of the write");
  // "weave/sorted_list.cpp, line 18", and ", about to run" while a question waits.
  const where = () => {
    const [, file, line] = /^(.+), line (\d+)(, about to run)?$/.exec(
      source.querySelector("figcaption .where").textContent,
    );
    return { file, line: Number(line) };
  };
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const question = () =>
    [...region.querySelectorAll("[role=group][aria-labelledby]")].find((element) => !element.hidden);
  const problems = [];
  let questions = 0;
  let shown = null;
  for (let moments = 0; moments < 2000 && problems.length < 10; moments += 1) {
    if (question()) {
      questions += 1;
      const at = `${counters[0].textContent}, ${counters[1].textContent}, question ${questions}`;
      const { file, line } = where();
      const next = lines.querySelector("li[aria-current=step]");
      const view = lines.getBoundingClientRect();
      const rect = next?.getBoundingClientRect();
      if (
        !next ||
        next.value !== line ||
        rect.top < view.top + lines.clientTop - 0.5 ||
        rect.bottom > view.top + lines.clientTop + lines.clientHeight + 0.5
      ) {
        problems.push(`${at}: line ${line} of ${file}, about to run, is not in view in the source`);
      }
      // The one-line strip, where the page shows it for the source, shows the same line.
      if (strip.querySelector(".number").textContent !== String(line)) {
        problems.push(`${at}: the strip shows line ${strip.querySelector(".number").textContent}, not ${line}`);
      }
      const own = [...lines.children].filter((item) => !item.classList.contains("removed"));
      const expected =
        shown.file === file && shown.line !== line && own.some((item) => item.value === shown.line) ? shown.line : null;
      const marked = lines.querySelector("li[aria-current=true]")?.value ?? null;
      if (marked !== expected) {
        problems.push(
          `${at}: line ${marked} of ${file} is marked as the write shown, which is line ${shown.line} of ${shown.file}`,
        );
      }
      named("button", "Show the write").click();
    } else {
      const next = named("button", "Next write");
      if (next.getAttribute("aria-disabled") === "true") {
        break;
      }
      shown = where();
      next.click();
    }
    await new Promise((done) => setTimeout(done, 0));
  }
  return { questions, problems };
}

export const cases = [
  {
    name: "after a click on a section's words, which takes no focus, → goes on a write there; after a click outside both sections, in neither",
    async run(page) {
      await page.open("#weave-at=2.1&turnabout-at=2.1");
      const [weaveAt, turnaboutAt] = [await page.read("weave", "write"), await page.read("turnabout", "write")];
      await page.clickIn("weave", "sentence");
      await page.press("ArrowRight");
      await until(() => page.read("weave", "write"), weaveAt.replace(/^Write 1 /, "Write 2 "));
      await page.clickTitle();
      await page.press("ArrowRight");
      // Then a key that does go somewhere: once it has moved turnabout, the one before it was read.
      await page.clickIn("turnabout", "sentence");
      await page.press("ArrowRight");
      await until(() => page.read("turnabout", "write"), turnaboutAt.replace(/^Write 1 /, "Write 2 "));
      assert.equal(await page.read("weave", "write"), weaveAt.replace(/^Write 1 /, "Write 2 "), "weave stays");
      assert.equal(await page.read("turnabout", "write"), turnaboutAt.replace(/^Write 1 /, "Write 2 "));
    },
  },

  {
    name: "keys with Meta (Cmd on a Mac) keep theirs, and in the source's lines the keys scroll the lines, not the section",
    async run(page) {
      await page.setViewport({ width: 1280, height: 600 });
      await page.open("#weave-at=4.4");
      await until(() => page.read("weave", "write"), "Write 4 of 7");
      const moment = await momentOf(page, "weave");
      await page.focusButton("weave", "Next write");
      for (const key of ["Meta+ArrowRight", "Meta+ArrowLeft", "Meta+Shift+ArrowRight", "Meta+Home", "Meta+PageDown"]) {
        await page.press(key);
        await stays(page, "weave", moment, key);
      }
      await page.focusSource("weave");
      assert.equal((await page.evaluateIn("weave", linesScrollIn)).top, 0, "the lines begin at their top");
      assert.ok((await page.evaluateIn("weave", linesScrollIn)).room > 0, "and have more to show");
      for (const key of ["ArrowRight", "Shift+ArrowRight", "ArrowLeft"]) {
        await page.press(key);
        await stays(page, "weave", moment, `${key} in the source`);
      }
      await page.press("PageDown");
      await until(
        async () => ((await page.evaluateIn("weave", linesScrollIn)).top > 0 ? "scrolled" : "not"),
        "scrolled",
      );
      await stays(page, "weave", moment, "Page Down in the source");
      await page.press("Home");
      await until(async () => String((await page.evaluateIn("weave", linesScrollIn)).top), "0");
      await stays(page, "weave", moment, "Home in the source");
      await page.focusButton("weave", "Next write");
      await page.press("ArrowRight");
      await until(() => page.read("weave", "write"), "Write 5 of 7", "→ on a button goes on");
    },
  },

  {
    name: "→ while Play goes stops it and goes one write on; at the run's end Play's button reads Play at once",
    async run(page) {
      await page.holdTimers();
      await page.open("#turnabout-at=3.1");
      await until(() => page.read("turnabout", "write"), "Write 1 of 24");
      await page.select("turnabout", "Speed", "20 writes a second");
      await page.click("turnabout", "Play");
      await page.runTimers(50);
      assert.equal(await page.read("turnabout", "write"), "Write 2 of 24");
      await page.focusButton("turnabout", "Pause");
      await page.press("ArrowRight");
      await until(() => page.read("turnabout", "write"), "Write 3 of 24");
      assert.equal(await page.evaluateIn("turnabout", playLabelIn), "Play", "→ stopped Play");
      await page.runTimers(500);
      assert.equal(await page.read("turnabout", "write"), "Write 3 of 24", "and no tick came after");

      await page.goTo("#turnabout-at=4.13");
      await until(() => momentOf(page, "turnabout"), "Step 4 of 4, Write 13 of 15");
      await page.click("turnabout", "Play");
      await page.runTimers(50);
      assert.equal(await page.read("turnabout", "write"), "Write 14 of 15");
      assert.equal(await page.evaluateIn("turnabout", playLabelIn), "Pause");
      await page.runTimers(50);
      assert.equal(await page.read("turnabout", "write"), "Write 15 of 15");
      assert.equal(await page.evaluateIn("turnabout", playLabelIn), "Play", "at the last write, at once");
      await page.runTimers(500);
      assert.equal(await momentOf(page, "turnabout"), "Step 4 of 4, Write 15 of 15");
    },
  },

  // A run that exhausts the heap ends the section's module: the run shown stays, and the next move
  // makes a module again and runs it there, a wait a learner's Pause may fall in.
  ...[
    [false, "Pause holds: the moment stays and no tick follows"],
    [true, "Pause and Play again play on one write a tick, not two"],
  ].map(([again, what]) => ({
    name: `pressed while a tick of Play makes the section's module again after a run that ended it, ${what}`,
    async run(page) {
      await page.limitFirstMemory();
      await page.holdTimers();
      await page.open();
      const many = Array.from({ length: 20 }, (_, i) => String(1000 - i)).join(" ");
      await page.fill("weave", "List A", many);
      await page.fill("weave", "List B", many);
      await page.click("weave", "Run");
      await until(() => page.read("weave", "problem"), /^The run ended with exit status 1: the heap was exhausted/);
      assert.equal(await momentOf(page, "weave"), "Step 1 of 15, Write 1 of 3");
      await page.select("weave", "Speed", "20 writes a second");
      await page.click("weave", "Play");
      await page.evaluateIn("weave", pauseWhileTicking, { ms: 50, again });
      assert.equal(await momentOf(page, "weave"), "Step 1 of 15, Write 1 of 3", "nothing shown after the click");
      assert.equal(await page.evaluateIn("weave", playLabelIn), again ? "Pause" : "Play");
      if (!again) {
        await page.runTimers(500);
        assert.equal(await momentOf(page, "weave"), "Step 1 of 15, Write 1 of 3", "Pause holds");
        await page.click("weave", "Play");
      }
      for (const write of [2, 3]) {
        await page.runTimers(50);
        assert.equal(await momentOf(page, "weave"), `Step 1 of 15, Write ${write} of 3`, "one write a tick");
      }
      assert.equal(await page.evaluateIn("weave", playLabelIn), "Pause");
    },
  })),

  {
    name: "an address changed on the page that names only Predict, #turnabout-predict=…, turns it on, asking about what it names, or off",
    async run(page) {
      await page.open();
      await page.click("turnabout", "Next write");
      await until(() => page.read("turnabout", "write"), "Write 2 of 29");
      await page.goTo("#turnabout-predict=links");
      await until(async () => (await page.evaluateIn("turnabout", practiceIn)).predict, true);
      assert.deepEqual(await page.evaluateIn("turnabout", practiceIn), {
        predict: true,
        ask: "links and head pointers",
      });
      assert.deepEqual(await page.evaluateIn("weave", practiceIn), { predict: false, ask: "links and head pointers" });
      const asked = await toQuestion(page, "turnabout");
      assert.equal(asked?.name, `Where will the link of 0 point? Line ${linkCleared}: node->next = nullptr;`);

      // Every pointer: the header's own pointer is asked about too, after the link of 0.
      await page.goTo("#turnabout-predict=pointers");
      await until(async () => (await page.evaluateIn("turnabout", practiceIn)).ask, "every pointer");
      assert.equal((await page.evaluateIn("turnabout", practiceIn)).predict, true);
      assert.equal((await toQuestion(page, "turnabout"))?.name, asked.name);
      await page.click("turnabout", "Show the write");
      assert.equal(
        (await toQuestion(page, "turnabout"))?.name,
        `Where will header point? Line ${headerMade}: Node* const header = createNode(0);`,
      );

      await page.goTo("#turnabout-predict=none");
      await until(async () => (await page.evaluateIn("turnabout", practiceIn)).predict, false);
      await page.click("turnabout", "Next write");
      await until(() => page.read("turnabout", "write"), "Write 2 of 29");
      assert.equal(await page.evaluateIn("turnabout", questionIn), null, "off, nothing is asked");
    },
  },

  {
    name: "← on a button outside the question while it waits goes back a write, and the question goes until the write is reached again",
    async run(page) {
      await page.open("#turnabout-at=2.5&turnabout-predict=links");
      const asked = await toQuestion(page, "turnabout");
      assert.equal(await page.read("turnabout", "write"), "Write 3 of 24");
      for (const button of ["Next write", "Play"]) {
        await page.focusButton("turnabout", button);
        await page.press("ArrowLeft");
        await until(() => page.read("turnabout", "write"), "Write 2 of 24", `← on ${button}`);
        assert.equal(await page.evaluateIn("turnabout", questionIn), null, `← on ${button}: no question waits`);
        assert.equal(
          await page.read("turnabout", "announcement"),
          `Write 2 of 24: ${await page.read("turnabout", "said")}`,
          "the write before is said",
        );
        await page.focusButton("turnabout", "Next write");
        await page.press("ArrowRight");
        await until(() => page.read("turnabout", "write"), "Write 3 of 24");
        assert.equal(await page.evaluateIn("turnabout", questionIn), null, "the write shown before is not asked");
        await page.press("ArrowRight");
        await until(
          async () => (await page.evaluateIn("turnabout", questionIn))?.name ?? "none",
          asked.name,
          "asked again",
        );
      }
    },
  },

  {
    name: "a node clicked in the picture answers the question waiting, and so does the target drawn for null or a new node",
    async run(page) {
      await page.open("#turnabout-at=2.5&turnabout-predict=links");
      for (const [text, verdict, outlined] of [
        ["null", "Right: the link of 1 now points at null.", null],
        ["1", "Right: the link of 2 now points at 1, 2nd node in list's row.", null],
        ["0", /^Not so: you chose header\. /, { chosen: "0", stored: "2" }],
      ]) {
        assert.ok(await toQuestion(page, "turnabout"), `a question for ${text}`);
        await page.clickPicture("turnabout", text);
        await until(
          async () => ((await page.evaluateIn("turnabout", questionIn)) === null ? "answered" : "waiting"),
          "answered",
          `a click on ${text}`,
        );
        const read = await page.read("turnabout", "verdict");
        if (verdict instanceof RegExp) {
          assert.match(read, verdict);
        } else {
          assert.equal(read, verdict);
        }
        if (outlined) {
          assert.deepEqual(await page.evaluateIn("turnabout", outlinedIn), outlined);
        }
      }
      assert.equal(await page.read("turnabout", "tally"), "Right 2 of 3 in this step, 2 of 3 in the run");

      await page.open("#a=3,9,6&b=&weave-predict=pointers&weave-at=6.1");
      await until(() => page.read("weave", "step"), "Step 6 of 9");
      await page.click("weave", "Previous write");
      const made = await toQuestion(page, "weave");
      assert.ok(made.answers.includes("a new node, not in the picture yet"), made.answers.join(" | "));
      await page.clickPicture("weave", "a new node");
      await until(() => page.read("weave", "verdict"), /^Right: /);
    },
  },

  {
    name: "at 1280 by 540, while each question waits the source keeps the line about to run in view, and marks no line of another function as the write shown",
    async run(page) {
      await page.setViewport({ width: 1280, height: 540 });
      for (const [fragment, questions] of [
        ["#a=5&b=&weave-predict=links", 12],
        ["#a=5&b=&weave-predict=pointers", 41],
      ]) {
        await page.open(fragment);
        const walked = await page.evaluateIn("weave", sourceWhileAsked);
        assert.deepEqual(walked.problems, [], fragment);
        assert.equal(walked.questions, questions, `${fragment}: every question of the run`);
      }
    },
  },

  ...[
    [{ width: 1280, height: 720 }, "1280 by 720"],
    [{ width: 360, height: 740, touch: true }, "360 by 740, by touch"],
  ].map(([screen, named]) => ({
    name: `at ${named}, a link to a moment of weave, the first section, opens with its picture in view and the focus in it; a reload opens where the browser puts the page back`,
    async run(page) {
      await page.setViewport(screen);
      await page.open("#weave-at=10.2");
      await until(() => momentOf(page, "weave"), /^Step 10 of 15, Write 2 of /);
      assert.deepEqual(await page.evaluateIn("weave", pictureIn), { inView: true, focused: true });
      await page.evaluateIn("weave", toTop);
      await page.reload();
      await until(() => momentOf(page, "weave"), /^Step 10 of 15, Write 2 of /);
      assert.deepEqual(await page.evaluateIn("weave", pictureIn), { inView: false, focused: false }, "a reload");
    },
  })),

  {
    name: "a link to a moment of turnabout, the section below the first, opens with its stage in view and the focus in its picture, once; a link followed on the page does the same, a reload not",
    async run(page) {
      await page.setViewport({ width: 1280, height: 720 });
      await page.open("#values=1,2,3,4&turnabout-at=3.10");
      await until(() => momentOf(page, "turnabout"), "Step 3 of 4, Write 10 of 24");
      assert.deepEqual(await page.evaluateIn("turnabout", stageIn), { inView: true, focused: true });
      assert.deepEqual(await page.evaluateIn("weave", stageIn), { inView: false, focused: false });
      // Once: a move of either section afterwards leaves the page where the learner has it.
      await page.evaluateIn("weave", toTop);
      await page.click("weave", "Next write");
      await until(() => page.read("weave", "write"), "Write 2 of 3");
      assert.deepEqual(await page.evaluateIn("turnabout", stageIn), { inView: false, focused: false });
      assert.equal(await page.focused(), "Next write");

      await page.goTo("#turnabout-at=2.1");
      await until(() => momentOf(page, "turnabout"), "Step 2 of 4, Write 1 of 5");
      assert.deepEqual(await page.evaluateIn("turnabout", stageIn), { inView: true, focused: true }, "a link followed");

      // A reload opens where the browser puts the page back, here its top.
      await page.evaluateIn("weave", toTop);
      await page.reload();
      await until(() => momentOf(page, "turnabout"), "Step 2 of 4, Write 1 of 5");
      assert.deepEqual(await page.evaluateIn("turnabout", stageIn), { inView: false, focused: false }, "a reload");
    },
  },

  // The page's address names both sections' moments, the one left at its start too: such a link
  // brings the section that has moved, whichever it is.
  ...[
    ["turnabout", "weave", "#weave-at=1.1&turnabout-at=3.10", "Step 3 of 4, Write 10 of 24", "Write 11 of 24"],
    ["weave", "turnabout", "#weave-at=10.2&turnabout-at=1.1", /^Step 10 of 15, Write 2 of /, /^Write 3 of /],
  ].map(([moved, still, link, moment, next]) => ({
    name: `a link that names both sections' moments, as the page's address does, ${moved}'s away from its start, opens with ${moved}'s picture in view and the focus in it`,
    async run(page) {
      await page.setViewport({ width: 1280, height: 720 });
      await page.open(link);
      await until(() => momentOf(page, moved), moment);
      await until(() => momentOf(page, still), /^Step 1 of \d+, Write 1 of \d+$/, `${still} at its start`);
      assert.deepEqual(await page.evaluateIn(moved, pictureIn), { inView: true, focused: true });
      // A write on and back: the address the page writes names both moments as the link did.
      await page.click(moved, "Next write");
      await until(() => page.read(moved, "write"), next);
      await page.click(moved, "Previous write");
      await until(() => momentOf(page, moved), moment);
      const named = (address) => ["weave-at", "turnabout-at"].map((name) => new URLSearchParams(address).get(name));
      assert.deepEqual(named(new URL(await page.url()).hash.slice(1)), named(link.slice(1)));
    },
  })),
];
