// The page as a whole: it asks for nothing but itself, people of every ability can use it on a
// wide screen and a phone, in a light and a dark scheme, and it looks as it should.
import { mkdirSync } from "node:fs";
import AxeBuilder from "@axe-core/playwright";
import { expect, open, pageUrl, sectionOf, test, toLastStep } from "./page.mjs";

const screens = [
  { name: "desktop", width: 1280, height: 900 },
  { name: "phone", width: 360, height: 740 },
];

test("the page asks for nothing but itself, while it runs, steps and saves a picture", async ({ page }) => {
  const requested = [];
  page.on("request", (request) => requested.push(request.url()));
  await open(page);
  const weave = sectionOf(page, "weave");
  await weave.field("List A").fill("4 2");
  await weave.run.click();
  await toLastStep(weave);
  await Promise.all([page.waitForEvent("download"), weave.download.click()]);
  expect(requested.filter((url) => !url.startsWith("blob:"))).toEqual([pageUrl]);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute("content");
  expect(policy).toMatch(/^default-src 'none'; script-src 'sha256-[^']+' 'wasm-unsafe-eval'; style-src/);
});

for (const screen of screens) {
  for (const colorScheme of ["light", "dark"]) {
    test(`no accessibility violation on a ${screen.name}, ${colorScheme}, first step and last`, async ({ page }) => {
      await page.setViewportSize(screen);
      await page.emulateMedia({ colorScheme });
      await open(page);
      const check = async () => {
        const results = await new AxeBuilder({ page })
          .withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"])
          .analyze();
        expect(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`)).toEqual([]);
      };
      await check();
      await toLastStep(sectionOf(page, "weave"));
      await toLastStep(sectionOf(page, "turnabout"));
      await sectionOf(page, "weave").field("List A").fill("x");
      await sectionOf(page, "weave").run.click();
      await check();
    });
  }

  test(`on a ${screen.name} the page needs no sideways scrolling; screenshots of each first and last step`, async ({ page }) => {
    await page.setViewportSize(screen);
    await open(page);
    const folder = "build/page-screenshots";
    mkdirSync(folder, { recursive: true });
    for (const program of ["weave", "turnabout"]) {
      const section = sectionOf(page, program);
      await section.region.screenshot({ path: `${folder}/${program}-first-${screen.name}.png` });
      await toLastStep(section);
      await section.region.screenshot({ path: `${folder}/${program}-last-${screen.name}.png` });
    }
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    expect(widths[0]).toBeLessThanOrEqual(widths[1]);
  });
}

test("motion stays still when the reader asks for reduced motion", async ({ page }) => {
  await page.emulateMedia({ reducedMotion: "reduce" });
  await open(page);
  const animation = await sectionOf(page, "weave").picture.evaluate((svg) => getComputedStyle(svg).animationName);
  expect(animation).toBe("none");
  await page.emulateMedia({ reducedMotion: "no-preference" });
  const moving = await sectionOf(page, "weave").picture.evaluate((svg) => getComputedStyle(svg).animationName);
  expect(moving).not.toBe("none");
});
