// What the Playwright tests share: where the page is, the page opened as a learner opens it, the
// checks that hold in every test (no console error or warning, no dialog, no request for anything
// but the page itself), and the driver of the cases every browser runs (cases.mjs).
import { test as base, expect } from "@playwright/test";
import { holdPageTimers, pageTitle, pageToTest } from "./cases.mjs";

export { expect };

export const pageUrl = pageToTest();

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
  const button = (name) => region.getByRole("button", { name, exact: true });
  const source = region.getByRole("figure", { name: "Source", exact: true });
  return {
    region,
    button,
    field: (name) => region.getByLabel(name, { exact: true }),
    run: button("Run"),
    previousStep: button("Previous step"),
    nextStep: button("Next step"),
    stepStart: button("Start of step"),
    nextStepStart: button("Start of next step"),
    previousWrite: button("Previous write"),
    nextWrite: button("Next write"),
    play: region.getByRole("button", { name: /^(Play|Pause)$/ }),
    speed: region.getByLabel("Speed", { exact: true }),
    download: button("Download picture"),
    stepCounter: region.getByText(/^Step \d+ of \d+$/),
    writeCounter: region.getByText(/^Write \d+ of \d+$/),
    pictureBox: region.getByRole("group", { name: "Picture of the moment", exact: true }),
    picture: region.getByRole("img"),
    key: region.getByRole("group", { name: "Key", exact: true }),
    output: region.getByLabel("Output", { exact: true }),
    problem: region.getByRole("alert"),
    announcement: region.locator("[aria-live=polite]"),
    after: region.locator("p.after"),
    source,
    currentLine: source.getByRole("listitem").and(source.locator("[aria-current=true]")),
  };
}

// What describes an element, as its aria-describedby names it first: the picture box's, the
// sentence of the write.
export const describedBy = (element) =>
  document.getElementById(element.getAttribute("aria-describedby").split(" ")[0]).textContent;

// The driver of the shared cases, for Playwright.
export function learnerOf(page) {
  const section = (program) => sectionOf(page, program);
  const reads = {
    step: (s) => s.stepCounter.textContent(),
    write: (s) => s.writeCounter.textContent(),
    output: (s) => s.output.textContent(),
    problem: (s) => s.problem.textContent(),
    shown: async (s) =>
      (await s.region.getByText(/^Shown below: /).count()) === 0
        ? ""
        : s.region.getByText(/^Shown below: /).textContent(),
    picture: (s) => s.picture.getAttribute("aria-label"),
    said: (s) => s.pictureBox.evaluate(describedBy),
    announcement: (s) => s.announcement.textContent(),
    verdict: (s) => s.region.locator("p.verdict").textContent(),
    tally: (s) => s.region.locator(".tally").textContent(),
    text: (s) => s.region.locator("pre.text").textContent(),
    stack: (s) => s.source.getByRole("paragraph").textContent(),
    where: (s) => s.source.locator("figcaption .where").textContent(),
    line: (s) => s.currentLine.textContent(),
    lineNumber: async (s) => String(await s.currentLine.evaluate((item) => item.value)),
  };
  return {
    open: (fragment) => open(page, fragment),
    reload: () => page.reload(),
    url: async () => page.url(),
    limitFirstMemory: () =>
      page.addInitScript(() => {
        const Memory = WebAssembly.Memory;
        let made = 0;
        WebAssembly.Memory = function limited(descriptor) {
          made += 1;
          return new Memory(made === 1 ? { ...descriptor, maximum: descriptor.initial } : descriptor);
        };
      }),
    holdTimers: () => page.addInitScript(holdPageTimers),
    runTimers: (ms) => page.evaluate((time) => window.heldTimers.runFor(time), ms),
    fill: (program, label, text) => section(program).field(label).fill(text),
    pressIn: (program, label, key) => section(program).field(label).press(key),
    click: (program, name) => section(program).button(name).click(),
    focusButton: (program, name) => section(program).button(name).focus(),
    focusPicture: (program) => section(program).pictureBox.focus(),
    focusSource: (program) => section(program).source.getByRole("list").focus(),
    // A click on the node of the picture whose value reads `text`, or on the target it draws for an
    // answer that is no node ("null", "a new node").
    clickPicture: (program, text) =>
      section(program)
        .picture.locator("[data-node], [data-choice]")
        .filter({ hasText: new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`) })
        .click(),
    // A click in the picture's box on its paper, at its top left corner, on the source's marked
    // line, or on the write's sentence.
    clickIn: async (program, where) => {
      const { pictureBox, currentLine } = section(program);
      if (where === "picture") {
        await pictureBox.click({ position: { x: 3, y: 3 } });
      } else if (where === "source") {
        await currentLine.click();
      } else {
        const id = (await pictureBox.getAttribute("aria-describedby")).split(" ")[0];
        await page.locator(`[id="${id}"]`).click();
      }
    },
    // A click on the page's title, outside both sections, which takes no focus.
    clickTitle: () => page.getByRole("heading", { name: pageTitle, exact: true }).click(),
    press: (key) => page.keyboard.press(key),
    // A screen of `width` by `height` CSS pixels, `scale` device pixels to each (2: a page zoomed to
    // 200 % on a screen twice as large), taken by touch where `touch` says so.
    setViewport: async ({ width, height, scale = 1, touch = false }) => {
      await page.setViewportSize({ width, height });
      if (scale !== 1 || touch) {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Emulation.setDeviceMetricsOverride", {
          width,
          height,
          deviceScaleFactor: scale,
          mobile: false,
        });
        await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: touch });
      }
    },
    check: (program, label, checked) => section(program).region.getByLabel(label, { exact: true }).setChecked(checked),
    select: (program, label, option) =>
      section(program).region.getByLabel(label, { exact: true }).selectOption({ label: option }),
    goTo: (fragment) =>
      page.evaluate((hash) => {
        location.hash = hash;
      }, fragment),
    evaluateIn: (program, fn, arg) => section(program).region.evaluate(fn, arg),
    read: (program, what) => reads[what](section(program)),
    field: async (program, label) => {
      const field = section(program).field(label);
      const describedBy = await field.getAttribute("aria-describedby");
      return {
        value: await field.inputValue(),
        error: await page.locator(`#${describedBy}`).textContent(),
        invalid: await field.getAttribute("aria-invalid"),
      };
    },
    disabled: (program, name) => section(program).button(name).getAttribute("aria-disabled"),
    focused: () =>
      page.evaluate(() => document.activeElement.labels?.[0]?.textContent ?? document.activeElement.textContent),
  };
}
