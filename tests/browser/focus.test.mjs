// The write in focus: the picture's box follows each write, so that what it set is always in the
// part of the box in view, on a phone and at the cap; at once when the reader asks for reduced
// motion, smoothly otherwise, and the page itself never moves for it.
import { expect, open, sectionOf, test } from "./page.mjs";

// In the page: steps the section through the rest of its step with its own Next write and, at each
// moment, tells what this write set (its bands, arrow and words) that lies outside the part of the
// picture's box in view (or, for an arrow longer than the box is wide, that is not in view at all),
// where the part to follow comes nearer than 12 px to the box's edge, and whether the page scrolled.
async function followEachWrite(region) {
  const button = (name) => [...region.querySelectorAll("button")].find((b) => b.textContent === name);
  const box = [...region.querySelectorAll("[role=group]")].find(
    (g) => g.getAttribute("aria-label") === "Picture of the moment",
  );
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const step = counters[0].textContent;
  const page = [scrollX, scrollY];
  const missed = [];
  let moments = 0;
  while (counters[0].textContent === step) {
    moments += 1;
    const view = box.getBoundingClientRect();
    const right = view.left + box.clientLeft + box.clientWidth;
    const bottom = view.top + box.clientTop + box.clientHeight;
    for (const element of box.querySelectorAll("svg .band, svg .trail, svg .now")) {
      // An arrowhead is judged with the line it ends.
      const rect = (
        element.classList.contains("tip") ? element.previousElementSibling : element
      ).getBoundingClientRect();
      const outside = rect.right < view.left || rect.left > right || rect.bottom < view.top || rect.top > bottom;
      const larger = rect.width > box.clientWidth || rect.height > box.clientHeight;
      if (
        outside ||
        (!larger &&
          (rect.left < view.left - 0.5 ||
            rect.right > right + 0.5 ||
            rect.top < view.top - 0.5 ||
            rect.bottom > bottom + 0.5))
      ) {
        missed.push(`${counters[1].textContent}: ${element.textContent || element.getAttribute("class")}`);
      }
    }
    // The part to follow (the picture's data-focus, in its own units) keeps 12 px from each edge
    // of the box where it fits with them, unless the box has scrolled as far as it goes that way.
    const svg = box.querySelector("svg");
    const drawn = svg.getBoundingClientRect();
    const scale = drawn.width / svg.width.baseVal.value;
    const focus = svg.dataset.focus.split(" ").map((value) => Number(value) * scale);
    for (const [start, end, from, to, at, most, axis] of [
      [
        drawn.left + focus[0],
        drawn.left + focus[2],
        view.left + box.clientLeft,
        right,
        box.scrollLeft,
        box.scrollWidth - box.clientWidth,
        "across",
      ],
      [
        drawn.top + focus[1],
        drawn.top + focus[3],
        view.top + box.clientTop,
        bottom,
        box.scrollTop,
        box.scrollHeight - box.clientHeight,
        "down",
      ],
    ]) {
      const fits = end - start + 24 <= to - from;
      if (fits && ((start - from < 11.5 && at > 0.5) || (to - end < 11.5 && at < most - 0.5))) {
        missed.push(`${counters[1].textContent}: the part to follow is less than 12 px inside the box, ${axis}`);
      }
    }
    if (scrollX !== page[0] || scrollY !== page[1]) {
      missed.push(`${counters[1].textContent}: the page scrolled`);
    }
    if (button("Next write").getAttribute("aria-disabled") === "true") {
      break;
    }
    button("Next write").click();
    await new Promise((done) => setTimeout(done, 0));
  }
  return { moments, missed: missed.slice(0, 10) };
}

const cap = Array.from({ length: 20 }, (_, i) => i + 1).join(",");

const cases = [
  {
    name: "on a phone, the merge of the programs' own values",
    screen: { width: 360, height: 740 },
    fragment: "#weave-at=14.1",
    moments: 121,
  },
  {
    name: "on a phone, the reversal of 12 values",
    screen: { width: 360, height: 740 },
    fragment: "#values=1,2,3,4,5,6,7,8,9,10,11,12&turnabout-at=3.1",
    moments: 64,
    program: "turnabout",
  },
  {
    name: "at 1280 by 720, the merge of 20 values a list",
    screen: { width: 1280, height: 720 },
    fragment: `#a=${cap}&b=${cap}&weave-at=45.1`,
    moments: 1124,
  },
];

for (const { name, screen, fragment, moments, program = "weave" } of cases) {
  test(`${name}: what each write set is in the part of the box in view`, async ({ page }) => {
    test.setTimeout(90_000);
    await page.setViewportSize(screen);
    await page.emulateMedia({ reducedMotion: "reduce" });
    await open(page, fragment);
    const section = sectionOf(page, program);
    expect(
      await section.pictureBox.evaluate((box) => box.scrollWidth > box.clientWidth),
      "the picture is wider than its box",
    ).toBe(true);
    const followed = await section.region.evaluate(followEachWrite);
    expect(followed.missed).toEqual([]);
    expect(followed.moments).toBe(moments);
  });
}

test("the box scrolls smoothly to the write unless the reader asks for reduced motion, and then at once", async ({
  page,
}) => {
  await page.setViewportSize({ width: 360, height: 740 });
  for (const [reducedMotion, atOnce] of [
    ["reduce", true],
    ["no-preference", false],
  ]) {
    await page.emulateMedia({ reducedMotion });
    await open(page, "#weave-at=14.108");
    const weave = sectionOf(page, "weave");
    // The learner has scrolled the picture back to its start; the next write is at its far end.
    const [before, scrolled] = await weave.nextWrite.evaluate(async (button) => {
      const box = button.closest("section").querySelector("[role=group][aria-label='Picture of the moment']");
      box.scrollLeft = 0;
      const start = box.scrollLeft;
      button.click();
      await new Promise((done) => setTimeout(done, 0));
      return [start, box.scrollLeft];
    });
    await expect(weave.writeCounter).toHaveText("Write 109 of 121");
    const settled = await weave.pictureBox.evaluate(async (box) => {
      for (let still = 0, last = -1; still < 5;) {
        await new Promise((done) => requestAnimationFrame(done));
        still = box.scrollLeft === last ? still + 1 : 0;
        last = box.scrollLeft;
      }
      return box.scrollLeft;
    });
    expect(settled, `${reducedMotion}: the box followed the write`).toBeGreaterThan(before);
    expect(scrolled === settled, `${reducedMotion}: there once the click's work was done`).toBe(atOnce);
  }
});
