// The page's start: each section made, filled and wired, then opened where the address says.
//
// Everything the page shows of a run comes from the module (lists_module.mjs): the steps, and for
// each write the picture, its words, the output and where it is in the source.

// First, so that the page's script begins by unpacking and compiling the module.
import { compiled, freshModule } from "./embedded.mjs";
import { keepAddressOf, start } from "./address.mjs";
import { keepReachable } from "./moment.mjs";
import { codes } from "./code_choice.mjs";
import { wireKeys } from "./keys.mjs";
import { fitPicture, followWrite, roomOf, download } from "./picture.mjs";
import { wirePlayer } from "./player.mjs";
import { arrangeable, wireOrder, yourOrder } from "./order.mjs";
import { askLevels, fitQuestion, wirePredict } from "./predict.mjs";
import { wireRun } from "./run.mjs";
import { makeSection } from "./section.mjs";
import { sizeMoment, sizeStrip, sourceTexts } from "./source_view.mjs";

async function main() {
  const sections = [...document.querySelectorAll("section[data-program]")].map(makeSection);
  let modules;
  try {
    modules = await Promise.all(sections.map(() => freshModule()));
  } catch (error) {
    sections.forEach((section) => {
      section.ui.problem.textContent = `The page cannot run the list code: ${error.message}.`;
    });
    return;
  }
  ({ sources: sourceTexts.sources, changes: sourceTexts.changes, sites: sourceTexts.sites } = (await compiled)[2]);
  const [{ facts }] = modules;
  const { cap, values } = facts;
  const words = (list) => list.join(" ");
  const defaults = {
    "weave-a": words(values.weave[0]),
    "weave-b": words(values.weave[1]),
    "turnabout-values": words(values.turnabout[0]),
  };
  document.querySelectorAll(".cap").forEach((element) => {
    element.textContent = String(cap);
  });
  askLevels.push(...facts.levels);
  codes.push(...facts.codes);
  arrangeable.push(...facts.arrangeable);
  sections.forEach((section, i) => {
    const { ui } = section;
    section.module = modules[i];
    ui.ask.replaceChildren(...askLevels.map((level) => new Option(level.words, level.id)));
    ui.codeChoice.replaceChildren(
      new Option("as written", "as-written"),
      ...codes.filter((code) => code.programs.includes(section.program)).map((code) => new Option(code.words, code.id)),
      new Option("your own order", yourOrder),
    );
    wireOrder(section);
    wireRun(section, cap);
    wirePlayer(section);
    wirePredict(section);
    ui.element.querySelector(".download").addEventListener("click", () => download(section));
    wireKeys(section);
  });
  keepAddressOf(sections);
  sections.forEach(sizeStrip);
  // A window of another size: the strip's height and each picture fitted to its box again, a
  // question waiting measured anew, and each box that scrolls now reachable by the keys.
  addEventListener("resize", () =>
    sections.forEach((section) => {
      sizeStrip(section);
      sizeMoment(section);
      section.scale = null;
      fitPicture(section, roomOf(section));
      followWrite(section);
      fitQuestion(section);
      keepReachable(section);
    }),
  );
  // A link to a section's moment opens there, in view; a reload or a move in the history opens where
  // the browser puts the page back.
  const opened = performance.getEntriesByType("navigation")[0]?.type ?? "navigate";
  await start(sections, defaults, cap, { bring: opened === "navigate" });
  // A fragment the learner changes, or a link followed (replaceState above changes none), as it was
  // given: a tick of the other section's Play may have written the address since. A section it
  // names runs again, which stops its Play; the other goes on as it was.
  addEventListener("hashchange", (event) =>
    start(sections, defaults, cap, { changed: true, fragment: new URL(event.newURL).hash }),
  );
}

// The script stands in the page's head, so that the module is unpacked and compiled while the
// browser reads the rest of the page; the page's own work begins once it has read it all.
if (document.readyState === "loading") {
  document.addEventListener("DOMContentLoaded", main, { once: true });
} else {
  main();
}
