// The page on a wide screen and a narrow one, in Debian's Firefox ESR: it needs no sideways
// scrolling, a picture of up to six nodes fits its box (beside Firefox's own scroll bar, 12 pixels
// of a narrow screen), and each section's first and last step is saved as a screenshot, to be
// looked at beside Chromium's, in build/page-screenshots/firefox-<program>-<first|last>-<wide|narrow>.png.
// Run from the repository's root: node --test tests/firefox/
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { toLastStep } from "../browser/cases.mjs";
import { launchFirefox, learnerOf, open, sectionOf } from "./driver.mjs";

const folder = fileURLToPath(new URL("../../build/page-screenshots/", import.meta.url));

const screens = [
  { name: "wide", width: 1280, height: 900 },
  { name: "narrow", width: 360, height: 740 },
];

// The width and height a PNG file gives in its header.
function pngSize(path) {
  const bytes = readFileSync(path);
  assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG", `${path} is a PNG file`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

let firefox;
before(async () => {
  firefox = await launchFirefox();
});
after(async () => {
  await firefox?.close();
});

for (const screen of screens) {
  const name = `on a ${screen.name} screen the page needs no sideways scrolling; screenshots of each first and last step`;
  test(name, { timeout: 60_000 }, async () => {
    mkdirSync(folder, { recursive: true });
    await firefox.inPage(
      async (page) => {
        await open(page);
        for (const program of ["weave", "turnabout"]) {
          const section = sectionOf(page, program);
          const counter = await section.stepCounter();
          assert.match(await counter.evaluate((element) => element.textContent), /^Step 1 of \d+$/);
          for (const moment of ["first", "last"]) {
            if (moment === "last") {
              await toLastStep(learnerOf(page), program);
            }
            const path = `${folder}firefox-${program}-${moment}-${screen.name}.png`;
            await (await section.region()).screenshot({ path });
            const { width, height } = pngSize(path);
            assert.ok(
              width > 0 && width <= screen.width,
              `${path} is ${width} pixels wide, on a screen ${screen.width} wide`,
            );
            assert.ok(height > 0, `${path} is ${height} pixels high`);
            // A picture of lists of up to six nodes fits its box; weave's last step holds list C's ten.
            if (program === "turnabout" || moment === "first") {
              const [inside, box] = await (
                await section.pictureBox()
              ).evaluate((element) => [element.scrollWidth, element.clientWidth]);
              assert.ok(
                inside <= box,
                `${program}, ${moment} step: a picture ${inside} pixels wide in a box of ${box}`,
              );
            }
          }
        }
        const [scrollWidth, innerWidth] = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
        assert.ok(scrollWidth <= innerWidth, `the page is ${scrollWidth} pixels wide, in a window ${innerWidth} wide`);
      },
      { width: screen.width, height: screen.height },
    );
  });
}
