// Find and replace in the plain text area, asked through the web view's prompt dialog.
import { translate } from "../../i18n";
import { findLiteralWrapping, replaceLiteral } from "./literal";

/** Follows the number of replacements in the toast, in Korean whatever the language. */
export const REPLACED_SUFFIX = "건 바꿈";

/** What the prompts need from the window around them. */
export interface PromptFindContext {
  lang: string;
  showToast(text: string): void;
  /** Stores a replaced text as the active tab's text. */
  setContent(text: string): void;
}

/** The plain text field: the text area, or for a large text the view that answers like one. */
type SourceField = Pick<HTMLTextAreaElement, "value" | "selectionEnd" | "focus" | "setSelectionRange">;

const sourceField = () => document.querySelector(".editor-wrapper .source-editor") as (Element & SourceField) | null;

/**
 * Asks for a text and selects its next occurrence in the plain text area after the
 * selection, wrapping to the start; a toast says when there is none. Nothing happens
 * without the text area, or with an empty or cancelled answer.
 */
export function promptFind({ lang, showToast }: PromptFindContext): void {
  const field = sourceField();
  if (!field) return;
  const query = prompt(translate(lang, "find.placeholder"));
  if (!query) return;
  const at = findLiteralWrapping(field.value, query, field.selectionEnd);
  if (at < 0) {
    showToast(translate(lang, "find.noResults"));
    return;
  }
  field.focus();
  field.setSelectionRange(at, at + query.length);
}

/**
 * Asks for a text and its replacement (a cancelled replacement is empty) and replaces
 * every occurrence in the plain text area, the replacement taken literally; the new text
 * becomes the tab's, and a toast tells how many were replaced, or that nothing was.
 */
export function promptReplace({ lang, showToast, setContent }: PromptFindContext): void {
  const field = sourceField();
  if (!field) return;
  const query = prompt(translate(lang, "find.placeholder"));
  if (!query) return;
  const replacement = prompt(translate(lang, "find.replacePlaceholder")) ?? "";
  // The large text view builds its value anew each time it is read: read once.
  const original = field.value;
  const { text, count } = replaceLiteral(original, query, replacement);
  if (text === original) {
    showToast(translate(lang, "find.noResults"));
    return;
  }
  setContent(text);
  showToast(`${count}${REPLACED_SUFFIX}`);
}
