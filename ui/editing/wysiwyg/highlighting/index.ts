export { codeHighlighting } from "./codeHighlighting";
