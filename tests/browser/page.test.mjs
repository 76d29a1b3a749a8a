// The page as a whole: it asks for nothing but itself, people of every ability can use it on a
// wide screen and a phone, in a light and a dark scheme, in the system's colours and on paper, its
// pictures fit, and it looks as it should.
import { mkdirSync, readFileSync } from "node:fs";
import AxeBuilder from "@axe-core/playwright";
import { lineOf } from "../source_lines.mjs";
import { toLastStep } from "./cases.mjs";
import { expect, learnerOf, open, pageUrl, sectionOf, test } from "./page.mjs";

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
  await expect(weave.stepCounter).toHaveText("Step 1 of 13");
  await toLastStep(learnerOf(page), "weave");
  await Promise.all([page.waitForEvent("download"), weave.download.click()]);
  expect(requested.filter((url) => !url.startsWith("blob:"))).toEqual([pageUrl]);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute("content");
  expect(policy).toMatch(/^default-src 'none'; script-src 'sha256-[^']+' 'wasm-unsafe-eval'; style-src/);
});

for (const screen of screens) {
  test(`no accessibility violation on a ${screen.name} while a question waits, and after a wrong answer`, async ({
    page,
  }) => {
    await page.setViewportSize(screen);
    await open(page, "#turnabout-at=3.3&turnabout-predict=links");
    const turnabout = sectionOf(page, "turnabout");
    const check = async () => {
      const results = await new AxeBuilder({ page }).withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]).analyze();
      expect(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`)).toEqual([]);
    };
    await turnabout.nextWrite.click();
    const turned = lineOf("turnabout/header_list.cpp", "current->next = previous;");
    const question = turnabout.region.getByRole("group", { name: new RegExp(` Line ${turned}: `) });
    await expect(question).toBeVisible();
    await check();
    await question.getByRole("button", { name: "header", exact: true }).click();
    await expect(turnabout.region.locator("p.verdict")).toHaveText(/^Not so: you chose header\./);
    await check();
  });

  for (const colorScheme of ["light", "dark"]) {
    test(`no accessibility violation on a ${screen.name}, ${colorScheme}, first step and last`, async ({ page }) => {
      await page.setViewportSize(screen);
      await page.emulateMedia({ colorScheme });
      await open(page);
      const check = async () => {
        const results = await new AxeBuilder({ page }).withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]).analyze();
        expect(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`)).toEqual([]);
      };
      await check();
      await toLastStep(learnerOf(page), "weave");
      await toLastStep(learnerOf(page), "turnabout");
      await sectionOf(page, "weave").field("List A").fill("x");
      await sectionOf(page, "weave").run.click();
      await check();
    });
  }

  test(`on a ${screen.name} the page needs no sideways scrolling; screenshots of each first and last step`, async ({
    page,
  }) => {
    await page.setViewportSize(screen);
    await open(page);
    const folder = "build/page-screenshots";
    mkdirSync(folder, { recursive: true });
    for (const program of ["weave", "turnabout"]) {
      const section = sectionOf(page, program);
      await section.region.screenshot({ path: `${folder}/${program}-first-${screen.name}.png` });
      await toLastStep(learnerOf(page), program);
      await section.region.screenshot({ path: `${folder}/${program}-last-${screen.name}.png` });
    }
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    expect(widths[0]).toBeLessThanOrEqual(widths[1]);
  });
}

