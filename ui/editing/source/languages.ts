import { css } from "@codemirror/lang-css";
import { html } from "@codemirror/lang-html";
import { javascript } from "@codemirror/lang-javascript";
import { json } from "@codemirror/lang-json";
import { yaml } from "@codemirror/lang-yaml";
import type { Extension } from "@codemirror/state";
import type { FileType } from "../../documents";

/**
 * The code editor's language for `fileType`: JSON, YAML, JavaScript with JSX and TypeScript
 * syntax, HTML with its defaults (embedded scripts and style sheets highlighted, tags
 * closed as they are typed) or CSS; none (plain text) for any other type.
 */
export function languageForFileType(fileType: FileType): Extension {
  switch (fileType) {
    case "json":
      return json();
    case "yaml":
      return yaml();
    case "javascript":
      return javascript({ jsx: true, typescript: true });
    case "html":
      return html();
    case "css":
      return css();
    default:
      return [];
  }
}
