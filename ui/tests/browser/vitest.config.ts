import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

// The interface in headless Chromium against the fake host; `npm run build:ui` must have
// built ui/dist first. One browser per file, files one after another (two cores).
export default defineConfig({
  test: {
    root: resolve(__dirname, "../../.."),
    include: ["ui/tests/browser/**/*.test.ts"],
    fileParallelism: false,
    testTimeout: 20000,
    hookTimeout: 30000,
  },
});
