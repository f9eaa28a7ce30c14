// Links written as a bare address ("see www.example.com") or between angle brackets
// ("<https://example.com>") came back as "[www.example.com](http://www.example.com)" or
// "<https://example.com>" whatever they were: the same link, but a rewrite of every line
// holding one, and inside literal angle brackets ("<https://a.b/c d>") a change of the text.
// A link remembers its source text when it was such an address, and while its text is
// still that address it is written back as it was read.
import type { TreeNode } from "./pipeline";
import { replaceWithHtml, sourceOf, walk } from "./tree";

/** The source text a syntax tree node of a link was read from when it was an address, if any. */
export function addressOf(node: { data?: unknown }): string | null {
  return ((node.data as { address?: string } | undefined)?.address) ?? null;
}

/** Marks the links of a freshly parsed tree of `markdown` that were written as an address. */
export function keepAddresses(tree: TreeNode, markdown: string): void {
  walk(tree, (node) => {
    if (node.type !== "link") return;
    const source = sourceOf(node, markdown);
    if (source !== null && !source.startsWith("[")) node.data = { ...node.data, address: source };
  });
}

/** Writes the links of a tree about to be written whose text is still the address they were read from as that address. */
export function restoreAddresses(tree: TreeNode): void {
  walk(tree, (node) => {
    const address = node.type === "link" ? addressOf(node) : null;
    if (address === null) return;
    const text = node.children?.length === 1 && node.children[0].type === "text" ? node.children[0].value : null;
    const shown = address.startsWith("<") ? address.slice(1, -1) : address;
    if (text === shown) replaceWithHtml(node, address);
  });
}
