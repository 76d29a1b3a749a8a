// The JavaScript's linter: ESLint's recommended rules, with each file's own globals. `npx eslint .`
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["build/", "docs/", "node_modules/"] },
  js.configs.recommended,
  {
    // Build tools and tests run in Node.js; a test's functions that run in the page (evaluateIn)
    // see the browser's globals.
    files: ["**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    // The page's script, put after the loader (lists_module.mjs, without its exports) into one
    // classic script.
    files: ["page/lists.js"],
    languageOptions: {
      sourceType: "script",
      globals: {
        ...globals.browser,
        openLists: "readonly",
        fromBase64: "readonly",
        gunzipBase64: "readonly",
        ProgramExit: "readonly",
        TraceFull: "readonly",
      },
    },
  },
];
