import type { CodeEditor } from "./CodeEditor";
import type { SourceEditor } from "./SourceEditor";

export type { SourceEditorProps } from "./SourceEditor";
export type { CodeEditorProps } from "./CodeEditor";
export type { CodeEditorHandle } from "./codeEditorHandle";
export { PendingText } from "./PendingText";

/** The code editor, with CodeMirror and its languages: loaded the first time a code tab shows. */
export function loadCodeEditor(): Promise<typeof CodeEditor> {
  return import("./CodeEditor").then((module) => module.CodeEditor);
}

/** The plain text area: loaded the first time a text tab or source mode shows. */
export function loadSourceEditor(): Promise<typeof SourceEditor> {
  return import("./SourceEditor").then((module) => module.SourceEditor);
}
