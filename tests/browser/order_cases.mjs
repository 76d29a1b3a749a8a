// The cases of a learner's own order that every browser runs, as cases.mjs's are run (shared.test.mjs
// in Chromium, tests/firefox/cases.test.mjs in Firefox), on the same drivers: "your own order" in
// the Code select, its lines moved by their buttons and by the keys, run as the compiled C++ it is,
// said plainly at the end; the address that keeps it and its refusals; and an order the compiler
// refused, which runs nothing.
import assert from "node:assert/strict";
import { afterIn, toLastStep, until } from "./cases.mjs";

// In the page: the lines of the learner's order, and those left out, as they read.
const orderIn = (region) => {
  const texts = (name) =>
    [...region.querySelectorAll(`[aria-label="${name}"] li code`)].map((code) => code.textContent);
  return { lines: texts("Your order"), out: texts("Left out") };
};

// In the page: the button named `name` of the line that reads `text`, in the order or left out:
// clicked, or given the focus.
const lineButton = (region, [text, name, how]) => {
  const item = [...region.querySelectorAll("fieldset li")].find(
    (each) => each.querySelector("code").textContent === text,
  );
  const button = [...item.querySelectorAll("button")].find((each) => each.textContent === name);
  if (how === "focus") {
    button.focus();
  } else {
    button.click();
  }
};

// In the page: the order's line the compiler's words name, marked, and the words.
const refusedIn = (region) => ({
  marked: [...region.querySelectorAll('[aria-label="Your order"] li.refused code')].map((code) => code.textContent),
  words: region.querySelector(".order-error").textContent,
  picture: region.querySelector(".picture").textContent,
});

// In the page: the Code select's choice, as the learner reads it.
const codeChosenIn = (region) =>
  [...region.querySelectorAll("label")].find((label) => label.textContent === "Code").control.selectedOptions[0]
    .textContent;

const following = "Node* const following = current->next;";
const relink = "current->next = previous;";
const keep = "previous = current;";
const advance = "current = following;";

// Moves the line `text` to `at` in the order, by its Move up and Move down buttons.
async function moveTo(page, program, text, at) {
  for (;;) {
    const { lines } = await page.evaluateIn(program, orderIn);
    const now = lines.indexOf(text);
    if (now === at) {
      return;
    }
    await page.evaluateIn(program, lineButton, [text, now > at ? "Move up" : "Move down"]);
  }
}

