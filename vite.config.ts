import { resolve } from "node:path";
import { defineConfig } from "vite";
import type { Plugin } from "vite";

const EDIT_MAP = resolve(__dirname, "ui/editing/wysiwyg/parsing/editMap.ts");

// The Markdown parser gets the program's edit map in place of the one it ships, whose
// cost grows with the square of the document's length (see the module).
function linearEditMap(): Plugin {
  return {
    name: "quillora-linear-edit-map",
    enforce: "pre",
    resolveId(source, importer) {
      return source === "micromark-util-edit-map" && importer !== EDIT_MAP ? EDIT_MAP : null;
    },
  };
}

// The program's web view is Chromium 102 (Qt 6.4); keep the output runnable there.
export default defineConfig({
  root: "ui",
  base: "./",
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
  plugins: [linearEditMap()],
  build: {
    target: "chrome102",
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
  },
});
