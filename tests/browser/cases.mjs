// The cases the page is tested by in every browser: each is a learner's use of the page, through a
// driver of that browser that finds things by their accessible names (page.mjs for Playwright and
// Chromium, tests/firefox/driver.mjs for Puppeteer and Firefox). A driver gives:
//   open(fragment), reload(), url(), limitFirstMemory() (before open: the first memory the page
//   makes for the module cannot grow), fill(program, label, text), pressIn(program, label, key),
//   click(program, button), focusButton(program, button), focusPicture(program), press(key),
//   setViewport({ width, height, scale, touch }) (scale: device pixels to a CSS pixel, 2 for a page
//   zoomed to 200 %; touch: a screen taken by touch), goTo(fragment) (the address's fragment
//   changed, as a link followed within the page changes it), evaluateIn(program, fn, arg) -> fn(the
//   section's element, arg) run in the page, read(program, what), field(program, label) -> {
//   value, error, invalid }, disabled(program, button), focused() -> the accessible name of what
//   has the focus, clickTitle() (a click on the page's title, outside both sections), holdTimers()
//   (before open: the page's setTimeout and clearTimeout are holdPageTimers's, so that its timers,
//   Play's ticks among them, wait for the case), runTimers(ms) (the page's time moved on by ms:
//   each timer that falls due runs, and finishes what it started, before the next)
// where `what` is one of: step, write, output, problem, shown (the note of which run is shown),
// picture (its accessible name), said (the write's sentence beside it), announcement (what the
// live region says), text (the picture in words), stack, where, line (the source line marked as
// the write's), lineNumber.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { lineOf } from "../source_lines.mjs";

// The page the tests open, as a file: URL: the one the page's build has just made, or the one
// LISTS_PAGE names (the committed docs/lists.html, say). A page that is not there stops the tests
// at once, naming the build that makes it.
export function pageToTest() {
  const page = resolve(process.env.LISTS_PAGE ?? "build/page/page/lists.html");
  if (!existsSync(page)) {
    throw new Error(`${page} is not there: build it with \`cmake --workflow --preset page\` (or tools/make-docs)`);
  }
  return pathToFileURL(page).href;
}

// In the page, before its script runs: setTimeout and clearTimeout whose timers fire only when the
// case moves the page's time on, with heldTimers.runFor(ms); each timer due by then runs in the
// order due, and the promise it returns (a tick of Play renders the moment) settles before the next.
// A case that plays then reads the page between ticks however slow the machine.
export function holdPageTimers() {
  const waiting = new Map();
  let now = 0;
  let made = 0;
  window.setTimeout = (callback, delay = 0, ...args) => {
    made += 1;
    waiting.set(made, { due: now + Math.max(0, Number(delay) || 0), callback, args });
    return made;
  };
  window.clearTimeout = (id) => {
    waiting.delete(id);
  };
  window.heldTimers = {
    async runFor(ms) {
      const end = now + ms;
      for (;;) {
        const [next] = [...waiting]
          .filter(([, timer]) => timer.due <= end)
          .sort(([first, a], [second, b]) => a.due - b.due || first - second);
        if (next === undefined) {
          break;
        }
        const [id, timer] = next;
        waiting.delete(id);
        now = timer.due;
        await timer.callback(...timer.args);
      }
      now = end;
    },
  };
}

// What the built program writes, byte for byte; LISTDEMO_BUILD names the build (default build/ci).
export function nativeOutput(program) {
  const build = resolve(process.env.LISTDEMO_BUILD ?? "build/ci");
  return execFileSync(`${build}/${program}/${program}`, { encoding: "utf8" });
}

// Waits until `read()` gives `expected` (a string, or a pattern it matches), for up to 5 s.
export async function until(read, expected, message = "") {
  const matches = (value) => (expected instanceof RegExp ? expected.test(value) : value === expected);
  let value;
  for (const started = Date.now(); Date.now() - started < 5000;) {
    value = await read();
    if (matches(value)) {
      return value;
    }
    await new Promise((done) => setTimeout(done, 25));
  }
  assert.fail(`${message}${message ? ": " : ""}${JSON.stringify(value)} is not ${expected}`);
}

// The lines of the list code that the cases name, each found by the statement it holds.
const inNode = (statement) => lineOf("node/node.cpp", statement);
const inSortedList = (statement) => lineOf("weave/sorted_list.cpp", statement);
const inHeaderList = (statement) => lineOf("turnabout/header_list.cpp", statement);
const linkCleared = inNode("node->next = nullptr;");
const turned = inHeaderList("current->next = previous;");
const headerLinked = inHeaderList("header->next = previous;");

const counted = (text) => Number(/of (\d+)$/.exec(text)[1]);

// Steps forward with Next step until the run's last step, which lands on its last write.
export async function toLastStep(page, program) {
  const count = counted(await page.read(program, "step"));
  for (let step = Number(/Step (\d+)/.exec(await page.read(program, "step"))[1]); step < count; step += 1) {
    await page.click(program, "Next step");
    await until(() => page.read(program, "step"), `Step ${step + 1} of ${count}`);
  }
}

// In the page: steps a section on with its own Next write, from the moment shown to the end of its
// step (`through` "step") or of its run ("run"), and at each moment tells what of it a learner
// could not see at once: a control or counter, the write's words or the picture's box outside the
// window, the source line of the write outside the window or its own box, or the page scrolled
// since the walk began. The page is first scrolled as a learner scrolls it, the section's controls
// at the top of the window.
export async function walkInView(region, through) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const buttons = [
    "Previous step",
    "Next step",
    "Start of step",
    "Start of next step",
    "Previous write",
    "Next write",
    "Play",
  ].map((name) => [name, named("button", name)]);
  const counters = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const box = named("[role=group]", "Picture of the moment");
  const lines = named("figure", "Source").querySelector("ol");
  const within = (rect, outer) =>
    rect.width > 0 &&
    rect.height > 0 &&
    rect.left >= outer.left - 0.5 &&
    rect.right <= outer.right + 0.5 &&
    rect.top >= outer.top - 0.5 &&
    rect.bottom <= outer.bottom + 0.5;
  buttons[0][1].scrollIntoView({ block: "start" });
  const screen = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  const started = [scrollX, scrollY];
  const firstStep = counters[0].textContent;
  const problems = [];
  let moments = 0;
  for (;;) {
    moments += 1;
    const at = `${counters[0].textContent}, ${counters[1].textContent}`;
    const said = document.getElementById(box.getAttribute("aria-describedby").split(" ")[0]);
    const shown = [
      ...buttons,
      ...counters.map((counter) => ["its counter", counter]),
      ["the write's words", said],
      ["the picture's box", box],
    ];
    for (const [name, element] of shown) {
      if (!within(element.getBoundingClientRect(), screen)) {
        problems.push(`${at}: ${name} is not in view`);
      }
    }
    const line = lines.querySelector("[aria-current=true]")?.getBoundingClientRect();
    if (!line || !within(line, screen) || !within(line, lines.getBoundingClientRect())) {
      problems.push(`${at}: the line of the write is not in view`);
    }
    if (scrollX !== started[0] || scrollY !== started[1]) {
      problems.push(`${at}: the page scrolled from ${started} to ${scrollX},${scrollY}`);
    }
    const next = named("button", "Next write");
    if (next.getAttribute("aria-disabled") === "true" || problems.length > 10) {
      break;
    }
    next.click();
    await new Promise((done) => setTimeout(done, 0));
    if (through === "step" && counters[0].textContent !== firstStep) {
      break;
    }
  }
  return { moments, problems };
}

