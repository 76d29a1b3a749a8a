// How heavy and how quick the page is, in headless chromium: the page's size and the module's in
// it; the time from opening the file to the first picture (the median of RUNS fresh opens); at the
// cap (20 values in each of weave's lists), the time from Run to the run's first picture, and from
// Next write to the new picture over every write of the run, with Predict off and with it asking
// about every write (Next write to the question's picture, and Show the write to the write's); the
// memory a run at the cap keeps: the modules' memory and the script's heap; and Next write at the
// cap on each classic mistake of both programs (20 values a list), over every write of its run to
// its end (a run that loops stops at the record bound, some twenty thousand writes on), clicked in
// the page itself, with the module's memory at the end; and the same on each learner's order that
// compiles, where ORDERS names the page's build's list of them (its observe/orders.def), in the
// first program that calls its function.
// Prints the figures; fails on nothing but an error.
//
//   node bench/page_timing.mjs [PAGE] [RUNS] [ORDERS]      (defaults: docs/lists.html 9, no orders)

import { execFileSync } from "node:child_process";
import { readFileSync, statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { gunzipSync } from "node:zlib";
import { chromium } from "@playwright/test";

const pagePath = resolve(process.argv[2] ?? "docs/lists.html");
const runs = Number(process.argv[3] ?? 9);
const ordersPath = process.argv[4];
// Each order: its first program and its id, from LISTDEMO_ORDER("weave turnabout", "freeNodes:2.1", ...).
const orders =
  ordersPath === undefined
    ? []
    : [...readFileSync(ordersPath, "utf8").matchAll(/^LISTDEMO_ORDER\("(\w+)[^"]*", "([^"]+)"/gm)].map(
        ([, program, id]) => [program, id],
      );
const url = pathToFileURL(pagePath).href;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const kib = (bytes) => `${Math.round(bytes / 1024).toLocaleString("en")} KiB`;

// The gzipped texts the page carries in base64 (each begins "H4sI", gzip's first bytes): the module,
// the largest, and the texts it reads beside it.
const [moduleInBase64] = [...readFileSync(pagePath, "utf8").matchAll(/"(H4sI[A-Za-z0-9+/=]+)"/g)]
  .map((found) => found[1])
  .sort((a, b) => b.length - a.length);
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
const timeClick = (button, program = "weave") =>
  page.evaluate(
    async ([name, shownIn]) => {
      const section = document.querySelector(`section[data-program="${shownIn}"]`);
      const box = section.querySelector(".picture");
      const target = [...section.querySelectorAll("button")].find((b) => b.textContent === name);
      const shown = new Promise((done) => {
        new MutationObserver((_, observer) => {
          observer.disconnect();
          done(performance.now());
        }).observe(box, { childList: true });
      });
      const start = performance.now();
      target.click();
      return (await shown) - start;
    },
    [button, program],
  );

// Next write, and with Predict on Show the write where a question waits, from the moment shown to
// the run's end or `most` writes on: the times of each.
async function walk(program, most = Infinity) {
  const section = page.getByRole("region", { name: program, exact: true });
  const next = section.getByRole("button", { name: "Next write", exact: true });
  const asking = section.getByRole("button", { name: "Show the write", exact: true });
  const times = { next: [], reveal: [] };
  while (times.next.length < most) {
    if (await asking.isVisible()) {
      times.reveal.push(await timeClick("Show the write", program));
    } else if ((await next.getAttribute("aria-disabled")) !== "true") {
      times.next.push(await timeClick("Next write", program));
    } else {
      break;
    }
  }
  return times;
}

const runToPicture = [];
for (let run = 0; run < runs; run += 1) {
  runToPicture.push(await timeClick("Run"));
}
await weave.getByText("Step 1 of 46", { exact: true }).waitFor();
const nextWrite = (await walk("weave")).next;
const session = await page.context().newCDPSession(page);
await page.evaluate(() => globalThis.gc?.());
const { usedSize } = await session.send("Runtime.getHeapUsage");
const modules = await page.evaluate(() => window.memories.map((memory) => memory.buffer.byteLength));

// Predict on, asking about every write, at the cap.
const capValues = Array.from({ length: 20 }, (_, i) => i + 1).join(",");
await page.goto(`${url}#a=${capValues}&b=${capValues}&weave-predict=writes`);
await weave.getByText("Step 1 of 46", { exact: true }).waitFor();
const predicting = await walk("weave");

// Next write clicked in the page itself, from the moment shown to the run's end, each click timed to
// its new picture: a run that loops to the record bound has some twenty thousand writes, too many
// for a round trip to the browser each. Gives the times, and the module's memory at the end.
const walkInPage = (program) =>
  page.evaluate(async (shownIn) => {
    const section = document.querySelector(`section[data-program="${shownIn}"]`);
    const box = section.querySelector(".picture");
    const next = [...section.querySelectorAll("button")].find((b) => b.textContent === "Next write");
    const times = [];
    while (next.getAttribute("aria-disabled") !== "true") {
      const shown = new Promise((done) => {
        new MutationObserver((_, observer) => {
          observer.disconnect();
          done(performance.now());
        }).observe(box, { childList: true });
      });
      const start = performance.now();
      next.click();
      times.push((await shown) - start);
    }
    return { times, memory: Math.max(...window.memories.map((memory) => memory.buffer.byteLength)) };
  }, program);

// A run of the code a fragment names (`weave-code=…`, `turnabout-order=…`) on 20 values a list,
// walked to its end.
const walkCode = async (program, fragment) => {
  const fields = program === "weave" ? `a=${capValues}&b=${capValues}` : `values=${capValues}`;
  await page.goto(`${url}#${fields}&${fragment}`);
  await page
    .getByRole("region", { name: program, exact: true })
    .getByText(/^Step 1 of \d+$/)
    .waitFor();
  return walkInPage(program);
};

// Each mistake, and each order asked for.
const mistakes = [];
for (const program of ["weave", "turnabout"]) {
  const codes = await page
    .getByRole("region", { name: program, exact: true })
    .getByLabel("Code", { exact: true })
    .evaluate((select) => [...select.options].map((option) => option.value).filter((id) => id !== "as-written"));
  for (const code of codes) {
    mistakes.push([`${program} ${code}`, await walkCode(program, `${program}-code=${code}`)]);
  }
}
for (const [index, [program, id]] of orders.entries()) {
  console.error(`order ${index + 1} of ${orders.length}: ${program} ${id}`);
  mistakes.push([`${program} ${id}`, await walkCode(program, `${program}-order=${id}`)]);
}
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
console.log(
  `Predict on, every write: Next write to the question ${ms(median(predicting.next))} median of ${predicting.next.length}` +
    ` (at most ${ms(Math.max(...predicting.next))}); Show the write ${ms(median(predicting.reveal))}` +
    ` median of ${predicting.reveal.length} (at most ${ms(Math.max(...predicting.reveal))})`,
);
for (const [name, { times, memory }] of mistakes) {
  console.log(
    `Next write, ${name}: ${ms(median(times))} median of ${times.length} writes to its end` +
      ` (at most ${ms(Math.max(...times))}), module ${kib(memory)}`,
  );
}
