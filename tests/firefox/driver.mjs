// The page in Debian's Firefox ESR, driven through puppeteer-core by WebDriver BiDi: the browser
// launched headless on a fresh profile of its own that makes no connection of its own, each test's
// page in a browsing context of its own with the checks that hold in every test (no console error
// or warning, no uncaught error, no dialog, no request for anything but the page itself), and the
// driver of the cases every browser runs (tests/browser/cases.mjs), which finds things by their
// roles and accessible names as tests/browser/page.mjs does for Playwright. The page is the one
// the page's build made, or the one LISTS_PAGE names (tests/browser/cases.mjs); the browser the
// firefox-esr on PATH, or the one FIREFOX names.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { holdPageTimers, pageTitle, pageToTest } from "../browser/cases.mjs";

export const pageUrl = pageToTest();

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
      // What Firefox keeps outside its profile (its crash reporter's files, its caches) stays in
      // the profile too, and goes with it.
      env: {
        ...process.env,
        MOZ_CRASHREPORTER_DISABLE: "1",
        XDG_CACHE_HOME: join(profile, "cache"),
        XDG_CONFIG_HOME: join(profile, "config"),
      },
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  // However the run ends (puppeteer-core ends the browser on SIGINT, SIGTERM and SIGHUP, and then
  // the process), the profile goes with it.
  const removeProfile = () => rmSync(profile, { recursive: true, force: true });
  process.once("exit", removeProfile);
  return {
    browser,
    async inPage(use, viewport = { width: 1280, height: 720 }) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport(viewport);
        const problems = await watch(page);
        const told = () => `the page did what no test allows:\n${problems.join("\n")}`;
        try {
          await use(page);
        } catch (error) {
          if (problems.length > 0) {
            error.message += `\n(and ${told()})`;
          }
          throw error;
        }
        if (problems.length > 0) {
          throw new Error(told());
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
        removeProfile();
        process.removeListener("exit", removeProfile);
      }
    },
  };
}

// What the page is made to write in its console, as an error, when it asks for what Firefox would
// not otherwise tell (below).
const told = "[asked of the page's watch] ";

