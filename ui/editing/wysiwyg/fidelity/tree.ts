import type { TreeNode } from "./pipeline";

/** Calls `visit` on `node` and every node below it, parents before their children. */
export function walk(node: TreeNode, visit: (node: TreeNode, parent: TreeNode | undefined) => void, parent?: TreeNode): void {
  visit(node, parent);
  for (const child of node.children ?? []) walk(child, visit, node);
}
