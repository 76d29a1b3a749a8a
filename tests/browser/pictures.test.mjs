// The pictures stand alone: drawn by librsvg (rsvg-convert), as Debian's image viewers and file
// managers draw them, outside any browser, each committed picture and a downloaded one is ink on
// paper: paper at its corners and most of it, and dark ink for its lines and its words. And the
// room the plan of a picture gives each word, by which the module's tests find no word on another,
// is the room the word takes as the browser draws it.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { openModule, ownValues } from "../module/module.mjs";
import { wordsOf } from "../module/picture.mjs";
import { expect, open, sectionOf, test } from "./page.mjs";

// The picture drawn by librsvg at twice its size, as a PNG.
const drawn = (svg) => execFileSync("rsvg-convert", ["--zoom=2"], { input: svg });

// How the PNG's pixels spread, read back by the browser's own decoder.
async function inkOf(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let paper = 0;
    let ink = 0;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      const light = (0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2]) / 255;
      paper += light > 0.95 && data[i + 3] === 255 ? 1 : 0;
      ink += light < 0.4 && data[i + 3] === 255 ? 1 : 0;
      colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    }
    const pixels = data.length / 4;
    return { corner: [...data.slice(0, 4)], paper: paper / pixels, ink: ink / pixels, colours: colours.size };
  }, png.toString("base64"));
}

function expectInkOnPaper(ink, name) {
  expect(ink.corner, `${name}: paper at the corner`).toEqual([255, 255, 255, 255]);
  expect(ink.paper, `${name}: mostly paper`).toBeGreaterThan(0.5);
  expect(ink.ink, `${name}: lines and words in ink`).toBeGreaterThan(0.01);
  expect(ink.ink, `${name}: not one dark block`).toBeLessThan(0.3);
  expect(ink.colours, `${name}: more than ink and paper`).toBeGreaterThan(10);
}

const committed = readdirSync("docs/pictures").filter((file) => file.endsWith(".svg"));

test("every committed picture draws as ink on paper outside a browser", async ({ page }) => {
  expect(committed.length).toBeGreaterThanOrEqual(5);
  for (const file of committed) {
    expectInkOnPaper(await inkOf(page, drawn(readFileSync(`docs/pictures/${file}`))), file);
  }
});

test("a downloaded picture draws as ink on paper outside a browser", async ({ page }) => {
  await open(page, "#weave-at=11.60");
  const weave = sectionOf(page, "weave");
  const [download] = await Promise.all([page.waitForEvent("download"), weave.download.click()]);
  const svg = readFileSync(await download.path());
  // Read back in a page of its own: the page's policy lets in no image.
  const reader = await page.context().newPage();
  expectInkOnPaper(await inkOf(reader, drawn(svg)), download.suggestedFilename());
});

// Moments whose words are of every size and kind the pictures have: [program, step, write], from 0.
const wordy = [
  ["weave", 3, 0], // the ? of a node just made, the head pointer's name beside its list
  ["weave", 13, 59], // the merge: marks, a and b, the names of a call, its footer
  ["weave", 14, 20], // nodes freed
  ["turnabout", 2, 7], // the reversal: previous, current and following
];

test("each word of a picture, as chromium draws it in the picture's own font, is no wider than its plan measured it", async ({
  page,
}) => {
  const module = await openModule();
  const [listA, listB, values] = ownValues(module);
  for (const [program, step, write] of wordy) {
    module.run(program, program === "weave" ? [listA, listB] : [values]);
    const words = wordsOf(module.plan(step, write));
    await open(page, `#${program}-at=${step + 1}.${write + 1}`);
    const drawn = await sectionOf(page, program).picture.evaluate((svg) =>
      [...svg.querySelectorAll("text")].map((text) => {
        const { x, width } = text.getBBox();
        return {
          text: text.textContent,
          at: [Number(text.getAttribute("x")), Number(text.getAttribute("y"))],
          x,
          width,
        };
      }),
    );
    expect(drawn.length, `${program} ${step + 1}.${write + 1}: every word drawn`).toBe(words.length);
    for (const word of drawn) {
      const planned = words.find(
        (w) => w.text === word.text && Math.abs(w.x - word.at[0]) < 0.06 && Math.abs(w.y - word.at[1]) < 0.06,
      );
      expect(planned, `«${word.text}» is in the plan`).toBeTruthy();
      // Half a pixel either way: a glyph of DejaVu Sans Mono at 10 px is 6.02 px wide, where the plan
      // takes 6.
      expect(word.x, `«${word.text}» begins where its plan does`).toBeGreaterThanOrEqual(planned.area.left - 0.5);
      expect(word.x + word.width, `«${word.text}» ends within its plan`).toBeLessThanOrEqual(planned.area.right + 0.5);
    }
  }
});