export const cases = [
  {
    name: "your own order: the function's lines shown shuffled, each moved by its buttons, run as the compiled C++ it is, kept in the address, and said plainly at the run's end",
    async run(page) {
      await page.open();
      await page.select("turnabout", "Code", "your own order");
      const start = await page.evaluateIn("turnabout", orderIn);
      assert.deepEqual([...start.lines].sort(), [following, relink, keep, advance].sort(), "every line, once");
      assert.notDeepEqual(start.lines, [following, relink, keep, advance], "never as written");
      assert.deepEqual(start.out, []);
      // Relinked before kept: 2, 3 and 4 are lost.
      for (const [at, text] of [relink, following, keep, advance].entries()) {
        await moveTo(page, "turnabout", text, at);
      }
      assert.deepEqual((await page.evaluateIn("turnabout", orderIn)).lines, [relink, following, keep, advance]);
      await page.click("turnabout", "Run");
      await until(() => page.url(), /turnabout-order=reverseList:2\.1\.3\.4/);
      await until(() => page.read("turnabout", "step"), "Step 1 of 4");
      await page.click("turnabout", "Start of next step");
      await until(() => page.read("turnabout", "step"), "Step 2 of 4");
      await page.click("turnabout", "Start of next step");
      await until(() => page.read("turnabout", "where"), /^turnabout\/orders\/reverse_list_2_1_3_4\.cpp, line \d+$/);
      await toLastStep(page, "turnabout");
      assert.match(
        await page.evaluateIn("turnabout", afterIn),
        /Your order loses 2, 3 and 4 at line \d+, step 3, write \d+: the link of 1 now points at null; /,
      );
      // Back to the code as written: the panel goes, and the address with it.
      await page.select("turnabout", "Code", "as written");
      await until(() => page.url(), /^(?!.*turnabout-order)/);
    },
  },

  {
    name: "your own order by the keys alone: a line left out and put back, moved up, the focus staying with the line it moved",
    async run(page) {
      await page.open("#turnabout-order=reverseList:3.2.1.4");
      await until(
        async () => (await page.evaluateIn("turnabout", orderIn)).lines.join(" | "),
        [keep, relink, following, advance].join(" | "),
      );
      await page.evaluateIn("turnabout", lineButton, [advance, "Leave out", "focus"]);
      await page.press("Enter");
      await until(async () => (await page.evaluateIn("turnabout", orderIn)).out.join(" | "), advance);
      assert.equal(await page.focused(), "Put back", "the focus goes with the line, to its Put back");
      await page.press("Enter");
      await until(async () => (await page.evaluateIn("turnabout", orderIn)).lines.at(-1), advance);
      assert.equal(await page.focused(), "Leave out");
      await page.evaluateIn("turnabout", lineButton, [following, "Move up", "focus"]);
      for (let pressed = 0; pressed < 2; pressed += 1) {
        await page.press(" ");
      }
      await until(async () => (await page.evaluateIn("turnabout", orderIn)).lines[0], following);
      // At the top its Move up is disabled: the focus stays with the line, on Move down.
      assert.equal(await page.focused(), "Move down", "the focus stays with the line it moved");
      await page.press(" ");
      await until(async () => (await page.evaluateIn("turnabout", orderIn)).lines[1], following);
      assert.equal(await page.focused(), "Move down", "the focus stays on the button of the line it moved");
    },
  },

  {
    name: "an order named by the address runs from its first write with your own order chosen; one that names a line twice, a line the function does not have, or no function that can be ordered, is refused, quoted whole, and the code as written runs",
    async run(page) {
      await page.open("#weave-order=insertNode:2.1&weave-at=1.1");
      await until(() => page.read("weave", "write"), "Write 1 of 3");
      assert.deepEqual((await page.evaluateIn("weave", orderIn)).lines, [
        "current->next = node;",
        "node->next = current->next;",
      ]);
      // 12 linked to itself: the next insertion goes round it until the run is stopped.
      await toLastStep(page, "weave");
      assert.match(
        await page.evaluateIn("weave", afterIn),
        /After step 4, your order leaves listA → 0 → 12 → 12, where the code as written leaves listA → 0 → 12 → null\. Then it stops the run/,
      );
      for (const [order, why] of [
        ["reverseList:1.1.2", "names a line twice"],
        ["reverseList:5", "names a line reverseList does not have: it has 4"],
        ["sortList:1", "names no function of turnabout's whose lines can be ordered"],
      ]) {
        await page.goTo(`#turnabout-order=${order}`);
        await until(
          () => page.read("turnabout", "problem"),
          `The address asks for the order “${order}”, which ${why}: the code as written runs.`,
        );
        assert.equal(await page.evaluateIn("turnabout", codeChosenIn), "as written", order);
      }
    },
  },

  {
    name: "an order the compiler refused runs nothing: the compiler's words stand beside it, the line they name marked, and the picture and the output say that nothing ran",
    async run(page) {
      // Nothing ran, so there is no picture to wait for: the page opens as written first.
      await page.open();
      await page.goTo("#turnabout-order=reverseList:2.3.4");
      await until(
        async () => (await page.evaluateIn("turnabout", refusedIn)).words,
        /use of undeclared identifier 'following'$/,
      );
      const refused = await page.evaluateIn("turnabout", refusedIn);
      assert.equal(
        refused.words,
        "The compiler refuses this order, at line 3 of it: use of undeclared identifier 'following'",
      );
      assert.deepEqual(refused.marked, [advance]);
      assert.match(refused.picture, /^Nothing ran/);
      assert.equal(await page.read("turnabout", "output"), "Nothing ran.");
      assert.equal(await page.read("turnabout", "step"), "Step 0 of 0");
      assert.equal(await page.disabled("turnabout", "Next write"), "true");
      // Put back what it uses, in its place: it compiles, and runs.
      await page.evaluateIn("turnabout", lineButton, [following, "Put back"]);
      await moveTo(page, "turnabout", following, 0);
      await page.click("turnabout", "Run");
      await until(() => page.read("turnabout", "step"), "Step 1 of 4");
      assert.equal((await page.evaluateIn("turnabout", refusedIn)).words, "");
    },
  },
];
