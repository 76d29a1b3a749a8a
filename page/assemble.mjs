// Puts the page together as one self-contained file: the markup of lists.html with lists.css (after
// the colours the module gives it, draw/palette.cpp) and a script written into it, made small by Terser, and a Content-Security-Policy that allows that
// style, that script and the pictures' own style, and nothing else. The script is lists_module.mjs (without its exports,
// which only other scripts import) and lists.js, with what they run on written in: the module,
// gzipped, in base64; its observer in base64; and, gzipped in base64 too, the table of the list
// code's sites, the source files of the list code, which the page shows beside each write, and
// where each mistake's file differs from the function it replaces, which the source marks.
//
//   node assemble.mjs PAGE_DIR SOURCE_ROOT MODULE OBSERVER SITES INITIAL_PAGES MAXIMUM_PAGES OUTPUT

import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { minify } from "terser";
import { openLists } from "./lists_module.mjs";
import { listSources, mistakeChanges } from "./sources.mjs";

const [pageDir, sourceRoot, modulePath, observerPath, sitesPath, initialPages, maximumPages, outputPath] =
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
const sources = listSources(sites, sourceRoot);

// The style that every picture of the module carries.
const lists = await openLists({
  lists: await WebAssembly.compile(moduleBytes),
  observer: await WebAssembly.compile(observerBytes),
  sites,
  memoryPages,
});
const pictureStyle = lists.pictureStyle();
const colours = lists.pageColours();

// Each goes into its element after a newline; the policy's hashes are of the elements' whole text.
const style = `\n${colours}${read("lists.css")}`;
const loader = read("lists_module.mjs").replace(/^export /gm, "");
let script = `"use strict";\n${loader}\n${read("lists.js")}`;
script = replaceOnce(script, "{{MODULE}}", gzipSync(moduleBytes, { level: 9 }).toString("base64"));
script = replaceOnce(script, "{{OBSERVER}}", observerBytes.toString("base64"));
const texts = { sites, sources, changes: mistakeChanges(sites, sources, lists.facts.codes) };
script = replaceOnce(script, "{{TEXTS}}", gzipSync(JSON.stringify(texts), { level: 9 }).toString("base64"));
script = replaceOnce(script, '"{{INITIAL_PAGES}}"', String(memoryPages.initial));
script = replaceOnce(script, '"{{MAXIMUM_PAGES}}"', String(memoryPages.maximum));
// The script as a browser needs it: Terser takes out the comments and the spaces, and shortens the
// names of what is local, so the page carries about half the bytes of the script's sources.
script = `\n${(await minify(script, { ecma: 2022 })).code}`;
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
  `style-src ${hashOf(style)} ${hashOf(pictureStyle)}`,
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

let page = read("lists.html");
page = replaceOnce(page, "{{POLICY}}", policy);
// The pictures' style once, after the page's: a picture in the page leaves its own copy out.
page = replaceOnce(
  page,
  '<link rel="stylesheet" href="lists.css">',
  `<style>${style}</style><style>${pictureStyle}</style>`,
);
page = replaceOnce(page, '<script src="lists.js"></script>', `<script>${script}</script>`);
writeFileSync(outputPath, page);
