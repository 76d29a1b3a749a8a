// The player of a section: Play and its Speed, what the live region says and when, the picture
// saved, and the page when the module cannot run or a run goes on past what the page records.
import { readFileSync } from "node:fs";
import { lineOf } from "../source_lines.mjs";
import { expect, open, sectionOf, test } from "./page.mjs";

test("Play goes write by write at the Speed chosen, reads Pause meanwhile, and stops at the end", async ({ page }) => {
  await open(page);
  const turnabout = sectionOf(page, "turnabout");
  // Every count the counter shows, kept as it shows it: at this speed each lasts 50 ms.
  await turnabout.writeCounter.evaluate((counter) => {
    window.counted = [];
    new MutationObserver(() => window.counted.push(counter.textContent)).observe(counter, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });
  await turnabout.speed.selectOption({ label: "20 writes a second" });
  await turnabout.play.click();
  await expect(turnabout.play).toHaveText("Pause");
  await expect(turnabout.play).toHaveText("Play");
  await expect(turnabout.stepCounter).toHaveText("Step 4 of 4");
  const every = (of, from = 1) => Array.from({ length: of - from + 1 }, (_, i) => `Write ${from + i} of ${of}`);
  expect(await page.evaluate(() => window.counted)).toEqual([...every(29, 2), ...every(5), ...every(24), ...every(15)]);
  await expect(turnabout.announcement).toHaveText(/^Step 4 of 4 begins\. Write 1 of 15: Line \d+ of .+\.$/);
});

test("under Play, the picture is never shown faded", async ({ page }) => {
  await open(page);
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.speed.selectOption({ label: "20 writes a second" });
  await turnabout.play.click();
  const seen = await turnabout.pictureBox.evaluate(async (box) => {
    const samples = [];
    for (let i = 0; i < 40; i += 1) {
      await new Promise((done) => requestAnimationFrame(done));
      const svg = box.querySelector("svg");
      samples.push(`${getComputedStyle(svg).opacity} ${svg.getAnimations().length} ${getComputedStyle(box).opacity}`);
    }
    return [...new Set(samples)];
  });
  await turnabout.play.click();
  expect(seen).toEqual(["1 0 1"]);
});

test("Play at the end starts again from the first write; from the middle it goes on from there", async ({ page }) => {
  await open(page, "#turnabout-at=4.15");
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.speed.selectOption({ label: "1 write a second" });
  await turnabout.play.click();
  await expect(turnabout.stepCounter).toHaveText("Step 1 of 4");
  await expect(turnabout.writeCounter).toHaveText("Write 2 of 29");
  await turnabout.play.click();
  await expect(turnabout.play).toHaveText("Play");

  await open(page, "#turnabout-at=3.10");
  await turnabout.play.click();
  await expect(turnabout.writeCounter).toHaveText("Write 11 of 24");
  await turnabout.play.click();
  await page.waitForTimeout(1500);
  await expect(turnabout.writeCounter).toHaveText("Write 11 of 24");
});

test("Run while Play goes stops it, and shows the new run from its first write", async ({ page }) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  await weave.speed.selectOption({ label: "1 write a second" });
  await weave.play.click();
  await expect(weave.writeCounter).toHaveText("Write 2 of 3");
  await weave.field("List A").fill("9");
  await weave.run.click();
  await expect(weave.play).toHaveText("Play");
  await expect(weave.stepCounter).toHaveText("Step 1 of 12");
  await page.waitForTimeout(600);
  await expect(weave.writeCounter).toHaveText("Write 1 of 3");
});

test("the live region says nothing on opening, briefly what ran after Run, and the moment after a step", async ({
  page,
}) => {
  await open(page);
  const turnabout = sectionOf(page, "turnabout");
  await expect(turnabout.announcement).toHaveText("");
  await expect(sectionOf(page, "weave").announcement).toHaveText("");

  await turnabout.field("Values").fill("3 4");
  await turnabout.run.click();
  await expect(turnabout.announcement).toHaveText("turnabout ran: 4 steps. Step 1 of 4, Write 1 of 17.");

  // The line of writeValues's walk, node by node.
  const walked = lineOf(
    "output/write_values.cpp",
    "for (const Node* node = first; node != nullptr; node = node->next) {",
  );
  await turnabout.nextStep.click();
  await expect(turnabout.announcement).toHaveText(
    `Step 2 of 4, Write 3 of 3: Line ${walked} of output/write_values.cpp, in writeValues: node now points at null.`,
  );
  await turnabout.previousWrite.click();
  await expect(turnabout.announcement).toHaveText(
    `Write 2 of 3: Line ${walked} of output/write_values.cpp, in writeValues: node now points at 4.`,
  );

  // Play and Pause say nothing of their own: the button's name tells.
  const said = await turnabout.announcement.textContent();
  await turnabout.speed.selectOption({ label: "1 write a second" });
  await turnabout.play.click();
  await expect(turnabout.play).toHaveText("Pause");
  await turnabout.play.click();
  await expect(turnabout.play).toHaveText("Play");
  await expect(turnabout.announcement).toHaveText(said);
  expect(said).not.toContain("<");
});

