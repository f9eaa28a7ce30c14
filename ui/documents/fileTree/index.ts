// Loaded on demand: the first time the tree shows or a refresh key is pressed.
export { FileTree } from "./FileTree";
export type { FileTreeProps } from "./FileTree";
export { createFileTreeModel, fileTreeHostOf } from "./fileTreeModel";
export type { FileTreeHost, FileTreeModel, FileTreeState } from "./fileTreeModel";