test("your own order by a pointer: a line dragged before another, out of the order and back; the panel open on a phone, light and dark, with no accessibility violation", async ({
  page,
}) => {
  await open(page, "#turnabout-order=reverseList:1.2.3.4");
  const turnabout = sectionOf(page, "turnabout");
  const order = turnabout.region.getByRole("list", { name: "Your order" });
  const out = turnabout.region.getByRole("list", { name: "Left out" });
  const lineOfOrder = (list, text) => list.getByRole("listitem").filter({ hasText: text });
  const texts = (list) => list.locator("code").allTextContents();
  await lineOfOrder(order, "current = following;").dragTo(lineOfOrder(order, "Node* const following"));
  await expect
    .poll(() => texts(order))
    .toEqual([
      "current = following;",
      "Node* const following = current->next;",
      "current->next = previous;",
      "previous = current;",
    ]);
  await lineOfOrder(order, "previous = current;").dragTo(out);
  await expect.poll(() => texts(out)).toEqual(["previous = current;"]);
  await lineOfOrder(out, "previous = current;").dragTo(lineOfOrder(order, "current->next = previous;"));
  await expect
    .poll(() => texts(order))
    .toEqual([
      "current = following;",
      "Node* const following = current->next;",
      "previous = current;",
      "current->next = previous;",
    ]);
  await expect.poll(() => texts(out)).toEqual([]);
  // Line 4 uses what line 1 declares: the compiler refused this order, and says so beside it.
  await turnabout.run.click();
  await expect(turnabout.region.locator(".order-error")).toHaveText(
    /^The compiler refuses this order, at line 1 of it: /,
  );
  await page.setViewportSize(screens[1]);
  for (const colorScheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme });
    const results = await new AxeBuilder({ page }).withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]).analyze();
    expect(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`)).toEqual([]);
  }
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  expect(widths[0]).toBeLessThanOrEqual(widths[1]);
});

// Whether the section's picture is wider than its box, at each moment from the first to the last.
async function overflows(section) {
  return section.pictureBox.evaluate((box) => box.scrollWidth > box.clientWidth);
}

test("on a phone, a picture of up to six nodes fits its box, and a longer list scrolls inside it by the keys", async ({
  page,
}) => {
  await page.setViewportSize({ width: 360, height: 740 });
  await open(page);
  const weave = sectionOf(page, "weave");
  // The three first nodes, the nine insertions and the printing of both lists.
  for (let step = 1; step <= 13; step += 1) {
    await expect(weave.stepCounter).toHaveText(`Step ${step} of 15`);
    expect(await overflows(weave), await weave.stepCounter.textContent()).toBe(false);
    await weave.nextStep.click();
  }
  const turnabout = sectionOf(page, "turnabout");
  await turnabout.field("Values").fill("1 2 3 4 5");
  await turnabout.run.click();
  while ((await turnabout.nextWrite.getAttribute("aria-disabled")) === "false") {
    expect(await overflows(turnabout), await turnabout.writeCounter.textContent()).toBe(false);
    await turnabout.nextWrite.click();
  }

  await turnabout.field("Values").fill("1 2 3 4 5 6 7 8 9 10 11 12");
  await turnabout.run.click();
  expect(await overflows(turnabout)).toBe(true);
  const box = turnabout.pictureBox;
  await box.focus();
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await expect.poll(() => box.evaluate((element) => element.scrollLeft)).toBeGreaterThan(0);
  await expect(turnabout.writeCounter).toHaveText("Write 1 of 77");
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  expect(widths[0]).toBeLessThanOrEqual(widths[1]);
});

test("in the system's colours, marks keep their words and borders, this write its band, and a disabled button reads as one", async ({
  page,
}) => {
  await page.emulateMedia({ forcedColors: "active" });
  await open(page, "#weave-at=14.109");
  const weave = sectionOf(page, "weave");
  const captions = await weave.picture.locator("text.caption").allTextContents();
  expect(captions).toEqual(expect.arrayContaining(["own", "from A", "from B", "skipped"]));
  const boxes = await weave.picture
    .locator("rect.box")
    .evaluateAll((rects) =>
      rects.map((rect) => [
        getComputedStyle(rect).fill,
        getComputedStyle(rect).stroke,
        rect.getAttribute("stroke-dasharray"),
      ]),
    );
  const fills = new Set(boxes.map(([fill]) => fill));
  expect(fills.size, "the system's colours, not the marks' fills").toBe(1);
  expect(
    boxes.some(([, , dashes]) => dashes !== null),
    "a dashed border for the skipped nodes",
  ).toBe(true);
  // Every node that carries a mark has its word over it, where the fill no longer tells.
  const unworded = await weave.picture.evaluate(
    (svg) =>
      [...svg.querySelectorAll("g.node")].filter((node) => {
        const cell = node.querySelector("rect");
        if (/\bm0\b/.test(cell.getAttribute("class"))) {
          return false;
        }
        const box = cell.getBoundingClientRect();
        return ![...svg.querySelectorAll("text.caption")].some((caption) => {
          const word = caption.getBoundingClientRect();
          return word.bottom <= box.top && word.left < box.right && box.left < word.right;
        });
      }).length,
  );
  expect(unworded, "nodes with a mark and no word").toBe(0);
  // This write's link stands out by its shape, a band under it, which no link set earlier has; and
  // so do their swatches in the key.
  const links = await weave.picture.evaluate((svg) => ({
    bands: [...svg.querySelectorAll("path.trail")].map((band) => getComputedStyle(band).stroke),
    now: svg.querySelectorAll("path.line.now").length,
    earlier: svg.querySelectorAll("path.line.set:not(.now)").length,
    canvas: getComputedStyle(svg.querySelector("rect.paper")).fill,
  }));
  expect(links.now).toBe(1);
  expect(links.earlier).toBeGreaterThan(5);
  expect(links.bands.length).toBe(1);
  expect(links.bands[0], "the band is not the paper's colour").not.toBe(links.canvas);
  const swatches = await weave.key.evaluate((key) =>
    Object.fromEntries(
      [...key.querySelectorAll("li")].map((line) => [line.textContent.trim(), line.querySelectorAll(".trail").length]),
    ),
  );
  expect(swatches["set by this write"]).toBe(1);
  expect(swatches["set earlier in this step"]).toBe(0);
  const turnabout = sectionOf(page, "turnabout");
  const colours = async (button) =>
    button.evaluate((element) => [getComputedStyle(element).color, getComputedStyle(element).borderTopStyle]);
  expect(await colours(turnabout.previousStep)).not.toEqual(await colours(turnabout.nextStep));
});

test("the source is the function's own lines as the repository holds them, numbered, without the analysers' comments", async ({
  page,
}) => {
  await open(page);
  const weave = sectionOf(page, "weave");
  const inNode = (statement) => lineOf("node/node.cpp", statement);
  const made = inNode("auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));");
  await expect(weave.source.getByText(`node/node.cpp, line ${made}`, { exact: true })).toBeVisible();
  const lines = await weave.source
    .getByRole("listitem")
    .evaluateAll((items) => items.map((item) => [item.value, item.textContent]));
  const file = readFileSync("node/node.cpp", "utf8").split("\n");
  // createNode, from its first line to the closing brace after its return.
  const [first, last] = [inNode("Node* createNode(std::int32_t value) {"), inNode("return node;") + 1];
  expect(lines.map(([number]) => number)).toEqual(Array.from({ length: last - first + 1 }, (_, i) => first + i));
  for (const [number, text] of lines) {
    expect(text, `line ${number}`).not.toMatch(/NOLINT|cppcheck/);
    expect(file[number - 1].startsWith(text), `line ${number} is the file's, shortened at most by a comment`).toBe(
      true,
    );
  }
  const [analysers, exit] = [
    inNode("// NOLINTNEXTLINE(cppcoreguidelines-no-malloc)"),
    inNode("std::exit(EXIT_FAILURE);"),
  ];
  expect(lines.find(([number]) => number === analysers)[1]).toBe("");
  expect(lines.find(([number]) => number === exit)[1]).toBe("        std::exit(EXIT_FAILURE);");
  expect(lines.at(-1)).toEqual([last, "}"]);
});

