// The cases of the mistakes every browser runs, as cases.mjs's are run (shared.test.mjs in
// Chromium, tests/firefox/cases.test.mjs in Firefox), on the same drivers: the Code select and the
// address that keeps it, the mistake's source marked against the function it replaces, and what a
// mistake does as the page shows it: nodes lost, nodes never released, and a run stopped where a
// native run would crash, with the page and the other section as they were.
import assert from "node:assert/strict";
import { afterIn, captionsIn, nativeOutput, questionIn, toLastStep, toQuestion, until } from "./cases.mjs";

// In the page: the Code select's choice, as the learner reads it.
const codeChosenIn = (region) =>
  [...region.querySelectorAll("label")].find((label) => label.textContent === "Code").control.selectedOptions[0]
    .textContent;

// In the page: the Code select's choices.
const codesIn = (region) =>
  [...[...region.querySelectorAll("label")].find((label) => label.textContent === "Code").control.options].map(
    (option) => option.textContent,
  );

// In the page: the source's lines marked as a mistake's, as they read: "changed: …", "removed: …".
const changesIn = (region) =>
  [...region.querySelectorAll("figure[aria-label=Source] li")]
    .filter((item) => item.querySelector(".change"))
    .map((item) => item.textContent.replace(/\s+/g, " ").trim());

// In the page: the source's lines about each line a mistake leaves out, as they read: the line
// before it, it, and the line after it.
const aroundRemovedIn = (region) =>
  [...region.querySelectorAll("figure[aria-label=Source] li.removed")].map((item) =>
    [item.previousElementSibling, item, item.nextElementSibling].map(
      (each) => each?.textContent.replace(/\s+/g, " ").trim() ?? null,
    ),
  );

// Steps on with Next write until the sentence matches `words`, at most `most` writes on.
async function toWords(page, program, words, most = 200) {
  for (let moved = 0; moved < most; moved += 1) {
    if (words.test(await page.read(program, "said"))) {
      return;
    }
    const at = await page.read(program, "write");
    await page.click(program, "Next write");
    await until(async () => ((await page.read(program, "write")) === at ? "waiting" : "moved"), "moved");
  }
  assert.fail(`${program}: no write says ${words}`);
}

// In the page: from the moment shown, steps the section on with Next write, `count` moments at most,
// and at each tells which of the write's sentence, the note after it (the step's end, a stopped
// run's explanation) and the strip's marked line is cut (reaches past the part of its box in view,
// or its box holds more than it shows) or drawn under another part of the moment, and where the
// picture's box moved. The section's controls are first scrolled to the top of the window.
export async function wordsWholeIn(region, { count = 100_000 } = {}) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const box = named("[role=group]", "Picture of the moment");
  const [said, after] = box
    .getAttribute("aria-describedby")
    .split(" ")
    .map((id) => document.getElementById(id));
  const strip = named("figure", "Line of the write");
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const shown = (element) => {
    const edge = element.getBoundingClientRect();
    return {
      left: edge.left + element.clientLeft,
      top: edge.top + element.clientTop,
      right: edge.left + element.clientLeft + element.clientWidth,
      bottom: edge.top + element.clientTop + element.clientHeight,
    };
  };
  const within = (rect, outer) =>
    rect.left >= outer.left - 1 &&
    rect.right <= outer.right + 1 &&
    rect.top >= outer.top - 1 &&
    rect.bottom <= outer.bottom + 1;
  const meets = (a, b) =>
    Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 &&
    Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;
  const others = [box, named("[role=group]", "Key")];
  named("button", "Previous step").scrollIntoView({ block: "start" });
  const top = box.getBoundingClientRect().top;
  const screen = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  const problems = [];
  let moments = 0;
  const moment = () => `${counters[0].textContent}, ${counters[1].textContent}`;
  for (; moments < count && problems.length < 10;) {
    moments += 1;
    const at = moment();
    for (const [name, element, holder] of [
      ["the sentence", said, said.parentElement],
      ["the note", after, said.parentElement],
      ["the strip's line", strip.querySelector("code"), strip],
    ]) {
      if (!element.checkVisibility() || element.textContent === "") {
        continue;
      }
      const rect = element.getBoundingClientRect();
      if (!within(rect, shown(holder)) || !within(rect, screen) || holder.scrollHeight > holder.clientHeight + 1) {
        problems.push(`${at}: ${name} is cut: ${element.textContent.slice(0, 50)}…`);
      }
      if (others.some((other) => meets(rect, other.getBoundingClientRect()))) {
        problems.push(`${at}: ${name} lies under the picture or its key`);
      }
    }
    if (Math.abs(box.getBoundingClientRect().top - top) > 1.5) {
      problems.push(`${at}: the picture's box moved`);
    }
    const next = named("button", "Next write");
    if (next.getAttribute("aria-disabled") === "true") {
      break;
    }
    next.click();
    for (let waited = 0; waited < 600 && moment() === at; waited += 1) {
      await new Promise((done) => requestAnimationFrame(done));
    }
  }
  return { moments, problems };
}

