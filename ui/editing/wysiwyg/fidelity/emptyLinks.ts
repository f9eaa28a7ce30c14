// A link without text has no text to carry its mark in the editor's document, so it was
// dropped with its target ("An anchor [](#top) here" lost "[](#top)"). It is kept as its
// source text instead, shown and written back as it was read, like inline HTML.
import type { TreeNode } from "./pipeline";
import { replaceWithHtml, sourceOf, walk } from "./tree";

/** Turns each link without text in a freshly parsed tree of `markdown` into inline HTML holding its source text. */
export function keepEmptyLinks(tree: TreeNode, markdown: string): void {
  walk(tree, (node) => {
    if (node.type !== "link" || (node.children?.length ?? 0) > 0) return;
    const source = sourceOf(node, markdown);
    if (source !== null) replaceWithHtml(node, source);
  });
}
