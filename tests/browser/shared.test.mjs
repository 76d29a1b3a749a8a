// The cases every browser runs (cases.mjs), here in Chromium through Playwright.
import { cases } from "./cases.mjs";
import { learnerOf, test } from "./page.mjs";

for (const { name, run } of cases) {
  test(name, async ({ page }) => {
    test.setTimeout(90_000); // the longest walks every write of the merge at the cap
    await run(learnerOf(page));
  });
}
