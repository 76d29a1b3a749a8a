// What a learner may type that is not a list of whole numbers: the field is marked, an error beside
// it names the token, the reason and what is accepted, the field takes the focus, and the run shown
// stays, marked as not the fields' own.
import { toLastStep } from "./cases.mjs";
import { expect, learnerOf, open, sectionOf, test } from "./page.mjs";

const accepted =
  "a value is digits 0 to 9 with an optional sign (+, - or −), and values are separated by " + "spaces or commas.";
const manyValues = Array.from({ length: 21 }, (_, i) => String(i + 1)).join(" ");
const longPaste = Array.from({ length: 5000 }, () => "7").join(",");
const longNumber = "9".repeat(5000);

const badInputs = [
  { name: "a word", text: "12 abc 5", error: `“abc” is not a whole number: ${accepted}` },
  { name: "a fraction", text: "1.5", error: `“1.5” is not a whole number: ${accepted}` },
  { name: "a sign alone", text: "3 - 4", error: `“-” is not a whole number: ${accepted}` },
  { name: "full-width digits", text: "１２", error: `“１２” is not a whole number: ${accepted}` },
  {
    name: "one above the 32-bit range",
    text: "2147483648",
    error: "“2147483648” is outside the 32-bit range, -2147483648 to 2147483647.",
  },
  {
    name: "one below the 32-bit range, with the minus sign of word processors",
    text: "\u22122147483649",
    error: "“\u22122147483649” is outside the 32-bit range, -2147483648 to 2147483647.",
  },
  {
    name: "more values than the cap",
    text: manyValues,
    error: "“21” is value 21: a list holds at most 20 values here.",
  },
  {
    name: "a very long paste of values",
    text: longPaste,
    error: "“7” is value 21: a list holds at most 20 values here.",
  },
  {
    name: "a very long number",
    text: longNumber,
    error: `“${"9".repeat(23)}…” is outside the 32-bit range, -2147483648 to 2147483647.`,
  },
  {
    name: "a token of 24 characters, shown whole",
    text: `x${"y".repeat(23)}`,
    error: `“x${"y".repeat(23)}” is not a whole number: ${accepted}`,
  },
  {
    name: "a token of 25 characters, shortened",
    text: `x${"y".repeat(24)}`,
    error: `“x${"y".repeat(22)}…” is not a whole number: ${accepted}`,
  },
  { name: "markup", text: '<img src=x onerror="alert(1)">', error: `“<img” is not a whole number: ${accepted}` },
  {
    name: "a script",
    text: "1 </output><script>alert(1)</script>",
    error: `“</output><script>alert(…” is not a whole number: ${accepted}`,
  },
];

for (const { name, text, error } of badInputs) {
  test(`bad input, ${name}: the field is marked and explained, and the run shown stays`, async ({ page }) => {
    await open(page);
    const weave = sectionOf(page, "weave");
    await weave.nextWrite.click();
    const shown = {
      step: await weave.stepCounter.textContent(),
      write: await weave.writeCounter.textContent(),
      picture: await weave.picture.getAttribute("aria-label"),
      output: await weave.output.textContent(),
      hash: new URL(page.url()).hash,
    };

    const field = weave.field("List B");
    await field.fill(text);
    await field.press("Enter");
    await expect(field).toHaveAttribute("aria-invalid", "true");
    await expect(field).toHaveAccessibleDescription(error);
    await expect(field).toBeFocused();
    await expect(weave.field("List A")).toHaveAttribute("aria-invalid", "false");
    await expect(
      weave.region.getByText(/^Shown below: the run of List A 12 36 89 100, List B 22 43 91 112 120\./),
    ).toBeVisible();

    expect(await weave.stepCounter.textContent()).toBe(shown.step);
    expect(await weave.writeCounter.textContent()).toBe(shown.write);
    expect(await weave.picture.getAttribute("aria-label")).toBe(shown.picture);
    expect(await weave.output.textContent()).toBe(shown.output);
    expect(new URL(page.url()).hash).toBe(shown.hash);
    await expect(page.locator("img, iframe, object, embed")).toHaveCount(0);

    await field.fill("22 43");
    await weave.run.click();
    await expect(field).toHaveAttribute("aria-invalid", "false");
    await expect(field).toHaveAccessibleDescription("");
    await expect(weave.stepCounter).toHaveText("Step 1 of 12");
    await expect(weave.region.getByText(/^Shown below: /)).toBeHidden();
  });
}

test("spaces, commas and signs as a learner types them", async ({ page }) => {
  await open(page);
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.field("Values").fill(" ,+3,, \u22120   007 ,");
  await turnabout.run.click();
  await expect(turnabout.field("Values")).toHaveAttribute("aria-invalid", "false");
  await toLastStep(learnerOf(page), "turnabout");
  await expect(turnabout.output).toHaveText("Original list: 3 0 7 \nReversed list: 7 0 3 \n");
});

test("a fragment that is not good is shown as given and marked, beside the program's own run", async ({ page }) => {
  await open(page, "#values=1,x");
  const turnabout = sectionOf(page, "turnabout");
  await expect(turnabout.field("Values")).toHaveValue("1,x");
  await expect(turnabout.field("Values")).toHaveAttribute("aria-invalid", "true");
  await expect(turnabout.field("Values")).toHaveAccessibleDescription(`“x” is not a whole number: ${accepted}`);
  await expect(turnabout.region.getByText(/^Shown below: the run of Values 1 2 3 4\./)).toBeVisible();
  await expect(turnabout.field("Values")).not.toBeFocused();
  await expect(turnabout.announcement).toHaveText("");
});
