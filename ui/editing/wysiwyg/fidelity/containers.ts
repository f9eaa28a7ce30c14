// A list item must start with a paragraph in the editor's document, so an item whose first
// block is something else (a code block, a heading, a rule, another list) or that is empty
// is read with an empty paragraph in front, as is an empty quote. The writer marks an empty
// paragraph with a "<br />" line, which there opens an HTML block that swallows what follows
// ("- ```sh" came back as the text "<br /> ```sh ..."). Such a paragraph is written as nothing.
import type { TreeNode } from "./pipeline";
import { walk } from "./tree";

const CONTAINERS = new Set(["listItem", "blockquote"]);

/** Whether `node` is the serialiser's mark for an empty paragraph. */
function isEmptyParagraphMark(node: TreeNode | undefined): boolean {
  const only = node?.type === "paragraph" && node.children?.length === 1 ? node.children[0] : undefined;
  return only?.type === "html" && only.value === "<br />";
}

/** Drops the empty paragraph at the head of each list item and quote of a tree about to be written. */
export function dropLeadingEmptyParagraphs(tree: TreeNode): void {
  walk(tree, (node) => {
    if (CONTAINERS.has(node.type) && isEmptyParagraphMark(node.children?.[0])) node.children!.shift();
  });
}
