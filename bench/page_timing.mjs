// How heavy and how quick the page is, in headless chromium: the page's size and the module's in
// it; the time from opening the file to the first picture, the median of RUNS fresh opens; and at
// the cap (20 values in each of weave's lists), the median time from Next step to the new picture,
// both with the picture in the page and to the next frame drawn. Prints the figures; fails on
// nothing but an error.
//
//   node bench/page_timing.mjs [PAGE] [RUNS]      (defaults: docs/lists.html 9)

import { execFileSync } from "node:child_process";
import { statSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "@playwright/test";

const pagePath = resolve(process.argv[2] ?? "docs/lists.html");
const runs = Number(process.argv[3] ?? 9);
const url = pathToFileURL(pagePath).href;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

const moduleInBase64 = readFileSync(pagePath, "utf8").match(/const moduleInBase64 = "([^"]+)"/)[1];
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ??
    execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--no-first-run", "--disable-gpu", "--disable-quic"],
});

// From the start of the navigation to the moment the first picture is in the document.
const firstPicture = [];
for (let run = 0; run < runs; run += 1) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(() => {
    new MutationObserver((_, observer) => {
      if (document.querySelector("svg[role=img]") !== null) {
        window.firstPictureAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.firstPictureAt !== undefined);
  firstPicture.push(await page.evaluate(() => window.firstPictureAt));
  await context.close();
}

// Every step of weave's run at the cap, from the click on Next step.
const page = await browser.newPage();
await page.goto(url);
const weave = page.getByRole("region", { name: "weave", exact: true });
const cap = Array.from({ length: 20 }, (_, i) => String((i * 7919) % 2001 - 1000)).join(" ");
await weave.getByLabel("List A", { exact: true }).fill(cap);
await weave.getByLabel("List B", { exact: true }).fill(cap);
await weave.getByRole("button", { name: "Run", exact: true }).click();
await weave.getByText("Step 1 of 43", { exact: true }).waitFor();
const [inPage, toFrame] = await page.evaluate(async () => {
  const section = document.querySelector('section[data-program="weave"]');
  const next = section.querySelector(".next");
  const rendered = [];
  const framed = [];
  while (next.getAttribute("aria-disabled") !== "true") {
    const before = section.querySelector("svg");
    const start = performance.now();
    next.click();
    const shown = performance.now();
    if (section.querySelector("svg") === before) {
      throw new Error("Next step drew no new picture");
    }
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    rendered.push(shown - start);
    framed.push(performance.now() - start);
  }
  return [rendered, framed];
});
await browser.close();

console.log(`page                          ${statSync(pagePath).size} bytes`);
console.log(`module in it                  ${Buffer.from(moduleInBase64, "base64").length} bytes` +
            ` (${moduleInBase64.length} in base64)`);
console.log(`open to first picture         ${ms(median(firstPicture))} median of ${runs}` +
            ` (${ms(Math.min(...firstPicture))} to ${ms(Math.max(...firstPicture))})`);
console.log(`Next step, picture in page    ${ms(median(inPage))} median of ${inPage.length} steps at the cap` +
            ` (at most ${ms(Math.max(...inPage))})`);
console.log(`Next step, to the next frame  ${ms(median(toFrame))} median (at most ${ms(Math.max(...toFrame))})`);
