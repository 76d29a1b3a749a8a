// What a learner who predicts sees, against the run: a node made in a step stands apart until a
// link puts it in its row, so no picture shows where it goes before the learner answers; every
// answer is named by the picture shown while the question waits; no question has one answer only;
// each release is a moment of its own; and this write's mark stands out from the step's earlier
// ones, in the light scheme, the dark and the system's colours.
import assert from "node:assert/strict";
import { test } from "node:test";
import { asksForValue, openModule, ownValues, sources } from "./module.mjs";
import { areaOfPoints, boxOf, inside, startOf } from "./picture.mjs";

const module = await openModule();
const defaults = ownValues(module);
const levels = module.facts.levels.map((level) => level.id);

// The line of `file` whose code is `statement`, as the source holds it.
function lineOf(file, statement) {
  const lines = sources[file].split("\n");
  const found = lines.flatMap((line, i) => (line.trim() === statement ? [i + 1] : []));
  assert.equal(found.length, 1, `${statement} stands once in ${file}`);
  return found[0];
}

// The ordinals a run's pictures can show, written out.
const ordinals = ["1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th", "11th", "12th", "13th"];

// Each row of a plan, by its name ("listA", or "not in a list"), and its nodes from the left.
function rowsOf(plan) {
  const names = plan.labels
    .filter((label) => label.role === "root")
    .map((label) => ({ name: label.text, top: label.area.top }));
  const rows = new Map();
  for (const node of [...plan.nodes].sort((a, b) => a.valueCell.left - b.valueCell.left)) {
    // A lane's name stands above its nodes, or for the loose lane, beside them.
    const row = names.filter((name) => name.top <= node.valueCell.bottom).at(-1).name;
    rows.set(row, [...(rows.get(row) ?? []), node]);
  }
  return rows;
}

// The questions of a run at a level, each with the plan of the picture shown while it waits.
function questionsOf(program, lists, level = "writes") {
  const { steps } = module.run(program, lists);
  return steps.flatMap(({ writes }, s) =>
    Array.from({ length: writes }, (_, w) => ({ s, w, question: module.question(s, w, level) }))
      .filter(({ question }) => question !== null)
      .map(({ question, w }) => ({
        at: `${program} ${JSON.stringify(lists)} step ${s + 1} write ${w + 1}`,
        s,
        w,
        question,
        plan: module.plan(s, w, "asked"),
      })),
  );
}

const runs = [
  ["weave", [defaults[0], defaults[1]]],
  ["turnabout", [defaults[2]]],
  ["weave", [[10, 30, 20], []]],
  ["weave", [[12], [12]]],
  ["turnabout", [[]]],
];

test("the insertion of 20 into 10 30 gives nothing away: 20 stands apart, and 10 and 30 stay side by side, until 10's link takes it", () => {
  const { steps } = module.run("weave", [[10, 30, 20], []]);
  const s = steps.findIndex((step) => step.code === "weave::insertNode(&listA, 20)");
  const linkIn = Array.from({ length: steps[s].writes }, (_, w) => w).find((w) =>
    /the link of 10 now points at 20\.$/.test(module.moment(s, w).words),
  );
  assert.ok(linkIn > 0, "the insertion links 20 in after 10");
  for (const level of levels) {
    for (let w = 0; w <= linkIn; w += 1) {
      const question = module.question(s, w, level);
      if (question === null) {
        continue;
      }
      const rows = rowsOf(module.plan(s, w, "asked"));
      const inA = rows.get("listA").map((node) => node.value.text);
      assert.deepEqual(inA, ["0", "10", "30"], `${level}, write ${w + 1}: listA's row keeps no place for 20`);
      assert.deepEqual(
        rows.get("listA").map((node) => node.column),
        [0, 1, 2],
        "its columns close up",
      );
      // Made at its first write, its value written at its second.
      assert.deepEqual(rows.get("not in a list")?.map((node) => node.value.text) ?? [], [[], ["?"]][w] ?? ["20"]);
      if (asksForValue(question)) {
        continue;
      }
      const names = question.choices.map((choice) => choice.name);
      assert.ok(names.includes("30, 3rd node in listA's row"), `${level}, write ${w + 1}: ${names.join(" | ")}`);
      assert.ok(!names.some((name) => /^30, 4th/.test(name)), "no answer names a place kept for 20");
      if (w > 2) {
        assert.ok(names.includes("20, 1st node not in a list"), names.join(" | "));
      }
    }
  }
  // The write that links it in moves it into its row, between 10 and 30: that is its change.
  const after = module.plan(s, linkIn, true);
  const row = rowsOf(after).get("listA");
  assert.deepEqual(
    row.map((node) => node.value.text),
    ["0", "10", "20", "30"],
  );
  const twenty = row[2];
  const { focus } = after;
  assert.ok(
    focus.left <= twenty.valueCell.left && twenty.linkCell.right <= focus.right && focus.top <= twenty.valueCell.top,
    "the part to follow holds 20 where it moved to",
  );
  assert.equal(rowsOf(after).get("not in a list"), undefined, "nothing stands apart any more");
});

