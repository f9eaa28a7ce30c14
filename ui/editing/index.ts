export { PlainTextEditor } from "./PlainTextEditor";
export type { PlainTextEditorProps } from "./PlainTextEditor";
export type { EditorHandle, HeadingLevel } from "./editorHandle";
export { Editor } from "./wysiwyg";
export type { EditorProps } from "./wysiwyg";
export { flushPendingEdits } from "./pendingEdits";