test("Download picture saves the moment shown, named for the program, its values, the step and the write", async ({
  page,
}) => {
  await open(page, "#weave-at=5.8");
  const weave = sectionOf(page, "weave");
  await weave.previousWrite.click();
  await expect(weave.writeCounter).toHaveText("Write 7 of 8");
  const [download] = await Promise.all([page.waitForEvent("download"), weave.download.click()]);
  expect(download.suggestedFilename()).toBe("weave-12_36_89_100-22_43_91_112_120-step-5-write-7.svg");
  const svg = readFileSync(await download.path(), "utf8");
  expect(svg).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  expect(svg).toContain(
    `aria-label="Line ${lineOf("weave/sorted_list.cpp", "node->next = current->next;")} of weave/sorted_list.cpp, in insertNode: the link of 36 now points at null.`,
  );

  await weave.field("List A").fill("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  await weave.run.click();
  const [long] = await Promise.all([page.waitForEvent("download"), weave.download.click()]);
  expect(long.suggestedFilename()).toMatch(
    /^weave-1_2_3_4_5_6_7_8_9_10_11_12_13_14_15_16_17_18_19_-[0-9a-f]{8}-step-1-write-1\.svg$/,
  );
});

test("when the module cannot be compiled, each section says so", async ({ page }) => {
  await page.addInitScript(() => {
    WebAssembly.compile = () => Promise.reject(new TypeError("no WebAssembly here"));
  });
  await page.goto(`${(await import("./page.mjs")).pageUrl}`);
  for (const program of ["weave", "turnabout"]) {
    await expect(sectionOf(page, program).problem).toHaveText(
      "The page cannot run the list code: no WebAssembly here.",
    );
  }
});

test("a run that goes on past what the page records is stopped there, shown up to there with a clear message, and the page works on", async ({
  page,
}) => {
  // The module records at most 1,000 reads, writes and calls here: the programs' own runs fit.
  await page.addInitScript(() => {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async (...args) => {
      const made = await instantiate.apply(WebAssembly, args);
      const instance = made.instance ?? made;
      if (!("useSites" in instance.exports)) {
        return made;
      }
      return {
        exports: {
          ...instance.exports,
          useSites: () => instance.exports.useSites(1000),
        },
      };
    };
  });
  await open(page);
  const weave = sectionOf(page, "weave");
  await weave.field("List A").fill("1 2 3 4 5 6 7 8 9 10");
  await weave.run.click();
  await expect(weave.problem).toHaveText(
    /^The page stopped the run at step (\d+), write (\d+): the list code made more reads, writes and calls than the page records, 1,000\. Its last write tells more\.$/,
  );
  const [, step, write] = /step (\d+), write (\d+)/.exec(await weave.problem.textContent());
  await expect(weave.region.getByText(/^Shown below: /)).toBeHidden();
  await expect(weave.stepCounter).toHaveText(`Step 1 of ${step}`);
  await open(page, `#a=1,2,3,4,5,6,7,8,9,10&weave-at=${step}.${write}`);
  await expect(weave.writeCounter).toHaveText(`Write ${write} of ${write}`);
  await expect(weave.after).toHaveText(
    /^The run stopped: the list code made 1,000 reads, writes and calls, the most the page records, and went on/,
  );
  await expect(weave.problem).toContainText("The page stopped the run");
  await weave.previousWrite.click();
  await expect(weave.problem).toContainText("The page stopped the run", { message: "it stays as the run does" });
  await weave.field("List A").fill("1");
  await weave.run.click();
  await expect(weave.stepCounter).toHaveText("Step 1 of 12");
  await expect(weave.problem).toHaveText("");
});