test("every answer is named by the picture shown while its question waits, at every question of both programs' runs", () => {
  for (const [program, lists] of runs) {
    for (const { at, question, plan } of questionsOf(program, lists)) {
      const rows = rowsOf(plan);
      for (const choice of question.choices.filter((each) => each.node)) {
        const [row, nodes] = [...rows].find(([, inRow]) => inRow.some((node) => String(node.node) === choice.id));
        const place = nodes.findIndex((node) => String(node.node) === choice.id);
        const value = nodes[place].value.text;
        const expected =
          row === "not in a list"
            ? `${value}, ${ordinals[place]} node not in a list`
            : `${value}, ${ordinals[place]} node in ${row}'s row`;
        assert.ok(
          choice.role === "header" ? choice.name === "header" : choice.name === expected,
          `${at}: ${choice.name}, where the picture shows ${expected}`,
        );
      }
      const offered = question.choices.filter((choice) => choice.role === "new");
      assert.ok(offered.length === 0 || question.kind === "pointer", `${at}: a new node is offered to a variable only`);
      assert.ok(plan.focus !== null, `${at}: the picture names what the question asks about`);
    }
  }
});

test("the answers that are no node stand in the picture as targets of their own, apart and inside it, and it follows what is asked", () => {
  let shown = 0;
  for (const [program, lists] of runs.slice(0, 2)) {
    const { steps } = module.run(program, lists);
    for (const [s, { writes }] of steps.entries()) {
      for (let w = 0; w < writes; w += 1) {
        const question = module.question(s, w);
        if (question === null) {
          continue;
        }
        const svg = question.before.picture;
        for (const role of ["null", "new"]) {
          const choice = question.choices.find((each) => each.role === role);
          assert.equal(
            svg.includes(`data-choice="${choice?.id}"`),
            choice !== undefined,
            `${program} step ${s + 1} write ${w + 1}: a target for ${role} where it is an answer, and none else`,
          );
        }
        const focus = /data-focus="([^"]+)"/.exec(svg);
        assert.ok(focus, `${program} step ${s + 1} write ${w + 1}: data-focus names what is asked`);
        // Each target inside the picture, clear of the others by a gap a pointer can land in.
        const [width, height] = /^<svg [^>]*? width="([\d.]+)" height="([\d.]+)"/.exec(svg).slice(1).map(Number);
        const targets = [
          ...svg.matchAll(
            /<g class="target" data-choice="[^"]+"><rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)"/g,
          ),
        ].map((found) => {
          const [x, y, w, h] = found.slice(1).map(Number);
          return { left: x, top: y, right: x + w, bottom: y + h };
        });
        for (const [i, target] of targets.entries()) {
          assert.ok(
            target.left >= 0 && target.top >= 0 && target.right <= width && target.bottom <= height,
            `${program} step ${s + 1} write ${w + 1}: target ${i + 1} inside the picture, ${width} by ${height}`,
          );
          for (const other of targets.slice(i + 1)) {
            const apart = Math.max(
              other.left - target.right,
              target.left - other.right,
              other.top - target.bottom,
              target.top - other.bottom,
            );
            assert.ok(apart >= 6, `${program} step ${s + 1} write ${w + 1}: the targets ${apart} px apart`);
          }
        }
        shown += targets.length > 1 ? 1 : 0;
      }
    }
  }
  assert.ok(shown > 0, "some question offers both null and a new node");
});

