import type { TreeNode } from "./pipeline";

/** Calls `visit` on `node` and every node below it, parents before their children. */
export function walk(node: TreeNode, visit: (node: TreeNode, parent: TreeNode | undefined) => void, parent?: TreeNode): void {
  visit(node, parent);
  for (const child of node.children ?? []) walk(child, visit, node);
}

interface Point {
  offset?: number;
}

/** The text of `markdown` that `node` was parsed from, when the tree knows where it stands. */
export function sourceOf(node: TreeNode, markdown: string): string | null {
  const position = node.position as { start?: Point; end?: Point } | undefined;
  const start = position?.start?.offset;
  const end = position?.end?.offset;
  return start === undefined || end === undefined ? null : markdown.slice(start, end);
}

/** Turns `node` into raw HTML holding `value`, which the writer writes back as it is. */
export function replaceWithHtml(node: TreeNode, value: string): void {
  for (const field of Object.keys(node)) if (field !== "position") delete node[field];
  Object.assign(node, { type: "html", value });
}
