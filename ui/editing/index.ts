export { PlainTextEditor } from "./PlainTextEditor";
export type { PlainTextEditorProps } from "./PlainTextEditor";
