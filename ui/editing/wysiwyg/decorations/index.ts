export { decorationPass, panelHiddenBlocks } from "./pass";
export { splitFrontMatter } from "./frontMatter";
export type { FrontMatter } from "./frontMatter";
