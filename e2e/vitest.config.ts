import { defineConfig } from "vitest/config";

// Whole-program tests start the real binary; on a two-core machine they run one file at a time.
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