// The mistakes, by program, with how many moments each run has; a run stopped at the record bound
// is walked over its last 120 moments, where its explanation is: the thousands before them go round
// the same loop, in the same words.
const mistakes = {
  weave: [
    ["insert-walks-off-end", 15],
    ["insert-links-before-reading", "bound"],
    ["merge-forgets-to-advance", "bound"],
    ["free-then-read-next", 225],
    ["free-then-clear-link", 226],
    ["create-node-leaves-link", 13],
  ],
  turnabout: [
    ["create-node-leaves-link", 31],
    ["build-forgets-to-advance", 42],
    ["reverse-relinks-before-keeping", 49],
    ["reverse-forgets-header", 61],
    ["reverse-starts-at-header", "bound"],
    ["reverse-stops-one-early", 66],
    ["free-only-header", 59],
  ],
};

export const cases = [
  // As written on every screen; each mistake on the narrow two, where the words have least room.
  ...[
    [{ width: 1280, height: 720 }, "1280 by 720", false],
    [{ width: 1366, height: 768 }, "1366 by 768", false],
    [{ width: 360, height: 740, touch: true }, "360 by 740, by touch", true],
    [{ width: 640, height: 360, scale: 2 }, "640 by 360, at 200 %", true],
  ].map(([screen, named, withMistakes]) => ({
    name: `at ${named}, at every moment of both programs as written${withMistakes ? " and with each mistake" : ""}, the sentence, the note and the strip's line are whole and under nothing, and the picture's box stays where it is`,
    async run(page) {
      await page.setViewport(screen);
      for (const [program, own] of [
        ["weave", 288],
        ["turnabout", 73],
      ]) {
        for (const [code, moments] of [["as-written", own], ...(withMistakes ? mistakes[program] : [])]) {
          const fragment = `#${program}-code=${code}`;
          await page.open(fragment);
          let count;
          if (moments === "bound") {
            const steps = Number(/of (\d+)$/.exec(await page.read(program, "step"))[1]);
            await page.open(`${fragment}&${program}-at=${steps}.1`);
            const writes = Number(/of (\d+)$/.exec(await page.read(program, "write"))[1]);
            await page.open(`${fragment}&${program}-at=${steps}.${writes - 119}`);
            await until(() => page.read(program, "write"), `Write ${writes - 119} of ${writes}`);
            count = 120;
          }
          const walked = await page.evaluateIn(program, wordsWholeIn, { count });
          assert.deepEqual(walked.problems, [], `${program} ${code}`);
          assert.equal(walked.moments, moments === "bound" ? 120 : moments, `${program} ${code}: every moment`);
        }
      }
    },
  })),

  {
    name: "Code offers the list code as written and each of the program's mistakes; one chosen runs at once, the address keeps it, and its source is marked against the function it replaces",
    async run(page) {
      await page.open();
      const offered = await page.evaluateIn("turnabout", codesIn);
      assert.equal(offered[0], "as written");
      assert.ok(offered.includes("the header is not linked to the reversed nodes"), offered.join(" | "));
      assert.ok(
        !offered.includes("the walk does not check for the end of the list"),
        "weave's own mistakes are weave's",
      );
      assert.equal(await page.evaluateIn("turnabout", codeChosenIn), "as written");
      await page.select("turnabout", "Code", "the header is not linked to the reversed nodes");
      await until(() => page.url(), /turnabout-code=reverse-forgets-header/);
      await page.goTo("#values=1,2,3&turnabout-code=reverse-forgets-header&turnabout-at=3.1");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      await page.reload();
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      assert.equal(await page.evaluateIn("turnabout", codeChosenIn), "the header is not linked to the reversed nodes");
      assert.match(
        await page.read("turnabout", "where"),
        /^turnabout\/mistakes\/reverse_forgets_header\.cpp, line \d+$/,
      );
      const changes = await page.evaluateIn("turnabout", changesIn);
      assert.ok(
        changes.some((line) => /^removed: header->next = previous;$/.test(line)),
        `the line left out is shown, struck through: ${changes.join(" | ")}`,
      );
      // At the end: the nodes the header no longer reaches were never released.
      await toLastStep(page, "turnabout");
      assert.equal(
        await page.evaluateIn("turnabout", afterIn),
        "At the run's end, 2 nodes were never released, leaked: 2 and 3.",
      );
      await page.select("turnabout", "Code", "as written");
      await until(() => page.url(), /^(?!.*turnabout-code)/);
      // A line changed: the walk's test, at the write where the run stops.
      await page.open("#a=3,1&b=2&weave-code=insert-walks-off-end");
      const [, step, write] = /step (\d+), write (\d+)/.exec(
        await until(() => page.read("weave", "problem"), /^The page stopped the run at step \d+, write \d+/),
      );
      await page.goTo(`#a=3,1&b=2&weave-code=insert-walks-off-end&weave-at=${step}.${write}`);
      await until(() => page.read("weave", "where"), /^weave\/mistakes\/insert_walks_off_end\.cpp, line \d+$/);
      assert.deepEqual(
        await page.evaluateIn("weave", changesIn),
        [
          "removed: while (current->next != nullptr && current->next->data < value) {",
          "changed: while (current->next->data < value) {",
        ],
        "the line changed, marked so, under the line it replaces",
      );
      assert.deepEqual(
        await page.evaluateIn("weave", aroundRemovedIn),
        [
          [
            "Node* current = *head;",
            "removed: while (current->next != nullptr && current->next->data < value) {",
            "changed: while (current->next->data < value) {",
          ],
        ],
        "the line left out stands after the line before it, and the line changed for it after it",
      );
    },
  },

  {
    name: "a code that is no mistake of the program's, #turnabout-code=…, is refused with a message that quotes it, and the code as written runs",
    async run(page) {
      await page.open("#turnabout-code=insert-walks-off-end");
      await until(
        () => page.read("turnabout", "problem"),
        "The address asks for the code “insert-walks-off-end”, which is no mistake of turnabout's: the code as written runs.",
      );
      assert.equal(await page.evaluateIn("turnabout", codeChosenIn), "as written");
      await toLastStep(page, "turnabout");
      assert.equal(await page.read("turnabout", "output"), nativeOutput("turnabout"));
      assert.equal(await page.read("turnabout", "problem"), "", "the message goes at the first move");
    },
  },

  {
    name: "a reversal that relinks a node before keeping the next loses the rest of the list: marked lost from the write that lost it, said so, and left unreleased at the end",
    async run(page) {
      await page.open("#values=1,2,3&turnabout-code=reverse-relinks-before-keeping&turnabout-at=3.1");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      await toWords(page, "turnabout", /are lost: nothing points at them\.$/);
      assert.match(await page.read("turnabout", "said"), /: the link of 1 now points at null; 2 and 3 are lost: /);
      assert.deepEqual(
        (await page.evaluateIn("turnabout", captionsIn)).filter((caption) => caption === "lost"),
        ["lost", "lost"],
      );
      await toLastStep(page, "turnabout");
      assert.equal(
        await page.evaluateIn("turnabout", afterIn),
        "At the run's end, 2 nodes were never released, leaked: 2 and 3.",
      );
    },
  },

  {
    name: "an insertion that walks off the end of its list is stopped at its read through null, as a native run would crash there; the other section and the next run as written are as before",
    async run(page) {
      await page.open();
      await page.click("turnabout", "Next step");
      await until(() => page.read("turnabout", "step"), "Step 2 of 4");
      await page.fill("weave", "List A", "3 1");
      await page.fill("weave", "List B", "2");
      await page.select("weave", "Code", "the walk does not check for the end of the list");
      await until(
        () => page.read("weave", "problem"),
        /^The page stopped the run at step \d+, write \d+: a read or a write through null, where a native run would crash\. Its last write tells more\.$/,
      );
      const [, step, write] = /step (\d+), write (\d+)/.exec(await page.read("weave", "problem"));
      await page.goTo(`#a=3,1&b=2&weave-code=insert-walks-off-end&weave-at=${step}.${write}`);
      await until(() => page.read("weave", "write"), `Write ${write} of ${write}`);
      assert.match(
        await page.read("weave", "said"),
        /^Line \d+ of weave\/mistakes\/insert_walks_off_end\.cpp, in insertNode: the run stops at a read through null \(the link of 0 is null\), where a native run would crash\.$/,
      );
      assert.equal(await page.disabled("weave", "Next write"), "true", "nothing after the access stopped");
      assert.equal(await page.read("turnabout", "step"), "Step 2 of 4", "the other section is as it was");
      await page.select("weave", "Code", "as written");
      await until(() => page.read("weave", "problem"), "");
      await toLastStep(page, "weave");
      assert.match(await page.read("weave", "output"), /^List A: 0 1 3 \nList B: 0 2 \nMerged List C: 0 1 2 3 \n$/);
    },
  },

  {
    name: "a store into a node already released is stopped before it lands, naming where it was released",
    async run(page) {
      await page.open("#a=1&b=&weave-code=free-then-clear-link");
      await until(
        () => page.read("weave", "problem"),
        /^The page stopped the run at step \d+, write \d+: a read or a write of a node already released/,
      );
      const [, step, write] = /step (\d+), write (\d+)/.exec(await page.read("weave", "problem"));
      await page.goTo(`#a=1&b=&weave-code=free-then-clear-link&weave-at=${step}.${write}`);
      await until(() => page.read("weave", "write"), `Write ${write} of ${write}`);
      assert.match(
        await page.read("weave", "said"),
        /the run stops at a write of 0, which was released at line \d+ of weave\/mistakes\/free_then_clear_link\.cpp: its memory is no node any more\.$/,
      );
    },
  },

  {
    name: "a run stopped, opened from the address, keeps saying where the page stopped it as the learner moves, once a moment refused has gone",
    async run(page) {
      const stop =
        /^The page stopped the run at step \d+, write \d+: a read or a write through null, where a native run would crash\. Its last write tells more\.$/;
      await page.open("#a=3,1&b=2&weave-code=insert-walks-off-end&weave-at=99.1");
      await until(
        () => page.read("weave", "problem"),
        /^The address asks for the moment “99\.1”.* The page stopped the run at step/,
      );
      await page.click("weave", "Next write");
      await until(() => page.read("weave", "problem"), stop, "the refusal goes at the first move, the stop stays");
      await page.goTo("#a=3,1&b=2&weave-code=insert-walks-off-end&weave-at=2.1");
      await until(() => page.read("weave", "step"), /^Step 2 of /);
      const moment = async () => `${await page.read("weave", "step")} ${await page.read("weave", "write")}`;
      for (const button of ["Next write", "Previous write", "Next step"]) {
        const before = await moment();
        await page.click("weave", button);
        await until(async () => ((await moment()) === before ? "waiting" : "moved"), "moved", button);
        assert.match(await page.read("weave", "problem"), stop, `after ${button}`);
      }
    },
  },

  {
    name: "an address edited without naming a code keeps the mistake shown; one naming the code as written runs it",
    async run(page) {
      await page.open("#values=1,2,3&turnabout-code=reverse-forgets-header");
      await until(() => page.evaluateIn("turnabout", codeChosenIn), "the header is not linked to the reversed nodes");
      await page.goTo("#values=1,2&turnabout-at=3.2");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      assert.equal(await page.evaluateIn("turnabout", codeChosenIn), "the header is not linked to the reversed nodes");
      assert.match(
        await page.read("turnabout", "where"),
        /^turnabout\/mistakes\/reverse_forgets_header\.cpp, line \d+$/,
      );
      await page.click("turnabout", "Next write");
      await until(() => page.url(), /turnabout-code=reverse-forgets-header&turnabout-at=3\.3/, "the address keeps it");
      await page.goTo("#values=1,2&turnabout-code=as-written&turnabout-at=3.2");
      await until(() => page.evaluateIn("turnabout", codeChosenIn), "as written");
      assert.match(await page.read("turnabout", "where"), /^turnabout\/header_list\.cpp, line \d+$/);
    },
  },

  {
    name: "Predict asks about a mistake's writes as about the program's own",
    async run(page) {
      await page.open(
        "#values=1,2,3&turnabout-code=reverse-relinks-before-keeping&turnabout-predict=links&turnabout-at=3.1",
      );
      const question = await toQuestion(page, "turnabout");
      assert.ok(question, "a question is asked");
      assert.match(question.name, / Line \d+: /);
      await page.click("turnabout", question.answers[0]);
      await until(
        async () => ((await page.evaluateIn("turnabout", questionIn)) === null ? "answered" : "waiting"),
        "answered",
      );
      assert.match(await page.read("turnabout", "tally"), /^Right [01] of 1 in this step, [01] of 1 in the run$/);
    },
  },
];
