export { Editor } from "./Editor";
export { wysiwygObstacle } from "./buildLimits";
export type { WysiwygObstacle } from "./buildLimits";
export type { EditorProps } from "./Editor";
