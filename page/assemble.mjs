// Puts the page together as one self-contained file: the markup of lists.html with lists.css and
// lists.js written into it, the module written into the script in base64, and a
// Content-Security-Policy that allows that style, that script and the pictures' own style, and
// nothing else.
//
//   node assemble.mjs SOURCE_DIR MODULE INITIAL_PAGES MAXIMUM_PAGES OUTPUT

import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [sourceDir, modulePath, initialPages, maximumPages, outputPath] = process.argv.slice(2);

const read = (name) => readFileSync(join(sourceDir, name), "utf8");
const hashOf = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

function replaceOnce(text, placeholder, replacement) {
  const parts = text.split(placeholder);
  if (parts.length !== 2) {
    throw new Error(`${placeholder} must stand exactly once where it is replaced`);
  }
  return parts[0] + replacement + parts[1];
}

// The style that every picture of the module carries, read off the picture of a one-step run.
async function pictureStyleOf(bytes) {
  const memory = new WebAssembly.Memory({ initial: Number(initialPages), maximum: Number(maximumPages) });
  const refuse = () => 52;
  const wasi = { proc_exit: (status) => { throw new Error(`the module exited with ${status}`); },
                 fd_close: refuse, fd_seek: refuse, fd_write: refuse };
  const { instance } = await WebAssembly.instantiate(bytes, { env: { memory }, wasi_snapshot_preview1: wasi });
  instance.exports._initialize();
  instance.exports.runTurnabout(0);
  const view = new Uint8Array(memory.buffer);
  const at = instance.exports.stepText(0, 2);
  const picture = new TextDecoder().decode(view.subarray(at, view.indexOf(0, at)));
  return picture.match(/<style>(.*?)<\/style>/s)[1];
}

// Each goes into its element after a newline; the policy's hashes are of the elements' whole text.
const moduleBytes = readFileSync(modulePath);
const style = `\n${read("lists.css")}`;
let script = `\n${read("lists.js")}`;
script = replaceOnce(script, "{{MODULE}}", moduleBytes.toString("base64"));
script = replaceOnce(script, "{{INITIAL_PAGES}}", initialPages);
script = replaceOnce(script, "{{MAXIMUM_PAGES}}", maximumPages);
for (const [name, text, end] of [["lists.css", style, "</style"], ["lists.js", script, "</script"]]) {
  if (text.toLowerCase().includes(end)) {
    throw new Error(`${name} holds ${end}, which would end it early inside the page`);
  }
}

const policy = [
  "default-src 'none'",
  `script-src ${hashOf(script)} 'wasm-unsafe-eval'`,
  `style-src ${hashOf(style)} ${hashOf(await pictureStyleOf(moduleBytes))}`,
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");

let page = read("lists.html");
page = replaceOnce(page, "{{POLICY}}", policy);
page = replaceOnce(page, '<link rel="stylesheet" href="lists.css">', `<style>${style}</style>`);
page = replaceOnce(page, '<script src="lists.js"></script>', `<script>${script}</script>`);
writeFileSync(outputPath, page);
