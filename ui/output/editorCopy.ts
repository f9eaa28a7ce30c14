import { isWindowsUserAgent, markdownToPlainText, tidyPlainText } from "./plainText";

/** What copying needs from the page: its selection, its user agent and its clipboard. */
export interface ClipboardPage {
  /** The text of the current selection, wherever it lies; empty without one. */
  selectionText(): string;
  readonly userAgent: string;
  /** Rejects when the clipboard refuses the text. */
  writeText(text: string): Promise<void>;
}

/** The page the program runs in. */
export const browserClipboardPage: ClipboardPage = {
  selectionText: () => window.getSelection()?.toString() ?? "",
  get userAgent() {
    return navigator.userAgent;
  },
  writeText: (text) => navigator.clipboard.writeText(text),
};

/**
 * Puts the editor's selection, or without one its whole Markdown `markdown` stripped of
 * its marks, on the clipboard; a document whose conversion leaves nothing (only an
 * image) is copied as its Markdown. Resolves with whether text went on the clipboard:
 * false for a document of white space only, or when the clipboard refuses; never rejects.
 */
export async function copyEditorAsPlainText(markdown: string, page: ClipboardPage = browserClipboardPage): Promise<boolean> {
  let text = page.selectionText();
  if (text === "") {
    try {
      text = markdownToPlainText(markdown);
    } catch {
      text = markdown;
    }
  }
  text = tidyPlainText(text);
  if (text === "") text = markdown;
  // Copying white space alone would report a blank document as copied.
  if (text.trim() === "") return false;
  if (isWindowsUserAgent(page.userAgent)) text = text.replace(/\n/g, "\r\n");
  try {
    await page.writeText(text);
    return true;
  } catch {
    return false;
  }
}
