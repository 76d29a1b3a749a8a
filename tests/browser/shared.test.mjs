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
    // Only for a case that hangs: the longest, every question of weave's run at every pointer, takes
    // about 50 s on an idle machine, and a busy one may take twice that.
    test.setTimeout(180_000);
    await run(learnerOf(page));
  });
}
