// The cases every browser runs (cases.mjs), here in Chromium through Playwright.
import { cases } from "./cases.mjs";
import { learnerOf, test } from "./page.mjs";

for (const { name, run } of cases) {
  test(name, async ({ page }) => {
    await run(learnerOf(page));
  });
}
