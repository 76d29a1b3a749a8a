// The runs the page shows: the programs' own values against the built programs' bytes, a learner's
// values against the lines the programs must print, stepping, the pictures, the fragment.
import { drawnRows, expect, nativeOutput, open, sectionOf, stepCount, test, toLastStep } from "./page.mjs";

for (const [program, steps] of [["weave", 12], ["turnabout", 2]]) {
  test(`${program}: the defaults are the program's values, and the last step's output is its bytes`, async ({ page }) => {
    await open(page);
    const section = sectionOf(page, program);
    await expect(section.counter).toHaveText(`Step 1 of ${steps}`);
    await toLastStep(section);
    expect(await section.output.textContent()).toBe(nativeOutput(program));
  });
}

// Each learner's values, and what the real program prints for them: written out here by hand.
const ownValues = [
  {
    name: "a value below 0 becomes list A's first node, and the merge copies the 0 after it",
    program: "weave",
    fields: { "List A": "5, -1 3", "List B": "" },
    lines: "List A: -1 0 3 5 \nList B: 0 \nMerged List C: 0 0 3 5 \n",
  },
  {
    name: "equal values in both lists are all copied",
    program: "weave",
    fields: { "List A": "7 7", "List B": "7" },
    lines: "List A: 0 7 7 \nList B: 0 7 \nMerged List C: 0 7 7 7 \n",
  },
  {
    name: "the extremes of the 32-bit range",
    program: "weave",
    fields: { "List A": "2147483647", "List B": "-2147483648" },
    lines: "List A: 0 2147483647 \nList B: -2147483648 0 \nMerged List C: 0 0 2147483647 \n",
  },
  {
    name: "a list of three, signs and 0 among them",
    program: "turnabout",
    fields: { Values: "9, -3 0" },
    lines: "Original list: 9 -3 0 \nReversed list: 0 -3 9 \n",
  },
  {
    name: "the header alone",
    program: "turnabout",
    fields: { Values: "" },
    lines: "Original list: \nReversed list: \n",
  },
];

for (const { name, program, fields, lines } of ownValues) {
  test(`${program}: ${name}`, async ({ page }) => {
    await open(page);
    const section = sectionOf(page, program);
    for (const [label, value] of Object.entries(fields)) {
      await section.field(label).fill(value);
    }
    await section.run.click();
    await expect(section.counter).toHaveText(/^Step 1 of /);
    await toLastStep(section);
    expect(await section.output.textContent()).toBe(lines);
  });
}

test("Enter in a field runs, and the run starts again from its first step", async ({ page }) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  await weave.next.click();
  await weave.field("List A").fill("3 1 2");
  await weave.field("List A").press("Enter");
  await expect(weave.counter).toHaveText("Step 1 of 11");
  await expect(weave.region.getByText("weave::insertNode(&listA, 3)", { exact: true })).toBeVisible();
});

test("stepping by the buttons and by the arrow keys of the section that has the focus", async ({ page }) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  const turnabout = sectionOf(page, "turnabout");
  await expect(weave.counter).toHaveText("Step 1 of 12");

  await expect(weave.previous).toHaveAttribute("aria-disabled", "true");
  await weave.next.click();
  await expect(weave.counter).toHaveText("Step 2 of 12");
  await expect(weave.region.getByText("weave::insertNode(&listA, 36)", { exact: true })).toBeVisible();
  await expect(weave.region.getByText("listA → 0 → 12 → 36 → null", { exact: true })).toBeVisible();
  await weave.previous.click();
  await expect(weave.counter).toHaveText("Step 1 of 12");

  await weave.next.focus();
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await expect(weave.counter).toHaveText("Step 3 of 12");
  await page.keyboard.press("ArrowLeft");
  await expect(weave.counter).toHaveText("Step 2 of 12");
  await expect(turnabout.counter).toHaveText("Step 1 of 2");

  await weave.field("List A").focus();
  await page.keyboard.press("ArrowRight");
  await expect(weave.counter).toHaveText("Step 2 of 12");

  await turnabout.region.getByRole("group", { name: "Picture of the step" }).focus();
  await page.keyboard.press("ArrowLeft");
  await expect(turnabout.counter).toHaveText("Step 1 of 2");
  await page.keyboard.press("ArrowRight");
  await expect(turnabout.counter).toHaveText("Step 2 of 2");
  await expect(turnabout.next).toHaveAttribute("aria-disabled", "true");
  await page.keyboard.press("ArrowRight");
  await expect(turnabout.counter).toHaveText("Step 2 of 2");
  await expect(weave.counter).toHaveText("Step 2 of 12");
});

test("Play steps on its own, reads Pause meanwhile, and stops at the last step", async ({ page }) => {
  await open(page);
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.play.click();
  await expect(turnabout.play).toHaveText("Pause");
  await expect(turnabout.counter).toHaveText("Step 2 of 2", { timeout: 3000 });
  await expect(turnabout.play).toHaveText("Play");

  const weave = sectionOf(page, "weave");
  await weave.play.click();
  await expect(weave.counter).toHaveText("Step 2 of 12", { timeout: 3000 });
  await weave.play.click();
  await expect(weave.play).toHaveText("Play");
  await page.waitForTimeout(1500);
  await expect(weave.counter).toHaveText("Step 2 of 12");
});

