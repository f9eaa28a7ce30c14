import type { FileType } from "../documents";
import type { WysiwygObstacle } from "../editing";

/** The views the editor area can show for a tab. */
export type EditorKind = "htmlPreview" | "code" | "plainText" | "wysiwyg";

const CODE_TYPES: readonly FileType[] = ["json", "yaml", "javascript", "html", "css"];

/**
 * The one view that shows a tab of `fileType`, by the first rule that applies: an HTML tab
 * with the preview on is previewed; JSON, YAML, JavaScript, HTML and CSS open in the code
 * editor (source mode does not change that); text, Markdown in source mode and Markdown
 * the WYSIWYG editor cannot build (an `obstacle`) open in the plain-text editor; Markdown
 * otherwise opens in the WYSIWYG editor.
 */
export function chooseEditor(
  fileType: FileType,
  modes: { htmlPreview: boolean; sourceMode: boolean },
  obstacle: WysiwygObstacle | null = null,
): EditorKind {
  if (fileType === "html" && modes.htmlPreview) return "htmlPreview";
  if (CODE_TYPES.includes(fileType)) return "code";
  if (fileType === "text") return "plainText";
  if (modes.sourceMode || obstacle !== null) return "plainText";
  return "wysiwyg";
}