// The lines of values under the picture tell what a variable holding a value holds, and nothing
// of where a pointer points: a question about a pointer variable does not draw the picture smaller
// to keep them in view.
test("while a question asks where a pointer variable will point, the part to follow leaves out the lines of values under the picture", () => {
  let asked = 0;
  for (const [program, lists] of runs.slice(0, 2)) {
    for (const { at, question, plan } of questionsOf(program, lists, "pointers")) {
      if (question.kind !== "pointer") {
        continue;
      }
      asked += 1;
      for (const line of plan.labels.filter(({ role }) => role === "footer")) {
        assert.ok(plan.focus.bottom < line.area.bottom, `${at}: ${question.asked} keeps “${line.text}” in view`);
      }
    }
  }
  assert.ok(asked > 100, `${asked} questions about pointer variables`);
});

test("no question can be answered only one way; a new node's value is asked among values a learner could take for it", () => {
  let values = 0;
  for (const [program, lists] of runs) {
    for (const { at, question } of questionsOf(program, lists)) {
      assert.ok(question.choices.length >= 2, `${at}: ${question.asked}`);
      if (asksForValue(question)) {
        values += 1;
        assert.ok(
          question.choices.some((choice) => choice.id === "0"),
          `${at}: 0, which a new node is not, is among ${question.choices.map((c) => c.name)}`,
        );
      }
    }
  }
  assert.ok(values >= 14, `${values} value questions asked`);
});

test("a question that begins a step shows that step's first picture, names its answers by it, and says which step begins", () => {
  const { steps } = module.run("turnabout", [defaults[2]]);
  const release = steps.findIndex((step) => step.code === "turnabout::freeList(list)");
  const question = module.question(release, 0, "pointers");
  assert.equal(question.before.words, `Step ${release + 1} of ${steps.length} begins: turnabout::freeList(list).`);
  assert.equal(question.before.stack, "freeList › freeNodes");
  const names = question.choices.map((choice) => choice.name);
  assert.ok(names.includes("4, 2nd node in list's row"), `after the reversal, 4 follows the header: ${names}`);
});