test("each step's picture shows the lists' values in list order, and says so in its name", async ({ page }) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  const listA = [0];
  for (const value of [12, 36, 89, 100]) {
    listA.push(value);
    listA.sort((a, b) => a - b);
    const rows = await drawnRows(weave);
    expect(rows.at(-1)).toEqual(["listA", ...listA]);
    await expect(weave.picture).toHaveAccessibleName(new RegExp(`listA → ${listA.join(" → ")} → null`));
    await weave.next.click();
  }
  for (let step = 0; step < 5; step += 1) {
    await weave.next.click();
  }
  expect(await drawnRows(weave)).toEqual([
    ["listA", 0, 12, 36, 89, 100],
    ["listB", 0, 22, 43, 91, 112, 120],
  ]);
  await weave.next.click();
  expect(await drawnRows(weave)).toEqual([["listC", 0, 12, 22, 36, 43, 89, 91, 100, 112, 120]]);
  await expect(weave.picture).toHaveAccessibleName(/12 \(from A\), 22 \(from B\)/);
  await weave.next.click();
  expect(await drawnRows(weave)).toEqual([["listA"], ["listB"], ["listC"]]);

  const turnabout = sectionOf(page, "turnabout");
  await turnabout.field("Values").fill("5 6 7");
  await turnabout.run.click();
  expect(await drawnRows(turnabout)).toEqual([["list", 0, 5, 6, 7]]);
  await turnabout.next.click();
  expect(await drawnRows(turnabout)).toEqual([["list", 0, 5, 6, 7], ["list", 0, 7, 6, 5]]);
  await expect(turnabout.picture).toHaveAccessibleName(/list → header → 7 → 6 → 5 → null/);
});

test("Download picture saves the current step's SVG", async ({ page }) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  await weave.next.click();
  const [download] = await Promise.all([page.waitForEvent("download"), weave.download.click()]);
  expect(download.suggestedFilename()).toBe("weave-step-2.svg");
  const saved = await (await download.createReadStream()).toArray();
  const svg = Buffer.concat(saved).toString("utf8");
  expect(svg).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  expect(svg).toContain('aria-label="weave::insertNode(&amp;listA, 36)');
  expect(svg).toContain("<style>");
});

test("the fragment holds the values run, so that a link and a reload show them again", async ({ page }) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  await weave.field("List A").fill("5 3");
  await weave.field("List B").fill("8");
  await weave.run.click();
  await expect(weave.counter).toHaveText("Step 1 of 6");
  expect(new URL(page.url()).hash).toBe("#a=5,3&b=8&values=1,2,3,4");

  await page.reload();
  await expect(weave.counter).toHaveText("Step 1 of 6");
  await expect(weave.field("List A")).toHaveValue("5,3");
  await toLastStep(weave);
  await expect(weave.output).toHaveText("List A: 0 3 5 \nList B: 0 8 \nMerged List C: 0 3 5 8 \n");

  await open(page, "#a=&b=2&values=9,8");
  const turnabout = sectionOf(page, "turnabout");
  await toLastStep(turnabout);
  await expect(turnabout.output).toHaveText("Original list: 9 8 \nReversed list: 8 9 \n");
  await expect(weave.field("List A")).toHaveValue("");
  await expect(weave.counter).toHaveText("Step 1 of 4");
});

test("a fragment that is not good is shown as given and marked, beside the program's own run", async ({ page }) => {
  await open(page, "#values=1,x");
  const turnabout = sectionOf(page, "turnabout");
  await expect(turnabout.field("Values")).toHaveValue("1,x");
  await expect(turnabout.field("Values")).toHaveAttribute("aria-invalid", "true");
  await expect(turnabout.field("Values")).toHaveAccessibleDescription("“x” is not a whole number.");
  await toLastStep(turnabout);
  expect(await turnabout.output.textContent()).toBe(nativeOutput("turnabout"));
});

test("a run that exhausts the module's heap ends with a clear message, and the page works on", async ({ page }) => {
  // The first memory the page makes for the module cannot grow, as an exhausted heap cannot.
  await page.addInitScript(() => {
    const Memory = WebAssembly.Memory;
    let made = 0;
    WebAssembly.Memory = function limited(descriptor) {
      made += 1;
      return new Memory(made === 1 ? { ...descriptor, maximum: descriptor.initial } : descriptor);
    };
  });
  await open(page);
  const weave = sectionOf(page, "weave");
  const many = Array.from({ length: 20 }, (_, i) => String(1000 - i)).join(" ");
  await weave.field("List A").fill(many);
  await weave.field("List B").fill(many);
  await weave.run.click();
  await expect(weave.problem).toHaveText(/^The run ended with exit status 1: the heap was exhausted/);
  await expect(weave.counter).toHaveText("Step 1 of 12");

  await weave.run.click();
  await expect(weave.problem).toHaveText("");
  await expect(weave.counter).toHaveText("Step 1 of 43");
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.run.click();
  await toLastStep(turnabout);
  expect(await turnabout.output.textContent()).toBe(nativeOutput("turnabout"));
});