// In the page: once the picture's box has stopped scrolling, what this write set (its bands, and
// its arrow or words) and the names of the variables and lists that `names` lists, that are not
// inside the part of the box in view.
export async function outOfBox(region, names) {
  const box = [...region.querySelectorAll("[role=group]")].find(
    (group) => group.getAttribute("aria-label") === "Picture of the moment",
  );
  for (let still = 0, last = ""; still < 5;) {
    await new Promise((done) => requestAnimationFrame(done));
    const now = `${box.scrollLeft} ${box.scrollTop}`;
    still = now === last ? still + 1 : 0;
    last = now;
  }
  const view = box.getBoundingClientRect();
  const svg = box.querySelector("svg");
  const marked = [...svg.querySelectorAll(".band, .trail, .now")].map((element) => [
    element.textContent || element.getAttribute("class"),
    element,
  ]);
  const named = [...svg.querySelectorAll("text.name, text.root")]
    .filter((text) => names.includes(text.textContent))
    .map((text) => [text.textContent, text]);
  return [...marked, ...named]
    .filter(([, element]) => {
      const rect = element.getBoundingClientRect();
      return (
        rect.left < view.left - 0.5 ||
        rect.right > view.left + box.clientWidth + 0.5 ||
        rect.top < view.top - 0.5 ||
        rect.bottom > view.top + box.clientHeight + 0.5
      );
    })
    .map(([name]) => name);
}

// In the page: each line of the key that reaches past its box, or the key wider than it.
export function keyCut(region) {
  const key = [...region.querySelectorAll("[role=group]")].find((group) => group.getAttribute("aria-label") === "Key");
  const edge = key.getBoundingClientRect();
  const cut = [...key.querySelectorAll("li")]
    .filter((line) => {
      const rect = line.getBoundingClientRect();
      return rect.left < edge.left - 0.5 || rect.right > edge.right + 0.5;
    })
    .map((line) => line.textContent);
  return key.scrollWidth > key.clientWidth ? [...cut, "the key is wider than its box"] : cut;
}

const capValues = Array.from({ length: 20 }, (_, i) => i + 1).join(",");

// In the page: the question waiting in the section, as a learner meets it: the name of its group,
// its answers' names in their order, and the number of the source line marked as about to run;
// null when none waits.
export function questionIn(region) {
  const named = [...region.querySelectorAll("[role=group][aria-labelledby]")]
    .filter((group) => !group.hidden)
    .map((group) => [group, document.getElementById(group.getAttribute("aria-labelledby")).textContent])
    .find(([, name]) => /^(Where|What|Which) .+\? Line \d+: /.test(name));
  if (!named) {
    return null;
  }
  const [group, name] = named;
  const nameOf = (button) =>
    [...button.childNodes]
      .filter((node) => !(node.nodeType === Node.ELEMENT_NODE && node.getAttribute("aria-hidden") === "true"))
      .map((node) => node.textContent)
      .join("");
  const buttons = [...group.querySelectorAll("button")].filter((button) => nameOf(button) !== "Show the write");
  const answers = buttons.map(nameOf);
  const next = [...region.querySelectorAll("figure")]
    .find((figure) => figure.getAttribute("aria-label") === "Source")
    .querySelector("li[aria-current=step]");
  return {
    name,
    answers,
    next: next?.value ?? null,
    focused: nameOf(document.activeElement),
    hint: group.textContent.includes("Keys: an answer's number chooses it"),
    keys: buttons.map((button) => button.querySelector("kbd")?.textContent ?? ""),
  };
}

// In the page: the values of the nodes the picture outlines, as a wrong answer's (dash-dot) and as
// what the write stored.
export function outlinedIn(region) {
  const svg = region.querySelector("svg[role=img]");
  const around = (outline) => {
    const box = outline?.getBoundingClientRect();
    const node =
      box &&
      [...svg.querySelectorAll("g.node")].find((g) => {
        const cell = g.querySelector("rect").getBoundingClientRect();
        return cell.left >= box.left && cell.right <= box.right && cell.top >= box.top && cell.bottom <= box.bottom;
      });
    return node?.querySelector("text").textContent ?? null;
  };
  return { chosen: around(svg.querySelector("rect.chosen")), stored: around(svg.querySelector("rect.stored")) };
}

// The page's title, its one heading outside both sections.
export const pageTitle = "weave and turnabout, step by step";

// In the page: the captions over the nodes of the section's picture, in the order drawn.
export const captionsIn = (region) =>
  [...region.querySelectorAll("svg[role=img] text.caption")].map((text) => text.textContent);

// In the page: what the page says the step does after the write shown (the picture box's second
// description).
export const afterIn = (region) => {
  const box = [...region.querySelectorAll("[role=group]")].find(
    (group) => group.getAttribute("aria-label") === "Picture of the moment",
  );
  return document.getElementById(box.getAttribute("aria-describedby").split(" ")[1]).textContent;
};