test("a link's subject is named so that it is unique: by its place where two nodes hold its value", () => {
  let placed = 0;
  for (const { at, question, plan } of questionsOf("weave", [[12], [12]])) {
    if (question.kind !== "link") {
      continue;
    }
    const value = /^the link of (-?\d+|header|\?)/.exec(question.subject)[1];
    const holding = plan.nodes.filter((node) => node.value.text === value).length;
    if (holding > 1) {
      placed += 1;
      assert.match(question.subject, /^the link of -?\d+, \d+(st|nd|rd|th) node (in \w+'s row|not in a list)$/, at);
    } else {
      assert.equal(question.subject, `the link of ${value}`, at);
    }
  }
  assert.ok(placed > 0, "the merge of 12 and 12 links nodes of equal value");
});

test("each release is a moment of its own, at the line that frees the node, saying what still holds its address", () => {
  const line = lineOf("node/node.cpp", "std::free(first);");
  for (const [program, lists, nodes] of [
    ["turnabout", [defaults[2]], 5],
    ["weave", [defaults[0], defaults[1]], 21],
  ]) {
    const { steps } = module.run(program, lists);
    const s = steps.length - 1;
    const releases = Array.from({ length: steps[s].writes }, (_, w) => ({ w, moment: module.moment(s, w) })).filter(
      ({ moment }) => / is released[;,]/.test(moment.words),
    );
    assert.equal(releases.length, nodes, `${program}: every node's release`);
    for (const { w, moment } of releases) {
      assert.equal(moment.source.line, line, moment.words);
      assert.match(
        moment.words,
        /^Line \d+ of node\/node\.cpp, in freeNodes: (header|-?\d+) is released; (.+) still holds? its address\.$/,
      );
      assert.match(moment.words, /first/, "first holds it when it is freed");
      const plan = module.plan(s, w);
      const freedNow = plan.nodes.filter((node) =>
        plan.bands.some(
          (band) =>
            band.left <= node.valueCell.left &&
            node.linkCell.right <= band.right &&
            band.top <= node.valueCell.top &&
            node.valueCell.bottom <= band.bottom,
        ),
      );
      assert.equal(freedNow.length, 1, `${program} write ${w + 1}: one node lies whole on this write's band`);
      assert.ok(freedNow[0].released, "the node released");
      const { focus } = plan;
      assert.ok(
        focus.left <= freedNow[0].valueCell.left && freedNow[0].linkCell.right <= focus.right,
        "and the picture follows it",
      );
    }
  }
});

// WCAG's contrast between two colours given as #rrggbb.
function contrast(one, other) {
  const luminance = (hex) => {
    const [r, g, b] = [1, 3, 5].map((i) => {
      const c = parseInt(hex.slice(i, i + 2), 16) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [a, b] = [luminance(one), luminance(other)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
}

test("this write's mark stands out by more than colour, at 3:1 or more against the paper in both schemes, and apart in the system's colours", () => {
  const { steps } = module.run("turnabout", [defaults[2]]);
  const s = steps.findIndex((step) => step.code.startsWith("list = turnabout::reverseList"));
  const w = Array.from({ length: steps[s].writes }, (_, i) => i).find((i) =>
    /the link of 3 now points at 2\.$/.test(module.moment(s, i).words),
  );
  const svg = module.moment(s, w).picture;
  const attribute = (element, name) => new RegExp(`${name}="([^"]+)"`).exec(element)?.[1];
  const paper = attribute(/<rect class="paper"[^>]*>/.exec(svg)[0], "fill");
  const band = /<rect [^>]*class="band"[^>]*>/.exec(svg)[0];
  const now = /<path [^>]*class="line set now"[^>]*>/.exec(svg)[0];
  const earlier = /<path [^>]*class="line set"[^>]*>/.exec(svg)[0];
  assert.ok(contrast(attribute(band, "stroke"), paper) >= 3, "the band's edge, light");
  assert.ok(contrast(attribute(now, "stroke"), paper) >= 3, "this write's link, light");
  assert.notEqual(attribute(now, "stroke"), attribute(earlier, "stroke"), "not the colour of the links set earlier");
  assert.ok(Number(attribute(now, "stroke-width")) > Number(attribute(earlier, "stroke-width")), "and heavier");
  const style = /<style>(.*?)<\/style>/.exec(svg)[1];
  const darkRules = /@media \(prefers-color-scheme:dark\)\{(.*?\})\}@media/.exec(style)[1];
  const dark = (selector, property) =>
    new RegExp(`${selector.replaceAll(".", "\\.")}\\{${property}:(#[0-9a-f]{6})`).exec(darkRules)?.[1];
  const darkPaper = dark(".lists .paper", "fill");
  for (const [what, colour] of [
    ["the band", dark(".lists .band", "fill")],
    ["the band's edge", dark(".lists .band", "stroke")],
    ["this write's link", dark(".lists .set.now", "stroke")],
  ]) {
    assert.ok(colour && contrast(colour, darkPaper) >= 3, `${what}, dark: ${colour} on ${darkPaper}`);
  }
  const forced = /@media \(forced-colors:active\)\{(.*)\}$/.exec(style)[1];
  assert.match(forced, /\.lists \.set\{stroke:CanvasText;stroke-dasharray:[\d ]+\}/, "set earlier: dashed");
  assert.match(
    forced,
    /\.lists \.set\.now\{stroke:Highlight;stroke-dasharray:none\}|\.lists \.now\.line[^{]*\{stroke:HighlightText;stroke-dasharray:none\}/,
  );
});

test("in the system's colours, where every fill is one, each mark's swatch in the key carries a letter of its own", () => {
  const { steps } = module.run("weave", [defaults[0], defaults[1]]);
  const merge = steps.findIndex((step) => step.code.startsWith("weave::mergeLists"));
  const { key } = module.moment(merge, steps[merge].writes - 1);
  const letters = [...key.matchAll(/<li><svg[^>]*>(.*?)<\/svg> ([^:<]*):/g)]
    .filter(([, swatch]) => swatch.includes('class="ink fc"'))
    .map(([, swatch, mark]) => [mark, /class="ink fc"[^>]*>([A-Z])</.exec(swatch)[1]]);
  assert.ok(letters.length >= 4, `marks with letters: ${letters}`);
  assert.equal(new Set(letters.map(([, letter]) => letter)).size, letters.length, `one letter a mark: ${letters}`);
  assert.ok(
    letters.every(([mark, letter]) =>
      mark
        .replace(/^from /, "")
        .toUpperCase()
        .startsWith(letter),
    ),
    `${letters}`,
  );
  assert.ok(
    [...key.matchAll(/class="ink fc"[^>]*/g)].every(([element]) => element.includes('display="none"')),
    "hidden where the marks' fills tell them apart",
  );
});

test("a node just made is said so, and a link set to nullptr is said to be set to null", () => {
  const { steps } = module.run("weave", [[10], []]);
  const s = steps.findIndex((step) => step.code === "weave::insertNode(&listA, 10)");
  assert.match(module.moment(s, 0).words, /: node now points at a new node, not yet written\.$/);
  const line = lineOf("node/node.cpp", "node->next = nullptr;");
  const w = Array.from({ length: steps[s].writes }, (_, i) => i).find((i) => module.moment(s, i).source.line === line);
  assert.equal(module.question(s, w).why, "`node->next = nullptr;` sets the link of 10 to null.");
});

test("the nodes a build lost stay in later steps where a watching learner sees them, lost, never among the nodes made in the step", () => {
  for (const [program, code] of [
    ["turnabout", "build-forgets-to-advance"],
    ["turnabout", "reverse-relinks-before-keeping"],
  ]) {
    const { steps } = module.run(program, [defaults[2]], code);
    let lostBefore = 0;
    steps.forEach(({ writes }, s) => {
      for (let w = 0; w < Math.max(1, writes); w += 1) {
        const lost = (plan) =>
          plan.nodes.filter((node) => node.mark === "lost").map(({ node, lane, column }) => [node, lane, column]);
        const watching = module.plan(s, w);
        const predicting = module.plan(s, w, true);
        const at = `${code} step ${s + 1} write ${w + 1}`;
        if (w === 0) {
          lostBefore = lost(watching).length;
        }
        if (lostBefore === 0) {
          continue;
        }
        assert.deepEqual(lost(predicting), lost(watching), `${at}: the lost nodes, where they stand`);
        if (!steps[s].code.includes("buildList")) {
          assert.ok(
            !predicting.nodes.some((node) => node.mark === "new") &&
              !predicting.labels.some((label) => label.role === "root" && label.text === "not in a list"),
            `${at}: a step that makes no node has no node made in it`,
          );
        }
      }
    });
    assert.ok(lostBefore > 0, `${code}: some step begins with nodes lost`);
  }
});

test("a moment shown to a watching learner and then, Predict switched on, to a predicting one, is the predicting learner's, and back again", async () => {
  const fresh = await openModule();
  // Where the memory holds the nodes is each module's own.
  const unplaced = (picture) => picture.replace(/data-node="\d+"/g, "data-node");
  const lists = [[1, 2, 3]];
  const { steps } = module.run("turnabout", lists);
  fresh.run("turnabout", lists);
  let differs = 0;
  steps.forEach(({ writes }, s) => {
    for (let w = 0; w < writes; w += 1) {
      for (const [first, then] of [
        [false, true],
        [true, false],
      ]) {
        module.moment(s, w, first);
        const shown = module.moment(s, w, then);
        fresh.moment(s, Math.max(0, w - 1), then);
        const own = fresh.moment(s, w, then);
        assert.equal(
          unplaced(shown.picture),
          unplaced(own.picture),
          `step ${s + 1} write ${w + 1}, predicting ${first} then ${then}`,
        );
        assert.equal(module.savedPicture(s, w, then), fresh.savedPicture(s, w, then));
        differs += then && shown.picture !== module.moment(s, w, false).picture ? 1 : 0;
      }
    }
  });
  assert.ok(differs > 0, "some predicting learner's picture is not a watching one's");
});

test("while a link's question waits, the part of the picture to follow holds the node the link asked about and the node it points at now", () => {
  let followed = 0;
  for (const [program, lists] of runs) {
    for (const { at, question, plan } of questionsOf(program, lists, "links")) {
      if (question.kind !== "link") {
        continue;
      }
      const named = question.subject.replace(/^the link of /, "");
      const [subject, ...others] = question.choices.filter(
        ({ node, name }) => node && (name === named || name.startsWith(`${named}, `)),
      );
      assert.ok(subject && others.length === 0, `${at}: ${question.subject} among the answers`);
      const node = plan.nodes.find((each) => String(each.node) === subject.id);
      const link = plan.arrows.find(
        ({ role, path }) => role === "link" && inside(areaOfPoints([startOf(path)]), node.linkCell),
      );
      const target =
        link && plan.nodes.find((each) => inside(areaOfPoints([[link.tip.x, link.tip.y]]), boxOf(each), 1));
      for (const [what, each] of [
        ["asked about", node],
        ["pointed at now", target],
      ]) {
        if (each !== undefined) {
          assert.ok(inside(boxOf(each), plan.focus), `${at}: ${each.value.text}, ${what}, in the part to follow`);
        }
      }
      followed += target === undefined ? 0 : 1;
    }
  }
  assert.ok(followed > 5, `${followed} links that point at a node when asked`);
});

test("while a question waits, the part to follow holds what its answer depends on: the node asked about, the node the write will store, and the nodes its line's variables hold", () => {
  const holds = (focus, node) =>
    focus.left <= node.valueCell.left + 0.05 &&
    node.linkCell.right <= focus.right + 0.05 &&
    focus.top <= node.valueCell.top + 0.05 &&
    node.valueCell.bottom <= focus.bottom + 0.05;
  let stored = 0;
  let read = 0;
  for (const [program, lists] of runs) {
    for (const { at, question, plan } of questionsOf(program, lists)) {
      const byId = new Map(plan.nodes.map((node) => [String(node.node), node]));
      const answer = byId.get(question.answer);
      if (answer) {
        stored += 1;
        assert.ok(
          holds(plan.focus, answer),
          `${at}: ${question.asked}: the node stored lies outside the part to follow`,
        );
      }
      // `current->next = node;`: what node holds is the answer, and where current's node stands.
      const link = /^Where will the link of (\S+?),? /.exec(question.asked);
      if (link && question.kind === "link") {
        const named = question.choices.find((choice) => choice.node && choice.name === link[1]);
        const asked = named ? [byId.get(named.id)] : plan.nodes.filter((node) => node.value.text === link[1]);
        assert.ok(
          asked.some((node) => holds(plan.focus, node)),
          `${at}: the node asked about lies outside`,
        );
      }
      if (/`node->next = current->next;`$/.test(question.asked)) {
        read += 1;
        const current = plan.labels.find(
          (label) => label.role === "name" && label.text.split(", ").includes("current"),
        );
        assert.ok(current, `${at}: current is named`);
        assert.ok(
          plan.focus.left <= current.area.left &&
            current.area.right <= plan.focus.right &&
            current.area.bottom <= plan.focus.bottom,
          `${at}: current's name, which the line reads, lies outside the part to follow`,
        );
      }
    }
  }
  assert.ok(
    stored > 100 && read > 5,
    `${stored} questions whose write stores a node, ${read} whose line reads current`,
  );
});
