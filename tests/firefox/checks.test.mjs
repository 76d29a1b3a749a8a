// The checks every Firefox test is held to catch what they are there to catch, in Firefox, where
// WebDriver BiDi reports things otherwise than Playwright does in Chromium: a console error or
// warning, an uncaught error, a dialog, a request, a load the page's policy refuses, a load of
// another file, and a navigation away from the page. Run from the repository's root: node --test tests/firefox/
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { until } from "../browser/cases.mjs";
import { launchFirefox, open, watch } from "./driver.mjs";

let firefox;
before(async () => {
  firefox = await launchFirefox();
});
after(async () => {
  await firefox?.close();
});

// Does `act` to a fresh page (opened on the page under test when `onPage`), and waits until the
// checks have recorded a problem that matches `expected`.
async function caught(act, expected, onPage = false) {
  const context = await firefox.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const problems = await watch(page);
    if (onPage) {
      await open(page);
    }
    assert.deepEqual(problems, [], "nothing before the act");
    await act(page);
    await until(async () => problems.join("\n"), expected);
  } finally {
    await context.close();
  }
}

test("a console error and a console warning", async () => {
  await caught((page) => page.evaluate(() => console.error("an error")), /^console error: an error$/);
  await caught((page) => page.evaluate(() => console.warn("a warning")), /^console warning: a warning$/);
});

test("an uncaught error", async () => {
  await caught(
    (page) =>
      page.evaluate(() => {
        setTimeout(() => {
          throw new Error("not caught");
        });
      }),
    /^uncaught: Error: not caught$/,
  );
});

test("a dialog, which is dismissed so that the page goes on", async () => {
  await caught(async (page) => {
    await page.evaluate(() => {
      setTimeout(() => alert("a question"));
    });
    await until(() => page.evaluate(() => document.readyState), "complete");
  }, /^dialog: a question$/);
});

test("a request for anything but the page", async () => {
  await caught(
    (page) =>
      page.evaluate(() => {
        new Image().src = "http://127.0.0.1:65533/picture.png";
      }),
    /^request: http:\/\/127\.0\.0\.1:65533\/picture\.png$/,
  );
});

test("a load that the page's Content-Security-Policy refuses", async () => {
  await caught(
    (page) =>
      page.evaluate(() => {
        const picture = new Image();
        picture.src = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";
        document.body.append(picture);
      }),
    /^refused by the page's Content-Security-Policy \(img-src\): data$/m,
    true,
  );
});

test("a load of another file, which Firefox neither tells of nor holds to the page's policy", async () => {
  await caught(
    (page) =>
      page.evaluate(() => {
        const picture = new Image();
        picture.src = "elsewhere.png";
        document.body.append(picture);
      }),
    /^request: file:\/\/.*\/elsewhere\.png \(img src\)$/m,
    true,
  );
});

test("a navigation away from the page", async () => {
  await caught(
    (page) =>
      page.evaluate(() => {
        location.href = "./";
      }),
    /^navigation: file:\/\/.*\/$/m,
    true,
  );
});
