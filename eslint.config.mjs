// The JavaScript's linter: ESLint's recommended rules, with each file's own globals. `npx eslint .`
import js from "@eslint/js";
import globals from "globals";

// The page's script, run in the browser only: files that page/assemble.mjs puts, one after the
// other, into one classic script. The loader, lists_module.mjs, goes in too, but runs in Node.js
// as well, as assemble.mjs and sources.mjs do.
const pageScript = ["page/*.mjs"];
const inNode = ["page/assemble.mjs", "page/sources.mjs", "page/lists_module.mjs"];

export default [
  { ignores: ["build/", "docs/", "node_modules/"] },
  js.configs.recommended,
  {
    // Build tools and tests run in Node.js; a test's functions that run in the page (evaluateIn)
    // see the browser's globals.
    files: ["**/*.mjs"],
    ignores: [...pageScript, ...inNode.map((file) => `!${file}`)],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    // Modules that import from each other by name, so that every name is checked; the browser's
    // globals, and none of Node.js's.
    files: pageScript,
    ignores: inNode,
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
];
