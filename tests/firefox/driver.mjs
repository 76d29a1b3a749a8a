// The page in Debian's Firefox ESR, driven through puppeteer-core by WebDriver BiDi: the browser
// launched headless on a fresh profile of its own that makes no connection of its own, each test's
// page in a browsing context of its own with the checks that hold in every test (no console error
// or warning, no uncaught error, no dialog, no request for anything but the page itself), and the
// driver of the cases every browser runs (tests/browser/cases.mjs), which finds things by their
// accessible names as tests/browser/page.mjs does for Playwright.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

export const pageUrl = pathToFileURL(resolve(process.env.LISTS_PAGE ?? "docs/lists.html")).href;

const scratch = fileURLToPath(new URL("../../build/firefox-scratch/", import.meta.url));

const firefox = () =>
  process.env.FIREFOX ?? execFileSync("sh", ["-c", "command -v firefox-esr"], { encoding: "utf8" }).trim();

// No connection of the browser's own (a machine without a network refuses them anyway), on top of
// those puppeteer-core already turns off; and file:// pages kept apart as a learner's Firefox keeps
// them (puppeteer-core lets local files read each other).
const quiet = {
  "security.fileuri.strict_origin_policy": true,
  "app.normandy.enabled": false,
  "app.shield.optoutstudies.enabled": false,
  "app.update.auto": false,
  "browser.aboutwelcome.enabled": false,
  "browser.discovery.enabled": false,
  "browser.newtabpage.activity-stream.feeds.section.topstories": false,
  "browser.newtabpage.activity-stream.feeds.telemetry": false,
  "browser.newtabpage.activity-stream.telemetry": false,
  "browser.ping-centre.telemetry": false,
  "browser.region.network.url": "",
  "browser.region.update.enabled": false,
  "browser.safebrowsing.provider.google4.updateURL": "",
  "browser.safebrowsing.provider.mozilla.updateURL": "",
  "browser.topsites.contile.enabled": false,
  "captivedetect.canonicalURL": "",
  "datareporting.usage.uploadEnabled": false,
  "dom.push.connection.enabled": false,
  "dom.push.serverURL": "",
  "extensions.blocklist.enabled": false,
  "extensions.systemAddon.update.enabled": false,
  "extensions.systemAddon.update.url": "",
  "geo.provider.network.url": "",
  "media.gmp-gmpopenh264.enabled": false,
  "media.gmp-manager.url": "",
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
  "network.dns.disablePrefetch": true,
  "network.predictor.enabled": false,
  "network.prefetch-next": false,
  "network.trr.mode": 5,
  "toolkit.telemetry.archive.enabled": false,
  "toolkit.telemetry.enabled": false,
  "toolkit.telemetry.server": "",
  "toolkit.telemetry.unified": false,
};

