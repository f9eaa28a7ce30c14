// A code span may run over several lines; its line endings mean spaces. The parser keeps
// them as line endings in the span's text, which the editor cannot hold inside a line:
// typing in the paragraph read the span back from the page cut at its first line ending,
// the rest no longer code ("`code  \nspan`" came back as "`code  ` span"). The span is
// read with spaces in their place, as it is shown.
import type { TreeNode } from "./pipeline";
import { walk } from "./tree";

const LINE_ENDING = /\r\n|\r|\n/g;

/** Gives each code span of a freshly parsed tree spaces for its line endings. */
export function spaceCodeSpanLines(tree: TreeNode): void {
  walk(tree, (node) => {
    if (node.type === "inlineCode" && typeof node.value === "string") node.value = node.value.replace(LINE_ENDING, " ");
  });
}
