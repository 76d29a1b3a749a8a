// What a learner may type that is not a list of whole numbers: the field is marked, an error beside
// it names the token and the reason, and nothing else changes.
import { expect, open, sectionOf, test } from "./page.mjs";

const manyValues = Array.from({ length: 21 }, (_, i) => String(i + 1)).join(" ");
const longPaste = Array.from({ length: 5000 }, () => "7").join(",");
const longNumber = "9".repeat(5000);

const badInputs = [
  { name: "a word", text: "12 abc 5", error: "“abc” is not a whole number." },
  { name: "a fraction", text: "1.5", error: "“1.5” is not a whole number." },
  { name: "a sign alone", text: "3 - 4", error: "“-” is not a whole number." },
  {
    name: "one above the 32-bit range",
    text: "2147483648",
    error: "“2147483648” is outside the 32-bit range, -2147483648 to 2147483647.",
  },
  {
    name: "one below the 32-bit range",
    text: "-2147483649",
    error: "“-2147483649” is outside the 32-bit range, -2147483648 to 2147483647.",
  },
  { name: "more values than the cap", text: manyValues, error: "“21” is value 21: a list holds at most 20 values here." },
  { name: "a very long paste of values", text: longPaste, error: "“7” is value 21: a list holds at most 20 values here." },
  {
    name: "a very long number",
    text: longNumber,
    error: `“${"9".repeat(23)}…” is outside the 32-bit range, -2147483648 to 2147483647.`,
  },
  { name: "markup", text: '<img src=x onerror="alert(1)">', error: "“<img” is not a whole number." },
  {
    name: "a script",
    text: "1 </output><script>alert(1)</script>",
    error: "“</output><script>alert(…” is not a whole number.",
  },
];

for (const { name, text, error } of badInputs) {
  test(`bad input, ${name}: the field is marked and explained, and the run shown stays`, async ({ page }) => {
    await open(page);
    const weave = sectionOf(page, "weave");
    await weave.next.click();
    const shown = {
      counter: await weave.counter.textContent(),
      picture: await weave.picture.getAttribute("aria-label"),
      output: await weave.output.textContent(),
      hash: new URL(page.url()).hash,
      elements: await page.locator("*").count(),
    };

    const field = weave.field("List B");
    await field.fill(text);
    await field.press("Enter");
    await expect(field).toHaveAttribute("aria-invalid", "true");
    await expect(field).toHaveAccessibleDescription(error);
    await expect(weave.field("List A")).toHaveAttribute("aria-invalid", "false");

    expect(await weave.counter.textContent()).toBe(shown.counter);
    expect(await weave.picture.getAttribute("aria-label")).toBe(shown.picture);
    expect(await weave.output.textContent()).toBe(shown.output);
    expect(new URL(page.url()).hash).toBe(shown.hash);
    expect(await page.locator("*").count()).toBe(shown.elements);
    await expect(page.locator("img, iframe, object, embed")).toHaveCount(0);

    await field.fill("22 43");
    await weave.run.click();
    await expect(field).toHaveAttribute("aria-invalid", "false");
    await expect(field).toHaveAccessibleDescription("");
    await expect(weave.counter).toHaveText("Step 1 of 9");
  });
}

test("spaces, commas and signs as a learner types them", async ({ page }) => {
  await open(page);
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.field("Values").fill(" ,+3,, -0   007 ,");
  await turnabout.run.click();
  await expect(turnabout.field("Values")).toHaveAttribute("aria-invalid", "false");
  await turnabout.next.click();
  await expect(turnabout.output).toHaveText("Original list: 3 0 7 \nReversed list: 7 0 3 \n");
});
