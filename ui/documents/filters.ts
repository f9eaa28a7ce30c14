import type { DialogFilter } from "../host";

/** Filters of the open dialog, in the order shown. */
export const OPEN_FILTERS: readonly DialogFilter[] = [
  { name: "Markdown", extensions: ["md", "markdown", "mdx"] },
  { name: "JSON", extensions: ["json", "jsonc"] },
  { name: "YAML", extensions: ["yaml", "yml"] },
  { name: "JavaScript/TypeScript", extensions: ["js", "jsx", "mjs", "cjs", "ts", "tsx"] },
  { name: "HTML", extensions: ["html", "htm", "xhtml"] },
  { name: "CSS", extensions: ["css", "scss", "sass", "less"] },
  { name: "Text", extensions: ["txt", "log"] },
  { name: "All Files", extensions: ["*"] },
];

/** Filters of the save dialog, the same for every file type; Markdown first, no "All Files". */
export const SAVE_FILTERS: readonly DialogFilter[] = [
  { name: "Markdown", extensions: ["md"] },
  { name: "JSON", extensions: ["json"] },
  { name: "YAML", extensions: ["yaml", "yml"] },
  { name: "JavaScript/TypeScript", extensions: ["js", "ts"] },
  { name: "HTML", extensions: ["html"] },
  { name: "CSS", extensions: ["css"] },
  { name: "Text", extensions: ["txt"] },
];
