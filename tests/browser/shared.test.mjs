// The cases every browser runs (cases.mjs, predict_cases.mjs, mistake_cases.mjs, order_cases.mjs and keys_cases.mjs), here in Chromium
// through Playwright.
import { cases } from "./cases.mjs";
import { cases as keysCases } from "./keys_cases.mjs";
import { learnerOf, test } from "./page.mjs";
import { cases as mistakeCases } from "./mistake_cases.mjs";
import { cases as orderCases } from "./order_cases.mjs";
import { cases as predictCases } from "./predict_cases.mjs";

for (const { name, run } of [...cases, ...predictCases, ...mistakeCases, ...orderCases, ...keysCases]) {
  test(name, async ({ page }) => {
    test.setTimeout(90_000); // the longest walks every write of the merge at the cap
    await run(learnerOf(page));
  });
}
