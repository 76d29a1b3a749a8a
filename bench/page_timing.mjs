// How heavy and how quick the page is, in headless chromium: the page's size and the module's in
// it; the time from opening the file to the first picture (the median of RUNS fresh opens); at the
// cap (20 values in each of weave's lists), the time from Run to the run's first picture, and from
// Next write to the new picture over every write of the run; and the memory a run at the cap keeps:
// the modules' memory and the script's heap. Prints the figures; fails on nothing but an error.
//
//   node bench/page_timing.mjs [PAGE] [RUNS]      (defaults: docs/lists.html 9)

import { execFileSync } from "node:child_process";
import { readFileSync, statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { gunzipSync } from "node:zlib";
import { chromium } from "@playwright/test";

const pagePath = resolve(process.argv[2] ?? "docs/lists.html");
const runs = Number(process.argv[3] ?? 9);
const url = pathToFileURL(pagePath).href;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const kib = (bytes) => `${Math.round(bytes / 1024).toLocaleString("en")} KiB`;

const moduleInBase64 = readFileSync(pagePath, "utf8").match(/const moduleInGzipBase64 = "([^"]+)"/)[1];
const browser = await chromium.launch({
  executablePath:
    process.env.CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: [
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-gpu",
    "--disable-quic",
    "--js-flags=--expose-gc",
  ],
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

// A page whose modules' memories can be weighed.
const page = await browser.newPage();
await page.addInitScript(() => {
  const Memory = WebAssembly.Memory;
  window.memories = [];
  WebAssembly.Memory = function kept(descriptor) {
    const memory = new Memory(descriptor);
    window.memories.push(memory);
    return memory;
  };
});
await page.goto(url);
const weave = page.getByRole("region", { name: "weave", exact: true });
await weave.getByRole("img").waitFor();
const cap = Array.from({ length: 20 }, (_, i) => String(i + 1)).join(" ");
await weave.getByLabel("List A", { exact: true }).fill(cap);
await weave.getByLabel("List B", { exact: true }).fill(cap);

// From a click to the new picture in the page, and the page's work on it done: the picture box
// scrolled to what the write changed, the source to its line. A mutation's observer is called
// once the script that made it has run to its end, and the page does that work in the same run.
const timeClick = (name) =>
  page.evaluate(async (button) => {
    const section = document.querySelector('section[data-program="weave"]');
    const box = section.querySelector(".picture");
    const target = [...section.querySelectorAll("button")].find((b) => b.textContent === button);
    const shown = new Promise((done) => {
      new MutationObserver((_, observer) => {
        observer.disconnect();
        done(performance.now());
      }).observe(box, { childList: true });
    });
    const start = performance.now();
    target.click();
    return (await shown) - start;
  }, name);

const runToPicture = [];
for (let run = 0; run < runs; run += 1) {
  runToPicture.push(await timeClick("Run"));
}
await weave.getByText("Step 1 of 46", { exact: true }).waitFor();
const nextWrite = [];
while (
  (await weave.getByRole("button", { name: "Next write", exact: true }).getAttribute("aria-disabled")) !== "true"
) {
  nextWrite.push(await timeClick("Next write"));
}
const session = await page.context().newCDPSession(page);
await page.evaluate(() => globalThis.gc?.());
const { usedSize } = await session.send("Runtime.getHeapUsage");
const modules = await page.evaluate(() => window.memories.map((memory) => memory.buffer.byteLength));
await browser.close();

const moduleBytes = Buffer.from(moduleInBase64, "base64");
console.log(`page                          ${statSync(pagePath).size} bytes`);
console.log(
  `module in it                  ${gunzipSync(moduleBytes).length} bytes, gzipped ${moduleBytes.length}` +
    ` (${moduleInBase64.length} in base64)`,
);
console.log(
  `open to first picture         ${ms(median(firstPicture))} median of ${runs}` +
    ` (${ms(Math.min(...firstPicture))} to ${ms(Math.max(...firstPicture))})`,
);
console.log(
  `Run at the cap, to its picture ${ms(median(runToPicture))} median of ${runs}` +
    ` (${ms(Math.min(...runToPicture))} to ${ms(Math.max(...runToPicture))})`,
);
console.log(
  `Next write, picture scrolled ${ms(median(nextWrite))} median of ${nextWrite.length} writes at the cap` +
    ` (at most ${ms(Math.max(...nextWrite))})`,
);
console.log(`memory kept after the run     modules ${modules.map(kib).join(" + ")}, script heap ${kib(usedSize)}`);