// WCAG's contrast of two colours given as "rgb(r, g, b)".
function contrast(first, second) {
  const luminance = (colour) => {
    const [r, g, b] = colour
      .match(/\d+(\.\d+)?/g)
      .slice(0, 3)
      .map((c) => {
        const value = Number(c) / 255;
        return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
      });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

for (const colorScheme of ["light", "dark"]) {
  test(`in a ${colorScheme} scheme, every box's border and every link stands out from the paper (3:1)`, async ({
    page,
  }) => {
    await page.emulateMedia({ colorScheme });
    await open(page, "#weave-at=14.110&values=1,2,3&turnabout-at=3.8");
    for (const program of ["weave", "turnabout"]) {
      const picture = sectionOf(page, program).picture;
      const paper = await picture.locator("rect.paper").evaluate((rect) => getComputedStyle(rect).fill);
      const strokes = await picture
        .locator("rect.box, path.line")
        .evaluateAll((shapes) => shapes.map((shape) => getComputedStyle(shape).stroke));
      expect(strokes.length).toBeGreaterThan(10);
      for (const stroke of new Set(strokes)) {
        expect(contrast(stroke, paper), `${stroke} on ${paper}`).toBeGreaterThanOrEqual(3);
      }
    }
  });
}

test("on paper, each picture is whole", async ({ page }) => {
  await open(page, "#values=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20");
  await page.emulateMedia({ media: "print" });
  const turnabout = sectionOf(page, "turnabout");
  const [overflow, width, boxWidth] = await turnabout.pictureBox.evaluate((box) => [
    getComputedStyle(box).overflowX,
    box.querySelector("svg").getBoundingClientRect().width,
    box.clientWidth,
  ]);
  expect(overflow).toBe("visible");
  expect(width).toBeLessThanOrEqual(boxWidth);
});

test("the picture is never shown faded: no fade as it changes, whatever motion the reader asks for", async ({
  page,
}) => {
  for (const reducedMotion of ["reduce", "no-preference"]) {
    await page.emulateMedia({ reducedMotion });
    await open(page);
    const weave = sectionOf(page, "weave");
    for (let write = 0; write < 3; write += 1) {
      await weave.nextWrite.click();
      const seen = await weave.picture.evaluate((svg) => [
        getComputedStyle(svg).opacity,
        svg.getAnimations().length,
        getComputedStyle(svg.parentElement).opacity,
      ]);
      expect(seen, reducedMotion).toEqual(["1", 0, "1"]);
    }
  }
});
