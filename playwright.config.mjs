// Playwright Test, driving Debian's chromium (the one on PATH, or the one CHROMIUM names): nothing
// is downloaded. The tests open the page the page's build made, or the one LISTS_PAGE names, from file://.
import { execFileSync } from "node:child_process";
import { defineConfig } from "@playwright/test";

const chromium = process.env.CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();

export default defineConfig({
  testDir: "tests/browser",
  testMatch: "*.test.mjs",
  outputDir: "build/browser-tests",
  forbidOnly: Boolean(process.env.CI),
  workers: 2,
  timeout: 30_000,
  reporter: [["list"]],
  use: {
    browserName: "chromium",
    launchOptions: {
      executablePath: chromium,
      // No connection of the browser's own, which a machine without a network refuses anyway.
      args: [
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--disable-gpu",
        "--disable-quic",
      ],
    },
  },
});
