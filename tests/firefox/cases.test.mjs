// The cases every browser runs (tests/browser/cases.mjs, predict_cases.mjs, mistake_cases.mjs,
// order_cases.mjs and keys_cases.mjs), here in Debian's Firefox ESR through puppeteer-core and WebDriver BiDi: one
// browser for the file, a browsing context of its own for each case. Run from the repository's root: node --test tests/firefox/
import { after, before, test } from "node:test";
import { cases } from "../browser/cases.mjs";
import { cases as keysCases } from "../browser/keys_cases.mjs";
import { cases as mistakeCases } from "../browser/mistake_cases.mjs";
import { cases as orderCases } from "../browser/order_cases.mjs";
import { cases as predictCases } from "../browser/predict_cases.mjs";
import { launchFirefox, learnerOf } from "./driver.mjs";

let firefox;
before(async () => {
  firefox = await launchFirefox();
});
after(async () => {
  await firefox?.close();
});

// The timeout only ends a case that hangs: the longest walk, every question of weave's run at every
// pointer, takes about 70 s here on an idle machine, and a busy one may take twice that.
for (const { name, run } of [...cases, ...predictCases, ...mistakeCases, ...orderCases, ...keysCases]) {
  test(name, { timeout: 300_000 }, async () => {
    await firefox.inPage((page) => run(learnerOf(page)));
  });
}
