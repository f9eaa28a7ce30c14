import { defineConfig } from "vitest/config";

export default defineConfig({
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
  test: {
    include: ["ui/**/*.test.ts", "ui/**/*.test.tsx"],
    exclude: ["ui/tests/browser/**", "node_modules/**"],
  },
});
