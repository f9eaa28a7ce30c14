export { PlainTextEditor } from "./PlainTextEditor";
export type { PlainTextEditorProps } from "./PlainTextEditor";
export type { EditorHandle, HeadingLevel } from "./editorHandle";
export { Editor, wysiwygObstacle } from "./wysiwyg";
export type { EditorProps, WysiwygObstacle } from "./wysiwyg";
export { flushPendingEdits } from "./pendingEdits";