// Everything of the checks above that happens in `page`, as it happens. Firefox tells of no request
// for a file: address by WebDriver BiDi, and lets a page from a file: address load other files
// whatever its Content-Security-Policy says, so besides the requests it does tell of:
// - a navigation of the page, or of a frame in it, to any other address;
// - an element in the page that would load anything but the page (an address in its src, srcset,
//   data, poster or, but on a link to follow, href attribute);
// - a load the page's policy refuses (which Firefox reports only at times).
export async function watch(page) {
  const problems = [];
  await page.evaluateOnNewDocument((told) => {
    const tell = (problem) => console.error(told + problem);
    addEventListener(
      "securitypolicyviolation",
      (refused) => {
        tell(`refused by the page's Content-Security-Policy (${refused.effectiveDirective}): ${refused.blockedURI}`);
      },
      true,
    );
    const followed = new Set(["a", "area", "base", "form"]);
    const loading = (element) => {
      const names = followed.has(element.localName)
        ? ["src", "srcset", "data", "poster"]
        : ["src", "srcset", "data", "poster", "href", "xlink:href"];
      for (const name of names) {
        const value = element.getAttribute(name)?.trim();
        if (value && !value.startsWith("#") && !value.startsWith("blob:")) {
          const url = new URL(value.split(/\s/)[0], document.baseURI).href;
          if (url.split("#")[0] !== location.href.split("#")[0]) {
            tell(`request: ${url} (${element.localName} ${name})`);
          }
        }
      }
    };
    new MutationObserver((changes) => {
      for (const change of changes) {
        if (change.type === "attributes") {
          loading(change.target);
        }
        for (const node of change.addedNodes) {
          if (node.nodeType === Node.ELEMENT_NODE) {
            [node, ...node.querySelectorAll("*")].forEach(loading);
          }
        }
      }
    }).observe(document, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ["src", "srcset", "data", "poster", "href", "xlink:href"],
    });
  }, told);
  const own = (url) => url.split("#")[0] === pageUrl || url.startsWith("blob:");
  page.on("console", (message) => {
    if (message.type() === "error" && message.text().startsWith(told)) {
      problems.push(message.text().slice(told.length));
    } else if (message.type() === "error" || message.type() === "warn") {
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

// An accessible name and role as Puppeteer's ARIA query handler takes them: "aria/Run[role=\"button\"]".
const aria = ({ name = "", role }) => `aria/${name}${role ? `[role=${JSON.stringify(role)}]` : ""}`;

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
  const found = [...root.querySelectorAll("*")].filter(
    (element) => matches(element) && ![...element.children].some(matches),
  );
  if (found.length > 1) {
    throw new Error(`${found.length} elements have text ${pattern}`);
  }
  return found.length === 0 || (shownOnly && !found[0].checkVisibility()) ? null : found[0];
}

// Firefox takes a good part of a second for each search of its accessibility tree, so what is found
// by its accessible name is kept, for each page, and found again once it is no longer in the page's
// document: the page put another in its place, or the page is a new document (Firefox keeps a node
// of the document before a reload alive, and still connected to that document).
const kept = new WeakMap();
async function keep(page, key, query) {
  if (!kept.has(page)) {
    kept.set(page, new Map());
  }
  const held = kept.get(page);
  const element = held.get(key);
  if (element) {
    if (await element.evaluate((node) => node.isConnected && node.ownerDocument === document).catch(() => false)) {
      return element;
    }
    held.delete(key);
  }
  const found = await query();
  if (found) {
    held.set(key, found);
  }
  return found;
}

// Opens the page, with `fragment` after its address, and waits for both sections' first picture.
export async function open(page, fragment = "") {
  await page.goto(pageUrl + fragment);
  for (const program of ["weave", "turnabout"]) {
    const { picture } = sectionOf(page, program);
    await settle(
      async () => (await (await picture()).evaluate((svg) => svg.checkVisibility())) || null,
      `${program}: the picture, shown`,
    );
  }
}

// One program's section, found by its heading, as a learner finds it; what is in it is found by
// its role and accessible name within it, or, for what has neither, by its text or CSS within the
// section (or its figure named Source).
export function sectionOf(page, program) {
  const region = () =>
    settle(() => keep(page, program, () => page.$(aria({ name: program, role: "region" }))), `the region ${program}`);
  const named =
    (name, role, what = `the ${role} ${name}`, root = region) =>
    () =>
      settle(
        () =>
          keep(page, `${program} ${root === region ? "" : "Source "}${role} ${name}`, async () =>
            (await root()).$(aria({ name, role })),
          ),
        `${program}: ${what}`,
      );
  const source = named("Source", "figure");
  const css = (root, selector) => () => settle(async () => (await root()).$(selector), `${program}: ${selector}`);
  const text =
    (pattern, shownOnly = false) =>
    async () => {
      const found = await (await region()).evaluateHandle(byText, pattern.source, shownOnly);
      return found.asElement() ?? (await found.dispose(), null);
    };
  return {
    region,
    button: (name) => named(name, "button")(),
    field: (name) => named(name, "textbox")(),
    stepCounter: () => settle(text(/^Step \d+ of \d+$/), `${program}: the step counter`),
    writeCounter: () => settle(text(/^Write \d+ of \d+$/), `${program}: the write counter`),
    pictureBox: named("Picture of the moment", "group"),
    picture: named(undefined, "image", "the picture"),
    output: named("Output", "status"),
    problem: named(undefined, "alert", "the alert"),
    // The "Shown below: ..." note, or null when the section shows none.
    shown: text(/^Shown below: /, true),
    text: css(region, "pre.text"),
    announcement: css(region, "[aria-live=polite]"),
    verdict: css(region, "p.verdict"),
    tally: css(region, ".tally"),
    // In the figure named Source: its paragraph, its list of lines, the .where of its caption, and
    // the item of its list marked aria-current="true".
    stack: named(undefined, "paragraph", "the paragraph of the figure Source", source),
    lines: named(undefined, "list", "the list of the figure Source", source),
    where: css(source, "figcaption .where"),
    currentLine: () =>
      settle(async () => {
        const items = await (await source()).$$(aria({ role: "listitem" }));
        const current = await page.evaluateHandle(
          (...all) => all.find((item) => item.getAttribute("aria-current") === "true") ?? null,
          ...items,
        );
        return current.asElement() ?? (await current.dispose(), null);
      }, `${program}: the source line marked current`),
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
    said: async (s) =>
      (await s.pictureBox()).evaluate(
        (box) => document.getElementById(box.getAttribute("aria-describedby").split(" ")[0]).textContent,
      ),
    announcement: async (s) => textOf(await s.announcement()),
    verdict: async (s) => textOf(await s.verdict()),
    tally: async (s) => textOf(await s.tally()),
    text: async (s) => textOf(await s.text()),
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
    holdTimers: async () => {
      await page.evaluateOnNewDocument(holdPageTimers);
    },
    runTimers: (ms) => page.evaluate((time) => window.heldTimers.runFor(time), ms),
    // As a learner replaces a field's text: selects it all, deletes it, types the new text.
    fill: async (program, label, text) => {
      const field = await section(program).field(label);
      await field.focus();
      if (
        await field.evaluate((input) => {
          input.select();
          return input.value !== "";
        })
      ) {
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
    focusSource: async (program) => {
      await (await section(program).lines()).focus();
    },
    // A click on the node of the picture whose value reads `text`, or on the target it draws for an
    // answer that is no node ("null", "a new node").
    clickPicture: async (program, text) => {
      const picture = await section(program).picture();
      const part = await settle(async () => {
        const found = await picture.evaluateHandle((svg, text) => {
          const parts = [...svg.querySelectorAll("[data-node], [data-choice]")].filter(
            (element) => element.textContent === text,
          );
          if (parts.length > 1) {
            throw new Error(`${parts.length} parts of the picture read ${text}`);
          }
          return parts[0] ?? null;
        }, text);
        return found.asElement() ?? (await found.dispose(), null);
      }, `${program}: the part of the picture that reads ${text}`);
      // Firefox gives an SVG group no client rects of its own, which puppeteer's click asks for, and
      // scrolls none into view: once the picture's box has stopped scrolling to the write (Firefox
      // may begin a smooth scroll a few frames late), the group's first shape is scrolled into view
      // and the click goes to the middle of the group.
      const { x, y, width, height } = await part.evaluate(async (element) => {
        const box = element.ownerSVGElement.parentElement;
        for (let still = 0, last = ""; still < 6;) {
          await new Promise((done) => requestAnimationFrame(done));
          const now = `${box.scrollLeft} ${box.scrollTop}`;
          still = now === last ? still + 1 : 0;
          last = now;
        }
        element.querySelector("rect").scrollIntoView({ block: "nearest", inline: "nearest" });
        return element.getBoundingClientRect().toJSON();
      });
      await part.dispose();
      await page.mouse.click(x + width / 2, y + height / 2);
    },
    // A click in the picture's box on its paper, at its top left corner, on the source's marked
    // line, or on the write's sentence.
    clickIn: async (program, where) => {
      const box = await section(program).pictureBox();
      if (where === "picture") {
        await box.click({ offset: { x: 3, y: 3 } });
      } else if (where === "source") {
        await (await section(program).currentLine()).click();
      } else {
        const said = await box.evaluateHandle((element) =>
          document.getElementById(element.getAttribute("aria-describedby").split(" ")[0]),
        );
        await said.asElement().click();
        await said.dispose();
      }
    },
    // A click on the page's title, outside both sections, which takes no focus.
    clickTitle: async () => {
      const title = await settle(() => page.$(aria({ name: pageTitle, role: "heading" })), "the page's title");
      await title.click();
    },
    press: (key) => press(page, key),
    setViewport: ({ width, height, scale = 1, touch = false }) =>
      page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch }),
    check: async (program, label, checked) => {
      const box = await settle(
        async () => (await section(program).region()).$(aria({ name: label, role: "checkbox" })),
        `${program}: the checkbox ${label}`,
      );
      if ((await box.evaluate((input) => input.checked)) !== checked) {
        await box.click();
      }
    },
    select: async (program, label, option) => {
      const list = await settle(
        async () => (await section(program).region()).$(aria({ name: label, role: "combobox" })),
        `${program}: the list ${label}`,
      );
      const value = await list.evaluate(
        (select, text) => [...select.options].find((o) => o.textContent === text)?.value,
        option,
      );
      await list.select(value);
    },
    goTo: (fragment) =>
      page.evaluate((hash) => {
        location.hash = hash;
      }, fragment),
    evaluateIn: async (program, fn, arg) => (await section(program).region()).evaluate(fn, arg),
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
    focused: () =>
      page.evaluate(() => document.activeElement.labels?.[0]?.textContent ?? document.activeElement.textContent),
  };
}
