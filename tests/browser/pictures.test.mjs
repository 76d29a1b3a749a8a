// The pictures stand alone: drawn by librsvg (rsvg-convert), as Debian's image viewers and file
// managers draw them, outside any browser, each committed picture and a downloaded one is ink on
// paper: paper at its corners and most of it, and dark ink for its lines and its words.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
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
