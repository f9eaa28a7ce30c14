export { PendingText, loadCodeEditor, loadSourceEditor } from "./source";
export type { SourceEditorProps, CodeEditorProps, CodeEditorHandle } from "./source";
export type { FormatResult, YamlKeptReason } from "./format";
export type { EditorHandle, HeadingLevel } from "./editorHandle";
export { Editor, wysiwygObstacle } from "./wysiwyg";
export type { EditorProps, WysiwygObstacle } from "./wysiwyg";
export { flushPendingEdits } from "./pendingEdits";