// In the page: from the first call on, each thing the section's live region is given to say; the
// next calls give what it was given so far.
export const listenToLive = (region) => {
  const live = region.querySelector("[aria-live=polite]");
  if (!live.said) {
    live.said = [];
    new MutationObserver(() => live.said.push(live.textContent)).observe(live, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  }
  return live.said;
};

// In the page: the code of the step shown, above its source.
export const codeIn = (region) => region.querySelector("pre.code").textContent;

// In the page: the key beside the section's picture, in words.
export const keyIn = (region) =>
  [...region.querySelectorAll("[role=group]")].find((group) => group.getAttribute("aria-label") === "Key").textContent;

// In the page: what the Play button reads, Play or Pause.
export const playLabelIn = (region) =>
  [...region.querySelectorAll("button")].find((button) => ["Play", "Pause"].includes(button.textContent)).textContent;

// Goes on with Next write (or, by the keys alone, with → on it) until a question waits, and gives
// it; null at the end of the run.
export async function toQuestion(page, program, { keys = false } = {}) {
  for (;;) {
    const question = await page.evaluateIn(program, questionIn);
    if (question !== null) {
      return question;
    }
    if ((await page.disabled(program, "Next write")) === "true") {
      return null;
    }
    const at = `${await page.read(program, "step")} ${await page.read(program, "write")}`;
    if (keys) {
      await page.press("ArrowRight");
    } else {
      await page.click(program, "Next write");
    }
    await until(
      async () =>
        (await page.evaluateIn(program, questionIn)) !== null
          ? "moved"
          : `${await page.read(program, "step")} ${await page.read(program, "write")}` !== at
            ? "moved"
            : "waiting",
      "moved",
      `${program}: Next write from ${at}`,
    );
  }
}

// Answers each question of a step, in order, with the answer a table gives, and checks that each
// is asked at its line, about what the table says: [line, what it stores into, the answer]. The
// step ends at the write after its last question, or at its last write.
async function answerEach(page, program, table, { keys = false } = {}) {
  for (const [index, [line, subject, answer]] of table.entries()) {
    const question = await toQuestion(page, program, { keys });
    assert.ok(question, `question ${index + 1} is asked`);
    assert.match(
      question.name,
      new RegExp(`^(Where will|What will|Which value will) .+\\? Line ${line}: `),
      `question ${index + 1}`,
    );
    assert.ok(question.name.includes(subject), `${question.name} asks about ${subject}`);
    assert.equal(question.next, line, "the line about to run is marked");
    assert.ok(question.answers.includes(answer), `${answer} is among ${question.answers.join(" | ")}`);
    if (keys && index % 2 === 0) {
      await page.press(question.keys[question.answers.indexOf(answer)]);
    } else if (keys) {
      assert.equal(question.focused, question.answers[0], "the first answer takes the focus");
      for (let i = 0; i < question.answers.indexOf(answer); i += 1) {
        await page.press("ArrowRight");
      }
      await page.press("Enter");
    } else {
      await page.click(program, answer);
    }
    await until(
      async () => ((await page.evaluateIn(program, questionIn)) === null ? "answered" : "waiting"),
      "answered",
    );
  }
}

const ownValues = [
  {
    name: "a value below 0 becomes list A's first node, and the merge copies the 0 after it",
    program: "weave",
    fields: { "List A": "5, -1 3", "List B": "" },
    lines: "List A: -1 0 3 5 \nList B: 0 \nMerged List C: 0 0 3 5 \n",
  },
  {
    name: "equal values in both lists are all copied",
    program: "weave",
    fields: { "List A": "7 7", "List B": "7" },
    lines: "List A: 0 7 7 \nList B: 0 7 \nMerged List C: 0 7 7 7 \n",
  },
  {
    name: "the extremes of the 32-bit range, and a minus sign as word processors type it",
    program: "weave",
    fields: { "List A": "2147483647", "List B": "\u22122147483648" },
    lines: "List A: 0 2147483647 \nList B: -2147483648 0 \nMerged List C: 0 0 2147483647 \n",
  },
  {
    name: "a list of three, signs and 0 among them",
    program: "turnabout",
    fields: { Values: "9, -3 0" },
    lines: "Original list: 9 -3 0 \nReversed list: 0 -3 9 \n",
  },
  {
    name: "the header alone",
    program: "turnabout",
    fields: { Values: "" },
    lines: "Original list: \nReversed list: \n",
  },
];

// In the page: steps the section through the rest of its step with its own Next write (with `back`,
// back to its start with Previous write), and tells at which moments its picture's box did not move
// as little as it could to keep the part of the picture to follow (its data-focus) 12 px inside it:
// a box that moved though the part stood 12 px inside it, or that stopped elsewhere than with the
// part's near edge 12 px from its own (its far edge, where the part is too large), as far as the
// box scrolls. A smooth scroll is waited for up to two seconds; a box that must stay is watched for
// six frames.
export async function boxMovesLeast(region, back = false) {
  const named = (selector, name) =>
    [...region.querySelectorAll(selector)].find(
      (element) => element.textContent === name || element.getAttribute("aria-label") === name,
    );
  const box = named("[role=group]", "Picture of the moment");
  const next = named("button", back ? "Previous write" : "Next write");
  const [stepCounter, writeCounter] = [...region.querySelectorAll("span")].filter((span) =>
    /^(Step|Write) \d+ of \d+$/.test(span.textContent),
  );
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const margin = 12;
  // Along each axis: the part to follow, from and to, in the box's scrolled content.
  const part = () => {
    const svg = box.querySelector("svg");
    const drawn = svg.getBoundingClientRect();
    const view = box.getBoundingClientRect();
    const scale = drawn.width / svg.width.baseVal.value;
    const [left, top, right, bottom] = svg.dataset.focus.split(" ").map((value) => Number(value) * scale);
    const x = drawn.left - view.left - box.clientLeft + box.scrollLeft;
    const y = drawn.top - view.top - box.clientTop + box.scrollTop;
    return [
      {
        from: x + left,
        to: x + right,
        size: box.clientWidth,
        most: box.scrollWidth - box.clientWidth,
        at: "scrollLeft",
      },
      {
        from: y + top,
        to: y + bottom,
        size: box.clientHeight,
        most: box.scrollHeight - box.clientHeight,
        at: "scrollTop",
      },
    ];
  };
  const inside = ({ from, to, size }, at) => from - margin >= at - 0.5 && to + margin <= at + size + 0.5;
  // Where the least move puts the box: the part's near edge 12 px from its own, or its far one.
  const least = ({ from, to, size, most }, at) => {
    const wanted = to - from + 2 * margin > size || from - margin < at ? from - margin : to + margin - size;
    return Math.min(most, Math.max(0, wanted));
  };
  const step = stepCounter.textContent;
  const missed = [];
  let moments = 0;
  while (next.getAttribute("aria-disabled") !== "true") {
    const write = writeCounter.textContent;
    const before = { scrollLeft: box.scrollLeft, scrollTop: box.scrollTop };
    next.click();
    while (writeCounter.textContent === write) {
      await frame();
    }
    if (stepCounter.textContent !== step) {
      break;
    }
    moments += 1;
    const axes = part();
    const stays = axes.every((axis) => inside(axis, before[axis.at]));
    const wanted = axes.map((axis) => (stays ? before[axis.at] : least(axis, before[axis.at])));
    const there = () => axes.every((axis, i) => Math.abs(box[axis.at] - wanted[i]) <= 1);
    if (stays) {
      for (let watched = 0; watched < 6 && there(); watched += 1) {
        await frame();
      }
    } else {
      for (const started = performance.now(); !there() && performance.now() - started < 2000;) {
        await frame();
      }
    }
    if (!there()) {
      missed.push(
        `${writeCounter.textContent}: ${axes.map((axis, i) => `${axis.at} ${Math.round(box[axis.at])}, not ${Math.round(wanted[i])}`).join(", ")}`,
      );
    }
  }
  return { moments, missed: missed.slice(0, 10) };
}

export const cases = [
  ...[
    { width: 1280, height: 720 },
    { width: 1366, height: 768 },
  ].map((screen) => ({
    name: `at ${screen.width} by ${screen.height}, every write of both programs' own runs shows its controls, its words, its picture and its source line at once, and the page stays where it is`,
    async run(page) {
      await page.setViewport(screen);
      await page.open();
      for (const [program, writes] of [
        ["weave", 288],
        ["turnabout", 73],
      ]) {
        const walked = await page.evaluateIn(program, walkInView, "run");
        assert.deepEqual(walked.problems, [], program);
        assert.equal(walked.moments, writes, `${program}: every write`);
      }
    },
  })),

  {
    name: "at 1280 by 720, the merge of 20 values a list, the largest picture, write by write in view the same way",
    async run(page) {
      await page.setViewport({ width: 1280, height: 720 });
      await page.open(`#a=${capValues}&b=${capValues}&weave-at=45.1`);
      await until(() => page.read("weave", "step"), "Step 45 of 46");
      const walked = await page.evaluateIn("weave", walkInView, "step");
      assert.deepEqual(walked.problems, []);
      assert.equal(walked.moments, 1124);
    },
  },

  {
    name: "on a phone, at each write of the reversal of 12 values, forward and back, the picture's box moves as little as it can to keep the part to follow 12 px inside it",
    async run(page) {
      await page.setViewport({ width: 360, height: 740 });
      await page.open("#values=1,2,3,4,5,6,7,8,9,10,11,12&turnabout-at=3.1");
      await until(() => page.read("turnabout", "write"), "Write 1 of 64");
      const followed = await page.evaluateIn("turnabout", boxMovesLeast);
      assert.deepEqual(followed.missed, []);
      assert.equal(followed.moments, 63);
      await page.goTo("#values=1,2,3,4,5,6,7,8,9,10,11,12&turnabout-at=3.64");
      await until(() => page.read("turnabout", "write"), "Write 64 of 64");
      const back = await page.evaluateIn("turnabout", boxMovesLeast, true);
      assert.deepEqual(back.missed, [], "back through the step");
      assert.equal(back.moments, 63);
    },
  },

  {
    name: "on a phone the picture follows the write: at the merge's link of 112 to 120, both nodes, current and node are in view",
    async run(page) {
      await page.setViewport({ width: 360, height: 740 });
      await page.open("#weave-at=14.108");
      await page.click("weave", "Next write");
      await until(() => page.read("weave", "write"), "Write 109 of 121");
      assert.equal(
        await page.read("weave", "said"),
        `Line ${inSortedList("current->next = node;")} of weave/sorted_list.cpp, in insertNode: the link of 112 now points at 120.`,
      );
      assert.deepEqual(await page.evaluateIn("weave", outOfBox, ["current", "node"]), []);
      for (const [step, write] of [
        [14, 2],
        [14, 60],
        [14, 121],
      ]) {
        await page.goTo(`#weave-at=${step}.${write}`);
        await until(() => page.read("weave", "write"), `Write ${write} of 121`);
        assert.deepEqual(await page.evaluateIn("weave", outOfBox, []), [], `write ${write}`);
      }
    },
  },

  {
    name: "on a phone, at each write of weave's release, forward, a list's head pointer set to null is followed with the list's name in view",
    async run(page) {
      await page.setViewport({ width: 360, height: 740 });
      await page.open("#weave-at=15.1");
      await until(() => page.read("weave", "write"), "Write 1 of 66");
      const followed = [];
      for (let write = 1; ; write += 1) {
        const [, list] = /in freeList: (\w+) now points at null\.$/.exec(await page.read("weave", "said")) ?? [];
        if (list !== undefined) {
          followed.push(list);
          assert.deepEqual(await page.evaluateIn("weave", outOfBox, [list]), [], `write ${write}`);
        }
        if (write === 66) {
          break;
        }
        await page.click("weave", "Next write");
        await until(() => page.read("weave", "write"), `Write ${write + 1} of 66`);
      }
      assert.deepEqual(followed, ["listA", "listB", "listC"]);
    },
  },

  {
    name: "at 320 pixels wide, no line of a key is cut, at any step",
    async run(page) {
      await page.setViewport({ width: 320, height: 640 });
      await page.open();
      for (let step = 1; step <= 15; step += 1) {
        await until(() => page.read("weave", "step"), `Step ${step} of 15`);
        assert.deepEqual(await page.evaluateIn("weave", keyCut), [], `step ${step}`);
        if (step < 15) {
          await page.click("weave", "Next step");
        }
      }
    },
  },

  // The release is the last step: every node the run made, freed one by one, each write of it shown,
  // and each release a moment of its own.
  ...[
    ["weave", 15, 66, 21, "weave::freeList(&listA)\nweave::freeList(&listB)\nweave::freeList(&listC)"],
    ["turnabout", 4, 15, 5, "turnabout::freeList(list)"],
  ].map(([program, steps, writes, nodes, code]) => ({
    name: `${program}: the defaults are the program's values; the last step releases all ${nodes} nodes in ${writes} writes and releases, and its output is the program's bytes`,
    async run(page) {
      await page.open();
      assert.equal(await page.read(program, "step"), `Step 1 of ${steps}`);
      await toLastStep(page, program);
      assert.equal(await page.read(program, "write"), `Write ${writes} of ${writes}`);
      assert.equal(await page.evaluateIn(program, codeIn), code, "the step's code");
      assert.equal(await page.read(program, "output"), nativeOutput(program));
      const freed = (await page.read(program, "text")).split("\n").find((line) => line.startsWith("freed: "));
      assert.equal(freed?.split(", ").length, nodes, `${freed}`);
      assert.deepEqual(await page.evaluateIn(program, captionsIn), Array(nodes).fill("freed"));
      assert.match(
        await page.evaluateIn(program, keyIn),
        /freed: a node the list code released/,
        "the key is the step's own",
      );
      await page.click(program, "Start of step");
      await until(() => page.read(program, "write"), `Write 1 of ${writes}`);
      assert.deepEqual(
        (await page.evaluateIn(program, captionsIn)).filter((caption) => caption === "freed"),
        [],
        "nothing freed yet at the step's first write",
      );
    },
  })),

  {
    name: "moving back shows each moment as it was, and a new Run shows its own moments, not the run before",
    async run(page) {
      await page.open();
      const moment = async (program) =>
        (
          await Promise.all([
            ...["step", "write", "picture", "said", "text", "output", "line"].map((what) => page.read(program, what)),
            page.evaluateIn(program, keyIn),
            page.evaluateIn(program, codeIn),
          ])
        ).join("\n| ");
      const seen = [await moment("weave")];
      for (let press = 0; press < 6; press += 1) {
        await page.click("weave", "Next write");
        await until(async () => ((await moment("weave")) !== seen.at(-1) ? "moved" : "still"), "moved");
        seen.push(await moment("weave"));
      }
      for (let back = seen.length - 2; back >= 0; back -= 1) {
        await page.click("weave", "Previous write");
        await until(() => moment("weave"), seen[back], `back to moment ${back + 1}`);
      }

      // The same learner's moves, on a page that opened with 3 4, and on one that showed 1 2 3 4 first.
      const moves = [
        "Next write",
        "Next write",
        "Next write",
        "Next write",
        "Next write",
        "Next step",
        "Start of step",
        "Next step",
        "Next step",
        "Previous write",
      ];
      const walk = async () => {
        const moments = [await moment("turnabout")];
        for (const move of moves) {
          const before = (await page.read("turnabout", "step")) + (await page.read("turnabout", "write"));
          await page.click("turnabout", move);
          await until(
            async () =>
              (await page.read("turnabout", "step")) + (await page.read("turnabout", "write")) !== before
                ? "moved"
                : "still",
            "moved",
            move,
          );
          moments.push(await moment("turnabout"));
        }
        return moments;
      };
      await page.open("#values=3,4");
      await until(() => page.read("turnabout", "step"), "Step 1 of 4");
      const own = await walk();
      await page.open("#values=1,2,3,4&turnabout-at=1.6");
      await until(() => page.read("turnabout", "write"), "Write 6 of 29");
      await page.fill("turnabout", "Values", "3 4");
      await page.click("turnabout", "Run");
      await until(() => page.read("turnabout", "write"), "Write 1 of 17");
      assert.deepEqual(await walk(), own);
    },
  },

  {
    name: "the output at each moment of a print is what the program had written by then, and the words say what comes after",
    async run(page) {
      for (const [write, output] of [
        [1, "List A: "],
        [6, "List A: "],
        [7, "List A: 0 12 36 89 100 \nList B: "],
        [13, "List A: 0 12 36 89 100 \nList B: "],
      ]) {
        await page.open(`#weave-at=13.${write}`);
        await until(() => page.read("weave", "write"), `Write ${write} of 13`);
        assert.equal(await page.read("weave", "output"), output, `write ${write}`);
      }
      assert.equal(
        await page.evaluateIn("weave", afterIn),
        "After this write, before the step ends, the output gets “0 22 43 91 112 120 ⏎”.",
      );
      await page.click("weave", "Previous write");
      await until(() => page.read("weave", "write"), "Write 12 of 13");
      assert.equal(await page.evaluateIn("weave", afterIn), "", "said at the step's last write only");
    },
  },

  {
    name: "under Play, only a step it begins is said; a step button stops it",
    async run(page) {
      // Play ticks only when the case moves the page's time on: at 20 writes a second, every 50 ms.
      await page.holdTimers();
      await page.open("#turnabout-at=1.27");
      await page.select("turnabout", "Speed", "20 writes a second");
      await page.evaluateIn("turnabout", listenToLive);
      await page.click("turnabout", "Play");
      await page.runTimers(150);
      assert.equal(await page.read("turnabout", "step"), "Step 2 of 4", "the last two writes of step 1, then step 2");
      const begun = (step, writes) =>
        new RegExp(`^Step ${step} of 4 begins\\. Write 1 of ${writes}: Line \\d+ of .+\\.$`);
      assert.match(await page.read("turnabout", "announcement"), begun(2, 5));
      await page.runTimers(250);
      assert.equal(await page.read("turnabout", "step"), "Step 3 of 4", "the four other writes of step 2, then step 3");
      assert.match(await page.read("turnabout", "announcement"), begun(3, 24));
      const said = await page.evaluateIn("turnabout", listenToLive);
      assert.equal(said.length, 2, `said once a step, and no write of it: ${said.join(" | ")}`);
      assert.match(said[0], begun(2, 5));
      assert.match(said[1], begun(3, 24));
      for (const button of ["Previous step", "Start of step", "Next step", "Start of next step"]) {
        if ((await page.evaluateIn("turnabout", playLabelIn)) === "Play") {
          await page.click("turnabout", "Play");
        }
        await until(() => page.evaluateIn("turnabout", playLabelIn), "Pause");
        await page.click("turnabout", button);
        const at = `${await page.read("turnabout", "step")} ${await page.read("turnabout", "write")}`;
        await page.runTimers(250);
        assert.equal(
          `${await page.read("turnabout", "step")} ${await page.read("turnabout", "write")}`,
          at,
          `${button} stops Play`,
        );
        assert.equal(await page.evaluateIn("turnabout", playLabelIn), "Play", `${button}: Play reads so again`);
      }
      // At a step's first write, Start of step (Home) has nowhere to go, and stops Play all the same.
      await page.goTo("#turnabout-at=3.1");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      await page.select("turnabout", "Speed", "1 write a second");
      await page.click("turnabout", "Play");
      await page.focusButton("turnabout", "Pause");
      await page.press("Home");
      assert.equal(await page.evaluateIn("turnabout", playLabelIn), "Play");
      await page.runTimers(1200);
      assert.equal(await page.read("turnabout", "write"), "Write 1 of 24");
    },
  },

  {
    name: "a fragment changed while Play goes stops the section it names there, no tick writes the address back, and the other section plays on",
    async run(page) {
      await page.open();
      for (const program of ["turnabout", "weave"]) {
        await page.select(program, "Speed", "20 writes a second");
        await page.click(program, "Play");
      }
      await until(() => page.read("turnabout", "write"), /^Write [3-9] of 29$/);
      await page.goTo("#turnabout-at=3.2");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      const weaveAt = (await page.read("weave", "step")) + (await page.read("weave", "write"));
      await new Promise((done) => setTimeout(done, 300));
      assert.equal(await page.read("turnabout", "write"), "Write 2 of 24");
      assert.equal(await page.evaluateIn("turnabout", playLabelIn), "Play");
      assert.match(await page.url(), /[#&]turnabout-at=3\.2(&|$)/, "the address keeps the moment it named");
      assert.equal(await page.evaluateIn("weave", playLabelIn), "Pause");
      assert.notEqual(
        (await page.read("weave", "step")) + (await page.read("weave", "write")),
        weaveAt,
        "weave goes on",
      );
    },
  },

  ...ownValues.map(({ name, program, fields, lines }) => ({
    name: `${program}: ${name}`,
    async run(page) {
      await page.open();
      for (const [label, value] of Object.entries(fields)) {
        await page.fill(program, label, value);
      }
      await page.click(program, "Run");
      await until(() => page.read(program, "step"), /^Step 1 of /);
      await toLastStep(page, program);
      assert.equal(await page.read(program, "output"), lines);
    },
  })),

  {
    name: "stepping by the buttons, and by the keys of the section that has the focus",
    async run(page) {
      await page.open();
      assert.equal(await page.read("weave", "step"), "Step 1 of 15");
      assert.equal(await page.read("weave", "write"), "Write 1 of 3");
      for (const name of ["Previous step", "Previous write", "Start of step"]) {
        assert.equal(await page.disabled("weave", name), "true", name);
      }
      await page.click("weave", "Next write");
      await until(() => page.read("weave", "write"), "Write 2 of 3");
      await page.click("weave", "Next step");
      await until(() => page.read("weave", "step"), "Step 2 of 15");
      assert.equal(await page.read("weave", "write"), "Write 3 of 3", "Next step lands on the step's last write");
      await page.click("weave", "Next write");
      await until(() => page.read("weave", "step"), "Step 3 of 15");
      assert.equal(await page.read("weave", "write"), "Write 1 of 3");
      await page.click("weave", "Previous write");
      await until(() => page.read("weave", "write"), "Write 3 of 3");
      assert.equal(await page.read("weave", "step"), "Step 2 of 15");
      await page.click("weave", "Start of step");
      await until(() => page.read("weave", "write"), "Write 1 of 3");
      assert.equal(await page.read("weave", "step"), "Step 2 of 15");
      await page.click("weave", "Start of next step");
      await until(() => page.read("weave", "step"), "Step 3 of 15");
      assert.equal(await page.read("weave", "write"), "Write 1 of 3");
      assert.equal(await page.disabled("weave", "Start of step"), "true", "at a step's first write");
      assert.equal(await page.disabled("weave", "Previous write"), "false");
      await page.click("weave", "Previous step");
      await until(() => page.read("weave", "step"), "Step 2 of 15");
      assert.equal(await page.read("weave", "write"), "Write 3 of 3", "Previous step lands on the step's last write");

      await page.focusButton("weave", "Next write");
      await page.press("ArrowLeft");
      await until(() => page.read("weave", "write"), "Write 2 of 3");
      await page.press("Shift+ArrowRight");
      await until(() => page.read("weave", "step"), "Step 3 of 15");
      assert.equal(await page.read("weave", "write"), "Write 3 of 3");
      await page.press("Home");
      await until(() => page.read("weave", "write"), "Write 1 of 3");
      await page.press("PageDown");
      await until(() => page.read("weave", "step"), "Step 4 of 15");
      assert.equal(await page.read("weave", "write"), "Write 1 of 7");
      await page.press("Shift+ArrowLeft");
      await until(() => page.read("weave", "step"), "Step 3 of 15");
      assert.equal(await page.read("turnabout", "step"), "Step 1 of 4", "the other section stays");

      await page.pressIn("weave", "List A", "ArrowRight");
      await page.focusPicture("weave");
      await page.press("ArrowRight");
      await page.focusButton("weave", "Next write");
      for (const key of ["Control+ArrowRight", "Alt+ArrowRight", "Control+ArrowLeft", "Shift+Home", "Shift+PageDown"]) {
        await page.press(key);
      }
      await new Promise((done) => setTimeout(done, 200));
      assert.equal(
        await page.read("weave", "step"),
        "Step 3 of 15",
        "a field, the picture, and keys with Ctrl or Alt keep theirs",
      );
      assert.equal(await page.read("weave", "write"), "Write 3 of 3");

      await page.focusButton("turnabout", "Next step");
      for (let step = 2; step <= 4; step += 1) {
        await page.press("Shift+ArrowRight");
        await until(() => page.read("turnabout", "step"), `Step ${step} of 4`);
      }
      await page.press("ArrowRight");
      await page.press("Shift+ArrowRight");
      await page.press("PageDown");
      await new Promise((done) => setTimeout(done, 200));
      assert.equal(await page.read("turnabout", "step"), "Step 4 of 4", "nothing past the last write");
      assert.equal(await page.read("turnabout", "write"), "Write 15 of 15");
      for (const name of ["Next step", "Next write", "Start of next step"]) {
        assert.equal(await page.disabled("turnabout", name), "true", name);
      }
    },
  },

  {
    name: "turnabout's reversal write by write: each line marked in the source, and previous, current and following drawn",
    async run(page) {
      await page.open("#turnabout-at=2.5");
      await until(() => page.read("turnabout", "write"), "Write 5 of 5", "printList's walk of the four, and null");
      const lines = [
        "Node* previous = nullptr;",
        "Node* current = header->next;",
        "Node* const following = current->next;",
        "current->next = previous;",
        "previous = current;",
        "current = following;",
      ].map(inHeaderList);
      for (const [index, line] of lines.entries()) {
        await page.click("turnabout", "Next write");
        await until(() => page.read("turnabout", "write"), `Write ${index + 1} of 24`);
        assert.equal(await page.read("turnabout", "lineNumber"), String(line));
        assert.equal(await page.read("turnabout", "where"), `turnabout/header_list.cpp, line ${line}`);
        assert.equal(await page.read("turnabout", "stack"), "reverseList");
      }
      assert.equal(await page.read("turnabout", "line"), "        current = following;");
      assert.match(
        await page.read("turnabout", "text"),
        /^list → header → 1 → null\nnot in a list: 2 → 3 → 4 → null\nreverseList: header → header, previous → 1, current → 2, following → 2$/,
      );
      assert.match(await page.read("turnabout", "picture"), /current now points at 2/);
      assert.equal(
        await page.read("turnabout", "said"),
        `Line ${inHeaderList("current = following;")} of turnabout/header_list.cpp, in reverseList: current now points at 2.`,
      );
    },
  },

  {
    name: "weave's merge: a and b walk lists A and B, and each copy says which it was read from",
    async run(page) {
      await page.open("#a=1,4&b=2&weave-at=8.1");
      await until(() => page.read("weave", "step"), "Step 8 of 9");
      assert.equal(await page.read("weave", "stack"), "mergeLists");
      assert.match(
        await page.read("weave", "text"),
        /mergeLists: first → listA, second → listB, result → listC, a → 1$/,
      );
      await page.focusButton("weave", "Next write");
      for (let write = 1; write < 12; write += 1) {
        await page.press("ArrowRight");
      }
      await until(() => page.read("weave", "write"), "Write 12 of 34");
      assert.equal(await page.read("weave", "stack"), "mergeLists › insertNode › createNode");
      assert.match(
        await page.read("weave", "text"),
        /mergeLists: first → listA, second → listB, result → listC, a → 4, b → 2\n/,
      );
      await page.press("Shift+ArrowRight");
      await until(() => page.read("weave", "step"), "Step 9 of 9");
      await page.press("Shift+ArrowLeft");
      await until(() => page.read("weave", "step"), "Step 8 of 9");
      assert.match(await page.read("weave", "picture"), /listC → 0 → 1 → 2 → 4 → null/);
      assert.match(await page.read("weave", "where"), /^output\/write_values\.cpp, line \d+$/);
    },
  },

  {
    name: "the fragment holds the values and the moment shown, so that a link and a reload open there",
    async run(page) {
      await page.open();
      await page.fill("weave", "List A", "5 3");
      await page.fill("weave", "List B", "8");
      await page.click("weave", "Run");
      await until(() => page.read("weave", "step"), "Step 1 of 9");
      await page.click("weave", "Next write");
      await until(() => page.url(), /#a=5,3&b=8&weave-at=1\.2&values=1,2,3,4&turnabout-at=1\.1$/);

      await page.reload();
      await until(() => page.read("weave", "write"), "Write 2 of 3");
      assert.equal(await page.read("weave", "step"), "Step 1 of 9");
      assert.equal((await page.field("weave", "List A")).value, "5,3");
      await toLastStep(page, "weave");
      assert.equal(await page.read("weave", "output"), "List A: 0 3 5 \nList B: 0 8 \nMerged List C: 0 3 5 8 \n");

      await page.open("#a=&b=2&values=9,8&turnabout-at=3.3");
      await until(() => page.read("turnabout", "write"), "Write 3 of 14");
      assert.equal(await page.read("turnabout", "step"), "Step 3 of 4");
      assert.equal((await page.field("weave", "List A")).value, "");
      assert.equal(await page.read("weave", "step"), "Step 1 of 7");
    },
  },

  {
    name: "a refused value is explained at its field, which takes the focus, and is said aloud, whether Run or Enter sent it; the run shown stays, marked",
    async run(page) {
      await page.open();
      await page.click("weave", "Next write");
      await until(() => page.read("weave", "write"), "Write 2 of 3");
      const picture = await page.read("weave", "picture");
      await page.fill("weave", "List B", "1 ５");
      await page.click("weave", "Run");
      await until(async () => (await page.field("weave", "List B")).invalid, "true");
      const refused =
        "“５” is not a whole number: a value is digits 0 to 9 with an optional sign (+, - or −), and values are separated by spaces or commas.";
      assert.equal((await page.field("weave", "List B")).error, refused);
      assert.equal(await page.focused(), "List B");
      assert.equal(await page.read("weave", "announcement"), `List B: ${refused}`);
      assert.equal(
        await page.read("weave", "shown"),
        "Shown below: the run of List A 12 36 89 100, List B 22 43 91 112 120. The values in the fields did not run.",
      );
      assert.equal(await page.read("weave", "picture"), picture);
      assert.equal(await page.read("weave", "write"), "Write 2 of 3");

      // Enter in the field that has the focus already: the refusal is said all the same.
      await page.fill("weave", "List B", "x 1");
      await page.fill("weave", "List A", "1 y");
      await page.pressIn("weave", "List A", "Enter");
      await until(() => page.read("weave", "announcement"), /^List A: “y” is not a whole number/);
      assert.match(await page.read("weave", "announcement"), /List B: “x” is not a whole number: .*\.$/);
      assert.equal(await page.focused(), "List A");

      await page.fill("weave", "List A", "");
      await page.fill("weave", "List B", "1");
      await page.click("weave", "Run");
      await until(() => page.read("weave", "step"), "Step 1 of 7");
      assert.equal((await page.field("weave", "List B")).invalid, "false");
      assert.equal(await page.read("weave", "shown"), "");
      await until(() => page.url(), /#a=&b=1&weave-at=1\.1&/, "the address holds the run as soon as it is shown");
    },
  },

  ...[
    ["abc", "a moment is a step and a write, as 3.5 is step 3, write 5"],
    ["0x2.3", "a moment is a step and a write, as 3.5 is step 3, write 5"],
    ["2.5e0", "a moment is a step and a write, as 3.5 is step 3, write 5"],
    ["0.1", "a moment is a step and a write, as 3.5 is step 3, write 5"],
    ["999.999", "the run has 4 steps"],
    ["5.1", "the run has 4 steps"],
    ["1.99", "step 1 has 29 writes"],
    ["4.16", "step 4 has 15 writes"],
  ].map(([position, why]) => ({
    name: `a moment the run does not have, #turnabout-at=${position}, is refused with a message, and the run opens at its start`,
    async run(page) {
      await page.open(`#turnabout-at=${position}`);
      await until(
        () => page.read("turnabout", "problem"),
        `The address asks for the moment “${position}”, which this run cannot show: ${why}. The run opens at its start.`,
      );
      assert.equal(await page.read("turnabout", "step"), "Step 1 of 4");
      assert.equal(await page.read("turnabout", "write"), "Write 1 of 29");
      assert.equal(await page.read("weave", "problem"), "", "the other section is as it would be");
      await page.click("turnabout", "Next write");
      await until(() => page.url(), /turnabout-at=1\.2$/);
    },
  })),

  {
    name: "a write the fragment names past a step of one write is refused in words that count it so",
    async run(page) {
      await page.open("#values=&turnabout-at=2.5");
      await until(
        () => page.read("turnabout", "problem"),
        "The address asks for the moment “2.5”, which this run cannot show: step 2 has 1 write. The run opens at its start.",
      );
      assert.equal(await page.read("turnabout", "step"), "Step 1 of 4");
    },
  },

  {
    name: "a fragment changed on the page moves the section it names, and leaves the other as it was, saying the new moment",
    async run(page) {
      await page.open();
      await page.click("weave", "Next step");
      await until(() => page.read("weave", "step"), "Step 2 of 15");
      await page.click("turnabout", "Next write");
      await until(() => page.read("turnabout", "write"), "Write 2 of 29");

      await page.goTo("#values=5,6&turnabout-at=3.2");
      await until(() => page.read("turnabout", "step"), "Step 3 of 4");
      assert.equal(await page.read("turnabout", "write"), "Write 2 of 14");
      assert.equal((await page.field("turnabout", "Values")).value, "5,6");
      assert.equal(
        await page.read("turnabout", "announcement"),
        `Step 3 of 4, Write 2 of 14: Line ${inHeaderList("Node* current = header->next;")} of turnabout/header_list.cpp, in reverseList: current now points at 5.`,
      );
      assert.equal(await page.read("weave", "step"), "Step 2 of 15", "weave stays where it was");
      assert.equal(await page.read("weave", "write"), "Write 3 of 3");

      // Only the moment: the values of the run shown stay.
      await page.goTo("#weave-at=5.2");
      await until(() => page.read("weave", "step"), "Step 5 of 15");
      assert.equal(await page.read("weave", "write"), "Write 2 of 8");
      assert.equal(
        await page.read("weave", "announcement"),
        `Step 5 of 15, Write 2 of 8: ${await page.read("weave", "said")}`,
        "the moment the fragment names is said, not the one before",
      );
      assert.equal((await page.field("weave", "List A")).value, "12 36 89 100");
      assert.equal(await page.read("turnabout", "step"), "Step 3 of 4");
      await page.goTo("#turnabout-at=2.1");
      await until(() => page.read("turnabout", "step"), "Step 2 of 4");
      assert.equal(await page.read("turnabout", "write"), "Write 1 of 3", "the print of 5 and 6");
      assert.equal((await page.field("turnabout", "Values")).value, "5 6");

      // A value that is not good: the run shown stays, beside the field as given.
      await page.goTo("#values=5,x");
      await until(async () => (await page.field("turnabout", "Values")).invalid, "true");
      assert.equal((await page.field("turnabout", "Values")).value, "5,x");
      assert.equal(await page.read("turnabout", "step"), "Step 2 of 4");
      assert.match(await page.read("turnabout", "shown"), /^Shown below: the run of Values 5 6\./);
    },
  },

  {
    name: "Predict on the reversal of 1 to 4: asked before each link write, answered right every time, at the lines and with the targets of the run",
    async run(page) {
      await page.open("#turnabout-at=2.5&turnabout-predict=links");
      await until(() => page.read("turnabout", "write"), "Write 5 of 5");
      const nodes = [
        "header",
        "1, 2nd node in list's row",
        "2, 3rd node in list's row",
        "3, 4th node in list's row",
        "4, 5th node in list's row",
        "null",
      ];
      const first = await toQuestion(page, "turnabout");
      assert.equal(first.name, `Where will the link of 1 point? Line ${turned}: current->next = previous;`);
      assert.deepEqual(first.answers, nodes, "every node of the picture, and null");
      assert.equal(await page.read("turnabout", "write"), "Write 3 of 24", "the write asked about is not shown yet");
      assert.equal(
        await page.read("turnabout", "lineNumber"),
        String(inHeaderList("Node* const following = current->next;")),
        "the write shown keeps its line",
      );
      assert.equal(await page.disabled("turnabout", "Next write"), "true", "an answer first");
      await answerEach(page, "turnabout", [
        [turned, "the link of 1", "null"],
        [turned, "the link of 2", nodes[1]],
        [turned, "the link of 3", nodes[2]],
        [turned, "the link of 4", nodes[3]],
        [headerLinked, "the link of header", nodes[4]],
      ]);
      assert.equal(
        await page.read("turnabout", "verdict"),
        "Right: the link of header now points at 4, 5th node in list's row.",
      );
      assert.equal(await page.read("turnabout", "write"), "Write 19 of 24");
      assert.equal(await toQuestion(page, "turnabout"), null, "no other link write in the run");
      assert.equal(await page.read("turnabout", "tally"), "Right 5 of 5 in the run");
    },
  },

  {
    name: "Predict: a wrong answer shows the node chosen and the node stored, both outlined, and says what the line did",
    async run(page) {
      await page.open("#turnabout-at=2.5&turnabout-predict=links");
      await answerEach(page, "turnabout", [[turned, "the link of 1", "null"]]);
      await answerEach(page, "turnabout", [[turned, "the link of 2", "3, 4th node in list's row"]]);
      assert.equal(
        await page.read("turnabout", "verdict"),
        "Not so: you chose 3, 4th node in list's row. current->next = previous; sets the link of 2 to what previous holds: 1, 2nd node in list's row.",
      );
      assert.deepEqual(await page.evaluateIn("turnabout", outlinedIn), { chosen: "3", stored: "1" });
      assert.match(
        await page.read("turnabout", "said"),
        /the link of 2 now points at 1\.$/,
        "the write shown is the run's",
      );
      assert.equal(await page.read("turnabout", "tally"), "Right 1 of 2 in this step, 1 of 2 in the run");
      // Back and on again: the answer stays, and is not asked again.
      await page.click("turnabout", "Previous write");
      await until(() => page.read("turnabout", "write"), "Write 7 of 24");
      await page.click("turnabout", "Next write");
      await until(() => page.read("turnabout", "write"), "Write 8 of 24");
      assert.equal(await page.evaluateIn("turnabout", questionIn), null);
      assert.deepEqual(await page.evaluateIn("turnabout", outlinedIn), { chosen: "3", stored: "1" });
    },
  },

  // Predict on values of the test's own, so that no fixed answer key can pass: from the last write
  // of the step before, each question of the step answered as the run stored it.
  ...[
    {
      name: "Predict every pointer, on values of one's own: an insertion that walks past two nodes",
      fragment: "#a=3,9,6&b=&weave-predict=pointers&weave-at=6.1",
      steps: 9,
      step: 5,
      answers: [
        [
          inNode("auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));"),
          "node",
          "a new node, not in the picture yet",
        ],
        [linkCleared, "the link of 6", "null"],
        // The new node stands apart until a link takes it: where it will go is not given away.
        [inSortedList("Node* const node = createNode(value);"), "node", "6, 1st node not in a list"],
        [inSortedList("Node* current = *head;"), "current", "0, 1st node in listA's row"],
        [inSortedList("current = current->next;"), "current", "3, 2nd node in listA's row"],
        [inSortedList("node->next = current->next;"), "the link of 6", "9, 3rd node in listA's row"],
        [inSortedList("current->next = node;"), "the link of 3", "6, 1st node not in a list"],
      ],
    },
    {
      name: "Predict the merge of equal values: the copy from B goes in first, the one from A before it",
      fragment: "#a=5&b=5&weave-predict=links&weave-at=7.1",
      steps: 8,
      step: 6,
      answers: [
        // Where two nodes hold a value, the question names the one it asks about by its place.
        [linkCleared, "the link of 5, 1st node not in a list", "null"],
        [inSortedList("node->next = current->next;"), "the link of 5, 1st node not in a list", "null"],
        [inSortedList("current->next = node;"), "the link of 0, 1st node in listC's row", "5, 1st node not in a list"],
        [linkCleared, "the link of 5, 1st node not in a list", "null"],
        [
          inSortedList("node->next = current->next;"),
          "the link of 5, 1st node not in a list",
          "5, 2nd node in listC's row",
        ],
        [inSortedList("current->next = node;"), "the link of 0, 1st node in listC's row", "5, 1st node not in a list"],
      ],
    },
  ].map(({ name, fragment, steps, step, answers }) => ({
    name,
    async run(page) {
      await page.open(fragment);
      await until(() => page.read("weave", "step"), `Step ${step + 1} of ${steps}`);
      await page.click("weave", "Previous write");
      await until(() => page.read("weave", "step"), `Step ${step} of ${steps}`);
      await answerEach(page, "weave", answers);
      const count = answers.length;
      assert.equal(
        await page.read("weave", "tally"),
        `Right ${count} of ${count} in this step, ${count} of ${count} in the run`,
      );
      assert.equal(await page.read("weave", "step"), `Step ${step + 1} of ${steps}`, "the step's questions all asked");
    },
  })),

  {
    name: "Predict on turnabout's header alone: its link is null when made, and null when reversed",
    async run(page) {
      await page.open("#values=&turnabout-predict=links");
      await answerEach(page, "turnabout", [
        [linkCleared, "the link of 0", "null"],
        [headerLinked, "the link of header", "null"],
      ]);
      assert.equal(await toQuestion(page, "turnabout"), null);
      assert.equal(await page.read("turnabout", "tally"), "Right 2 of 2 in the run");
    },
  },

  {
    name: "Predict among many nodes: every node answer carries its number, past 9 too, and null its 0, and a step's tally counts its own answers, not those of a step whose number begins the same",
    async run(page) {
      await page.open("#weave-predict=links&weave-at=12.1");
      await until(() => page.read("weave", "step"), "Step 12 of 15");
      const inTwelve = await toQuestion(page, "weave");
      await page.click("weave", inTwelve.answers.at(-1));
      await until(() => page.read("weave", "tally"), /^Right [01] of 1 in this step, [01] of 1 in the run$/);
      for (let step = 11; step >= 2; step -= 1) {
        await page.click("weave", "Previous step");
        await until(() => page.read("weave", "step"), `Step ${step} of 15`);
      }
      await page.click("weave", "Start of step");
      await until(() => page.read("weave", "write"), "Write 1 of 3");
      const inTwo = await toQuestion(page, "weave");
      assert.equal(
        inTwo.name,
        `Where will the link of 0, 1st node not in a list point? Line ${linkCleared}: node->next = nullptr;`,
      );
      await page.click("weave", "null");
      await until(() => page.read("weave", "tally"), /^Right 1 of 1 in this step, [12] of 2 in the run$/);

      await page.goTo("#weave-predict=links&weave-at=14.1");
      await until(() => page.read("weave", "step"), "Step 14 of 15");
      const inMerge = await toQuestion(page, "weave");
      assert.ok(inMerge.answers.length > 9, `${inMerge.answers.length} answers`);
      assert.deepEqual(
        await page.evaluateIn("weave", (region) =>
          [...region.querySelectorAll(".choices kbd")].map((key) => key.textContent),
        ),
        [...inMerge.answers.slice(0, -1).map((_, i) => String(i + 1)), "0"],
      );
    },
  },

  {
    name: "Predict by the keys alone through a whole step: the digits, or the arrows and Enter, answer",
    async run(page) {
      await page.open("#turnabout-at=2.5&turnabout-predict=links");
      await page.focusButton("turnabout", "Next write");
      const question = await toQuestion(page, "turnabout", { keys: true });
      assert.ok(question.hint, "the question says which keys answer");
      assert.equal(question.focused, "header", "the first answer has the focus");
      // The arrows go round the answers, both ways.
      await page.press("ArrowLeft");
      await until(
        async () => (await page.evaluateIn("turnabout", questionIn)).focused,
        "null",
        "← from the first answer",
      );
      await page.press("ArrowDown");
      await until(
        async () => (await page.evaluateIn("turnabout", questionIn)).focused,
        "header",
        "↓ from the last answer",
      );
      const nodes = [
        "header",
        "1, 2nd node in list's row",
        "2, 3rd node in list's row",
        "3, 4th node in list's row",
        "4, 5th node in list's row",
        "null",
      ];
      await answerEach(
        page,
        "turnabout",
        [
          [turned, "the link of 1", "null"],
          [turned, "the link of 2", nodes[1]],
          [turned, "the link of 3", nodes[2]],
          [turned, "the link of 4", nodes[3]],
          [headerLinked, "the link of header", nodes[4]],
        ],
        { keys: true },
      );
      assert.equal(await page.read("turnabout", "tally"), "Right 5 of 5 in this step, 5 of 5 in the run");
      assert.equal(await page.focused(), "Next write", "after an answer, the focus is on Next write");
    },
  },

  ...[
    ["links and head pointers", "links", 3],
    ["every pointer", "pointers", 7],
    ["every write", "writes", 9],
  ].map(([label, level, questions]) => ({
    name: `Predict, asking about ${label}: ${questions} questions in the build of 7 behind its header, each shown on asking`,
    async run(page) {
      await page.open(`#values=7&turnabout-predict=${level}`);
      const asked = [];
      for (;;) {
        const question = await toQuestion(page, "turnabout");
        // The build's questions are about buildList and createNode; printList's, or the
        // reversal's, come next.
        if (
          question === null ||
          (await page.read("turnabout", "where")).startsWith("output/") ||
          (await page.read("turnabout", "step")) !== "Step 1 of 4"
        ) {
          break;
        }
        asked.push(
          /^(Where will the link of|Where will \w+ point|What will \w+ hold|Which value will the new node hold)/.exec(
            question.name,
          )?.[1],
        );
        await page.click("turnabout", "Show the write");
        await until(
          async () => ((await page.evaluateIn("turnabout", questionIn)) === null ? "shown" : "waiting"),
          "shown",
        );
      }
      assert.equal(asked.length, questions, asked.join(" | "));
      assert.equal(await page.read("turnabout", "tally"), "", "showing a write answers nothing");
      assert.ok(asked.includes("Where will the link of"));
      assert.equal(asked.includes("Which value will the new node hold"), level === "writes");
      assert.equal(
        asked.some((kind) => /^Where will \w+ point$/.test(kind ?? "")),
        level !== "links",
      );
    },
  })),

  {
    name: "Predict and what it asks about are kept in the fragment; off, they leave it",
    async run(page) {
      await page.open();
      await page.check("turnabout", "Predict", true);
      await page.select("turnabout", "Ask about", "every pointer");
      await until(() => page.url(), /turnabout-at=1\.1&turnabout-predict=pointers$/);
      await page.reload();
      await until(() => page.read("turnabout", "step"), "Step 1 of 4");
      assert.equal(
        (await toQuestion(page, "turnabout")).name,
        `Where will the link of 0 point? Line ${linkCleared}: node->next = nullptr;`,
        "pointers asked after the reload, and the value before them not",
      );
      await page.click("turnabout", "Show the write");
      assert.equal(
        (await toQuestion(page, "turnabout")).name,
        `Where will header point? Line ${inHeaderList("Node* const header = createNode(0);")}: Node* const header = createNode(0);`,
      );
      await page.check("turnabout", "Predict", false);
      await until(() => page.url(), /turnabout-at=1\.3$/);
      assert.equal(await page.evaluateIn("turnabout", questionIn), null, "off, nothing is asked");
    },
  },

  {
    name: "Play, with Predict on, stops at each question",
    async run(page) {
      await page.open("#turnabout-at=2.5&turnabout-predict=links");
      await page.select("turnabout", "Speed", "20 writes a second");
      await page.click("turnabout", "Play");
      await until(
        async () => ((await page.evaluateIn("turnabout", questionIn)) === null ? "playing" : "asked"),
        "asked",
      );
      assert.equal(await page.read("turnabout", "write"), "Write 3 of 24");
      await until(() => page.disabled("turnabout", "Next write"), "true");
      await new Promise((done) => setTimeout(done, 300));
      assert.equal(await page.read("turnabout", "write"), "Write 3 of 24", "Play waits for the answer");
      assert.equal(
        (await page.evaluateIn("turnabout", questionIn)).name,
        `Where will the link of 1 point? Line ${turned}: current->next = previous;`,
      );
    },
  },

  {
    name: "a run that exhausts the module's heap ends with a clear message, and the page works on",
    async run(page) {
      await page.limitFirstMemory();
      await page.open();
      await page.click("weave", "Next step");
      await until(() => page.read("weave", "step"), "Step 2 of 15");
      const secondStep = await page.read("weave", "picture");
      await page.click("weave", "Previous step");
      await until(() => page.read("weave", "step"), "Step 1 of 15");
      const many = Array.from({ length: 20 }, (_, i) => String(1000 - i)).join(" ");
      await page.fill("weave", "List A", many);
      await page.fill("weave", "List B", many);
      await page.click("weave", "Run");
      await until(() => page.read("weave", "problem"), /^The run ended with exit status 1: the heap was exhausted/);
      assert.equal(await page.read("weave", "step"), "Step 1 of 15");
      assert.equal(
        await page.read("weave", "shown"),
        "Shown below: the run of List A 12 36 89 100, List B 22 43 91 112 120. The values in the fields did not run.",
      );
      await page.click("weave", "Next step");
      await until(() => page.read("weave", "step"), "Step 2 of 15", "the run shown still steps");
      assert.equal(await page.read("weave", "picture"), secondStep, "drawn by the module made again, as before");

      await page.click("weave", "Run");
      await until(() => page.read("weave", "step"), "Step 1 of 46");
      assert.equal(await page.read("weave", "problem"), "");
      await toLastStep(page, "turnabout");
      assert.equal(await page.read("turnabout", "output"), nativeOutput("turnabout"));
    },
  },
];