// Launches Firefox once; `inPage(use)` gives `use` a fresh page, in a browsing context of its own,
// and fails when anything of the checks above happened; `close()` ends the browser and removes
// its profile.
export async function launchFirefox() {
  mkdirSync(scratch, { recursive: true });
  const profile = mkdtempSync(join(scratch, "profile-"));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: firefox(),
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: quiet,
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async inPage(use, viewport = { width: 1280, height: 720 }) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport(viewport);
        const problems = watch(page);
        await use(page);
        if (problems.length > 0) {
          throw new Error(`the page did what no test allows:\n${problems.join("\n")}`);
        }
      } finally {
        await context.close();
      }
    },
    async close() {
      try {
        await browser.close();
      } finally {
        const child = browser.process();
        if (child && child.exitCode === null && child.signalCode === null) {
          child.kill("SIGKILL");
          await new Promise((done) => child.once("exit", done));
        }
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

// Everything of the checks above that happens in `page`, as it happens. Firefox reports no request
// for a file: address by WebDriver BiDi, so a navigation of the page or of a frame in it to any
// other address is one too; a load that the page's Content-Security-Policy refuses is reported as
// an error of the page.
export function watch(page) {
  const problems = [];
  const own = (url) => url.split("#")[0] === pageUrl || url.startsWith("blob:");
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warn") {
      problems.push(`console ${message.type() === "warn" ? "warning" : "error"}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("dialog", (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    dialog.dismiss().catch(() => {});
  });
  page.on("request", (request) => {
    if (!own(request.url())) {
      problems.push(`request: ${request.url()}`);
    }
  });
  page.on("framenavigated", (frame) => {
    if (!own(frame.url()) && frame.url() !== "about:blank") {
      problems.push(`navigation: ${frame.url()}`);
    }
  });
  return problems;
}

const aria = (properties) =>
  `::-p-aria(${Object.entries(properties).map(([key, value]) => `[${key}=${JSON.stringify(value)}]`).join("")})`;

// Gives what `find` finds, once it finds it, for up to 5 s (as Playwright's locators wait), through
// a page that may be between documents; past that, fails with the last reason.
async function settle(find, what) {
  let reason;
  for (const started = Date.now(); Date.now() - started < 5000;) {
    try {
      const found = await find();
      if (found !== null && found !== undefined) {
        return found;
      }
      reason = "not found";
    } catch (error) {
      reason = error.message;
    }
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error(`${what}: ${reason}`);
}

// The one element under `root` whose text, spaces collapsed, matches `pattern`, and none of whose
// children's does (what Playwright's getByText finds); null when none, or when `shownOnly` and it
// is not shown; an error when several.
function byText(root, source, shownOnly) {
  const pattern = new RegExp(source);
  const matches = (element) => pattern.test(element.textContent.replace(/\s+/g, " ").trim());
  const found = [...root.querySelectorAll("*")].filter((element) => matches(element) &&
    ![...element.children].some(matches));
  if (found.length > 1) {
    throw new Error(`${found.length} elements have text ${pattern}`);
  }
  return found.length === 0 || (shownOnly && !found[0].checkVisibility()) ? null : found[0];
}

// Opens the page, with `fragment` after its address, and waits for both sections' first picture.
export async function open(page, fragment = "") {
  await page.goto(pageUrl + fragment);
  for (const program of ["weave", "turnabout"]) {
    const region = await page.waitForSelector(aria({ name: program, role: "region" }), { timeout: 5000 });
    await region.waitForSelector(aria({ role: "image" }), { visible: true, timeout: 5000 });
  }
}

// One program's section, found by its heading, as a learner finds it; each thing in it is found
// afresh each time it is asked for.
export function sectionOf(page, program) {
  const region = () => page.$(aria({ name: program, role: "region" }));
  const within = (selector, what) => () => settle(async () => (await region())?.$(selector), `${program}: ${what}`);
  const source = within(aria({ name: "Source", role: "figure" }), "the figure named Source");
  const text = (pattern, what) => () =>
    settle(async () => {
      const found = await (await region())?.evaluateHandle(byText, pattern.source, false);
      return found?.asElement() ?? (await found?.dispose(), null);
    }, `${program}: ${what}`);
  return {
    region: () => settle(region, `the region ${program}`),
    button: (name) => within(aria({ name, role: "button" }), `the button ${name}`)(),
    field: (name) => within(aria({ name, role: "textbox" }), `the field ${name}`)(),
    stepCounter: text(/^Step \d+ of \d+$/, "the step counter"),
    writeCounter: text(/^Write \d+ of \d+$/, "the write counter"),
    pictureBox: within(aria({ name: "Picture of the moment", role: "group" }), "the picture's box"),
    picture: within(aria({ role: "image" }), "the picture"),
    output: within(aria({ name: "Output", role: "status" }), "the output"),
    problem: within(aria({ role: "alert" }), "the alert"),
    // The "Shown below: ..." note, or null when the section shows none.
    shown: async () => {
      const found = await (await settle(region, `the region ${program}`)).evaluateHandle(byText, /^Shown below: /.source, true);
      return found.asElement() ?? (await found.dispose(), null);
    },
    // Within the Source figure (found by its name): its paragraph, the .where of its caption, and
    // the list item marked aria-current="true".
    stack: async () => settle(async () => (await source()).$(aria({ role: "paragraph" })), `${program}: the stack`),
    where: async () => settle(async () => (await source()).$("figcaption .where"), `${program}: where`),
    currentLine: async () => settle(async () => {
      for (const item of await (await source()).$$(aria({ role: "listitem" }))) {
        if (await item.evaluate((element) => element.getAttribute("aria-current") === "true")) {
          return item;
        }
      }
      return null;
    }, `${program}: the current line`),
  };
}

const textOf = (element) => element.evaluate((node) => node.textContent);
const attributeOf = (element, name) => element.evaluate((node, name) => node.getAttribute(name), name);

// Presses a key as Playwright names it: "ArrowLeft", "Shift+ArrowRight".
async function press(page, key) {
  const keys = key.split("+");
  const modifiers = keys.slice(0, -1);
  for (const modifier of modifiers) {
    await page.keyboard.down(modifier);
  }
  await page.keyboard.press(keys.at(-1));
  for (const modifier of modifiers.reverse()) {
    await page.keyboard.up(modifier);
  }
}

// The driver of the shared cases, for Puppeteer and Firefox: what learnerOf of page.mjs is for
// Playwright.
export function learnerOf(page) {
  const section = (program) => sectionOf(page, program);
  const reads = {
    step: async (s) => textOf(await s.stepCounter()),
    write: async (s) => textOf(await s.writeCounter()),
    output: async (s) => textOf(await s.output()),
    problem: async (s) => textOf(await s.problem()),
    shown: async (s) => {
      const note = await s.shown();
      return note === null ? "" : textOf(note);
    },
    picture: async (s) => attributeOf(await s.picture(), "aria-label"),
    text: async (s) => textOf(await settle(async () => (await s.region()).$("pre.text"), "the picture in words")),
    stack: async (s) => textOf(await s.stack()),
    where: async (s) => textOf(await s.where()),
    line: async (s) => textOf(await s.currentLine()),
    lineNumber: async (s) => String(await (await s.currentLine()).evaluate((item) => item.value)),
  };
  return {
    open: (fragment) => open(page, fragment),
    reload: async () => {
      await page.reload();
    },
    url: () => page.evaluate(() => location.href),
    limitFirstMemory: async () => {
      await page.evaluateOnNewDocument(() => {
        const Memory = WebAssembly.Memory;
        let made = 0;
        WebAssembly.Memory = function limited(descriptor) {
          made += 1;
          return new Memory(made === 1 ? { ...descriptor, maximum: descriptor.initial } : descriptor);
        };
      });
    },
    // As a learner replaces a field's text: selects it all, deletes it, types the new text.
    fill: async (program, label, text) => {
      const field = await section(program).field(label);
      await field.focus();
      if (await field.evaluate((input) => { input.select(); return input.value !== ""; })) {
        await page.keyboard.press("Backspace");
      }
      if (text !== "") {
        await page.keyboard.type(text);
      }
      const typed = await field.evaluate((input) => input.value);
      if (typed !== text) {
        throw new Error(`the field ${label} holds ${JSON.stringify(typed)}, not ${JSON.stringify(text)}`);
      }
    },
    pressIn: async (program, label, key) => {
      await (await section(program).field(label)).focus();
      await press(page, key);
    },
    click: async (program, name) => {
      await (await section(program).button(name)).click();
    },
    focusButton: async (program, name) => {
      await (await section(program).button(name)).focus();
    },
    focusPicture: async (program) => {
      await (await section(program).pictureBox()).focus();
    },
    press: (key) => press(page, key),
    read: (program, what) => reads[what](section(program)),
    field: async (program, label) => {
      const field = await section(program).field(label);
      return field.evaluate((input) => ({
        value: input.value,
        error: document.getElementById(input.getAttribute("aria-describedby")).textContent,
        invalid: input.getAttribute("aria-invalid"),
      }));
    },
    disabled: async (program, name) => attributeOf(await section(program).button(name), "aria-disabled"),
    focused: () => page.evaluate(() => document.activeElement.labels?.[0]?.textContent ??
                                       document.activeElement.textContent),
  };
}

// How many steps the section's run has, from its counter.
export async function stepCount(section) {
  return Number((await textOf(await section.stepCounter())).match(/of (\d+)/)[1]);
}

// Steps forward to the run's last step with the Next step button, and waits for its counter.
export async function toLastStep(section) {
  const count = await stepCount(section);
  for (let step = Number((await textOf(await section.stepCounter())).match(/Step (\d+)/)[1]); step < count; step += 1) {
    await (await section.button("Next step")).click();
  }
  await settle(async () => ((await textOf(await section.stepCounter())) === `Step ${count} of ${count}` ? true : null),
               `the step counter at Step ${count} of ${count}`);
}
