// What the browser tests share: where the page and the built programs are, the page opened as a
// learner opens it, and checks that hold in every test: no console error or warning, no dialog,
// and no request for anything but the page itself.
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { test as base, expect } from "@playwright/test";

export { expect };

export const pageUrl = pathToFileURL(resolve(process.env.LISTS_PAGE ?? "docs/lists.html")).href;

// What the built program writes, byte for byte; LISTDEMO_BUILD names the build (default build/ci).
export function nativeOutput(program) {
  const build = resolve(process.env.LISTDEMO_BUILD ?? "build/ci");
  return execFileSync(`${build}/${program}/${program}`, { encoding: "utf8" });
}

export const test = base.extend({
  page: async ({ page }, use) => {
    const problems = [];
    page.on("console", (message) => {
      if (message.type() === "error" || message.type() === "warning") {
        problems.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
    page.on("dialog", (dialog) => {
      problems.push(`dialog: ${dialog.message()}`);
      dialog.dismiss();
    });
    page.on("request", (request) => {
      if (request.url().split("#")[0] !== pageUrl && !request.url().startsWith("blob:")) {
        problems.push(`request: ${request.url()}`);
      }
    });
    await use(page);
    expect(problems).toEqual([]);
  },
});

// Opens the page, with `fragment` after its address, and waits for both sections' first picture.
export async function open(page, fragment = "") {
  await page.goto(pageUrl + fragment);
  await expect(page.getByRole("region", { name: "weave", exact: true }).getByRole("img")).toBeVisible();
  await expect(page.getByRole("region", { name: "turnabout", exact: true }).getByRole("img")).toBeVisible();
}

// One program's section, found by its heading, as a learner finds it.
export function sectionOf(page, program) {
  const region = page.getByRole("region", { name: program, exact: true });
  return {
    region,
    field: (name) => region.getByLabel(name, { exact: true }),
    run: region.getByRole("button", { name: "Run", exact: true }),
    previous: region.getByRole("button", { name: "Previous step" }),
    next: region.getByRole("button", { name: "Next step" }),
    play: region.getByRole("button", { name: /^(Play|Pause)$/ }),
    download: region.getByRole("button", { name: "Download picture" }),
    counter: region.getByText(/^Step \d+ of \d+$/),
    picture: region.getByRole("img"),
    output: region.getByLabel("Output", { exact: true }),
    problem: region.getByRole("alert"),
  };
}

// How many steps the section's run has, from its counter.
export async function stepCount(section) {
  return Number((await section.counter.textContent()).match(/of (\d+)/)[1]);
}

// Steps forward to the run's last step with the Next step button.
export async function toLastStep(section) {
  const count = await stepCount(section);
  for (let step = 1; step < count; step += 1) {
    await section.next.click();
  }
  await expect(section.counter).toHaveText(`Step ${count} of ${count}`);
}

// The rows a picture draws, each as its pointer's name and then its values, in list order.
export async function drawnRows(section) {
  const rows = await section.picture.locator("g.row").all();
  return Promise.all(rows.map(async (row) => {
    const [pointer, ...values] = await row.locator("text.v").allTextContents();
    return [pointer, ...values.map(Number)];
  }));
}
