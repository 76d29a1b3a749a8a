// What the page carries written in, unpacked and compiled as its head is read; a fresh module from it.
import { fromBase64, gunzipBase64, openLists } from "./lists_module.mjs";

// What the module runs on; all are written in when the page is put together, each placeholder (a
// string, so that the script parses before that too) replaced by its value. The texts, gzipped in
// base64 as the module is, are { sites, sources, changes }: the table of the list code's sites, its
// source files ({ "weave/merge.cpp": text, ... }), and where each mistake's file differs from the
// function it replaces ({ file: { changed: [line, ...], removed: [{ after, text }, ...] } }), as
// page/sources.mjs finds them.
const moduleInGzipBase64 = "{{MODULE}}";
const observerInBase64 = "{{OBSERVER}}";
const textsInGzipBase64 = "{{TEXTS}}";
const memoryPages = { initial: "{{INITIAL_PAGES}}", maximum: "{{MAXIMUM_PAGES}}" };

export const compiled = Promise.all([
  gunzipBase64(moduleInGzipBase64).then((bytes) => WebAssembly.compile(bytes)),
  WebAssembly.compile(fromBase64(observerInBase64)),
  gunzipBase64(textsInGzipBase64).then((bytes) => JSON.parse(new TextDecoder().decode(bytes))),
]);
// Begun as the page's head is read; main(), once the rest is, says what failed. Until then a failure
// waits for it, not reported on its own.
compiled.catch(() => {});

// A module of its own for each section: a run that ends one leaves the other's as it is.
export async function freshModule() {
  const [lists, observer, { sites, sources }] = await compiled;
  return openLists({ lists, observer, sites, sources, memoryPages });
}
