import { defineConfig } from "vite";

// The program's web view is Chromium 102 (Qt 6.4); keep the output runnable there.
export default defineConfig({
  root: "ui",
  base: "./",
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
  build: {
    target: "chrome102",
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
  },
});
