// Times each program at the cap, 20 values a list, in two builds of the page's module, taking
// turns in one process so that both meet the same machine: the least time of ROUNDS rounds of 50
// runs each, and the ratio of the second build's to the first's. bench/checks_cost runs it.
//
//   node bench/checks_cost.mjs ROUNDS WITH_CHECKS WITHOUT_CHECKS      (module folders)
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { openLists } from "../page/lists_module.mjs";
import { listSources } from "../page/sources.mjs";

const [rounds, ...folders] = process.argv.slice(2);

async function open(folder) {
  const sites = readFileSync(`${folder}/sites.txt`, "utf8");
  const [lists, observer] = await Promise.all(
    ["lists_traced.wasm", "trace_filter.wasm"].map((file) => WebAssembly.compile(readFileSync(`${folder}/${file}`))),
  );
  return openLists({
    lists,
    observer,
    sites,
    sources: listSources(sites, resolve("."), resolve(folder, "..")),
    memoryPages: JSON.parse(readFileSync(`${folder}/memory.json`, "utf8")),
  });
}

const modules = await Promise.all(folders.map(open));
const cap = Array.from({ length: 20 }, (_, i) => i + 1);
for (const [program, lists] of [
  ["weave", [cap, cap]],
  ["turnabout", [cap]],
]) {
  const least = modules.map(() => Infinity);
  for (let round = 0; round < Number(rounds); round += 1) {
    modules.forEach((module, i) => {
      const start = performance.now();
      for (let run = 0; run < 50; run += 1) {
        module.run(program, lists);
      }
      least[i] = Math.min(least[i], (performance.now() - start) / 50);
    });
  }
  const [checked, unchecked] = least;
  console.log(
    `${program} at the cap: ${checked.toFixed(3)} ms with the checks, ${unchecked.toFixed(3)} ms without;` +
      ` the checks cost ${((checked / unchecked - 1) * 100).toFixed(1)} %`,
  );
}
