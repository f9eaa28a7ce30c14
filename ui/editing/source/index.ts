export { SourceEditor } from "./SourceEditor";
export type { SourceEditorProps } from "./SourceEditor";
export { CodeEditor } from "./CodeEditor";
export type { CodeEditorProps } from "./CodeEditor";
export type { CodeEditorHandle } from "./codeEditorHandle";
