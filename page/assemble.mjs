// Puts the page together as one self-contained file: the markup of lists.html with lists.css (after
// the colours the module gives it, draw/palette.cpp) and a script written into it, made small by Terser, and a Content-Security-Policy that allows that
// style, that script and the pictures' own style, and nothing else. The script is main.mjs and the
// files it imports, lists_module.mjs among them (pageScript, below), with what they run on written
// in: the module, gzipped, in base64; its observer in base64; and, gzipped in base64 too, the table
// of the list code's sites, the source files of the list code, which the page shows beside each
// write, and where each mistake's file differs from the function it replaces, which the source marks.
//
//   node assemble.mjs PAGE_DIR SOURCE_ROOT BUILD_ROOT MODULE OBSERVER SITES INITIAL_PAGES MAXIMUM_PAGES
//                     OUTPUT      (BUILD_ROOT: where the build made the learner's orders)

import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { minify as minifyStyle } from "csso";
import { minify } from "terser";
import { openLists } from "./lists_module.mjs";
import { listSources, mistakeChanges } from "./sources.mjs";

const [pageDir, sourceRoot, buildRoot, modulePath, observerPath, sitesPath, initialPages, maximumPages, outputPath] =
  process.argv.slice(2);

const read = (name) => readFileSync(join(pageDir, name), "utf8");
const hashOf = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

function replaceOnce(text, placeholder, replacement) {
  const parts = text.split(placeholder);
  if (parts.length !== 2) {
    throw new Error(`${placeholder} must stand exactly once where it is replaced`);
  }
  return parts[0] + replacement + parts[1];
}

const moduleBytes = readFileSync(modulePath);
const observerBytes = readFileSync(observerPath);
const sites = readFileSync(sitesPath, "utf8");
const memoryPages = { initial: Number(initialPages), maximum: Number(maximumPages) };

// The files the table names, as the repository holds them, as a learner reads them.
const sources = listSources(sites, sourceRoot, buildRoot);

// The style that every picture of the module carries.
const lists = await openLists({
  lists: await WebAssembly.compile(moduleBytes),
  observer: await WebAssembly.compile(observerBytes),
  sites,
  memoryPages,
});
const pictureStyle = lists.pictureStyle();
const colours = lists.pageColours();

// The page's script: `entry` and every file it imports, each after the files it imports, in the
// order it imports them, which is the order a browser runs them in as modules. They go into one
// classic script without their import lines and their `export`s, where every name declared at the
// top level of one of them must be unique across them all: there a second function of a name would
// replace the first without a word, so a name declared twice is refused here. A file imports only
// names another file of this folder exports, by their own names: `import { a, b } from "./file.mjs";`.
function pageScript(entry) {
  const importLine = /^import \{([^}]*)\} from "\.\/([\w.]+\.mjs)";\n/gm;
  // Prettier puts every top-level declaration at the start of its line, and nothing else there.
  const declaration = /^(export )?(?:async )?(?:function\*?|const|let|var|class) +([\w$]+|[{[])/gm;
  const exportsOf = new Map();
  const declaredIn = new Map();
  const parts = [];
  const visit = (file) => {
    if (exportsOf.has(file)) {
      return;
    }
    const text = read(file);
    const exported = new Set();
    exportsOf.set(file, exported);
    for (const [, isExported, name] of text.matchAll(declaration)) {
      if (!/^[\w$]+$/.test(name)) {
        throw new Error(`${file} declares more than one name in one top-level declaration, which is not checked`);
      }
      if (declaredIn.has(name)) {
        throw new Error(`${name} is declared at the top level of both ${declaredIn.get(name)} and ${file}`);
      }
      declaredIn.set(name, file);
      if (isExported) {
        exported.add(name);
      }
    }
    for (const [, names, from] of text.matchAll(importLine)) {
      visit(from);
      for (const name of names.split(",").map((each) => each.trim())) {
        if (name !== "" && !exportsOf.get(from).has(name)) {
          throw new Error(`${file} imports ${name}, which ${from} does not export by that name`);
        }
      }
    }
    const body = text
      .replace(importLine, "")
      .replace(declaration, (whole, isExported) => (isExported ? whole.slice(isExported.length) : whole));
    if (/^(import|export)\b/m.test(body)) {
      throw new Error(`${file} has an import or an export of another form than the page's script puts together`);
    }
    parts.push(body);
  };
  visit(entry);
  return parts.join("\n");
}

// Each goes into its element after a newline; the policy's hashes are of the elements' whole text.
// The style as a browser needs it: csso takes out the comments and the spaces, and leaves every
// rule where it stands.
const compact = (css) => minifyStyle(css, { restructure: false }).css;
const style = `\n${compact(colours + read("lists.css"))}`;
const pagePictureStyle = compact(pictureStyle);
let script = `"use strict";\n${pageScript("main.mjs")}`;
script = replaceOnce(script, "{{MODULE}}", gzipSync(moduleBytes, { level: 9 }).toString("base64"));
script = replaceOnce(script, "{{OBSERVER}}", observerBytes.toString("base64"));
// The site table as the page carries it: each number no less than the same field of the row of its
// kind before written as +N, the difference (observe/trace.hpp), so that rows alike, as the
// learner's orders of one function are, read alike, and compress to a third.
function compacted(table) {
  const before = new Map();
  return table
    .split("\n")
    .map((row) => {
      const words = row.split(" ");
      const last = before.get(words[0]) ?? [];
      before.set(words[0], words);
      return words
        .map((word, i) =>
          i > 0 && /^\d+$/.test(word) && /^\d+$/.test(last[i] ?? "") && Number(word) >= Number(last[i])
            ? `+${Number(word) - Number(last[i])}`
            : word,
        )
        .join(" ");
    })
    .join("\n");
}
const texts = { sites: compacted(sites), sources, changes: mistakeChanges(sites, sources, lists.facts.codes) };
script = replaceOnce(script, "{{TEXTS}}", gzipSync(JSON.stringify(texts), { level: 9 }).toString("base64"));
script = replaceOnce(script, '"{{INITIAL_PAGES}}"', String(memoryPages.initial));
script = replaceOnce(script, '"{{MAXIMUM_PAGES}}"', String(memoryPages.maximum));
// The script as a browser needs it: Terser takes out the comments and the spaces, and shortens the
// names of what is local, its top level's too (nothing outside the script names them), so the page
// carries about half the bytes of the script's sources.
script = `\n${(await minify(script, { ecma: 2022, toplevel: true, compress: { passes: 3 } })).code}`;
for (const [name, text, end] of [
  ["lists.css", style, "</style"],
  ["the script", script, "</script"],
]) {
  if (text.toLowerCase().includes(end)) {
    throw new Error(`${name} holds ${end}, which would end it early inside the page`);
  }
}

const policy = [
  "default-src 'none'",
  `script-src ${hashOf(script)} 'wasm-unsafe-eval'`,
  `style-src ${hashOf(style)} ${hashOf(pagePictureStyle)}`,
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

let page = read("lists.html");
page = replaceOnce(page, "{{POLICY}}", policy);
// The pictures' style once, after the page's: a picture in the page leaves its own copy out.
page = replaceOnce(
  page,
  '<link rel="stylesheet" href="lists.css">',
  `<style>${style}</style><style>${pagePictureStyle}</style>`,
);
page = replaceOnce(page, '<script type="module" src="main.mjs"></script>', `<script>${script}</script>`);
writeFileSync(outputPath, page);
