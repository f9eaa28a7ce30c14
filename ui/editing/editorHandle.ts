import type { EditorView } from "@milkdown/kit/prose/view";

/** A heading level the formatting commands take; below 1 turns the blocks into paragraphs. */
export type HeadingLevel = number;

/**
 * What the WYSIWYG Markdown editor lets the formatting toolbar and the shell do to its
 * document. Each operation acts on the current selection (or the block holding the
 * cursor) and reports the changed text through the editor's change callback like an edit
 * typed by the user; before the editor has finished loading it does nothing. The shell
 * holds the handle in a ref that stays empty while no WYSIWYG editor is showing, so a
 * toolbar press then does nothing.
 */
export interface EditorHandle {
  bold(): void;
  italic(): void;
  strikethrough(): void;
  /** Nothing with an empty selection; removes inline code, or replaces every other mark with it. */
  inlineCode(): void;
  /** Turns the selected blocks into headings of `level` (not a toggle); below 1 into paragraphs. */
  heading(level: HeadingLevel): void;
  bulletList(): void;
  orderedList(): void;
  blockquote(): void;
  /** Turns the block into a code block without a language. */
  codeBlock(): void;
  /** Replaces the selection with a table of 3 columns and 3 rows, the cursor in its first cell. */
  insertTable(): void;
  horizontalRule(): void;
  /** Links the selection to an empty target, or removes the link it is in. */
  toggleLink(): void;
  /** Replaces the selection with an image of empty source and alt text. */
  insertImage(): void;
  /** The current Markdown, front matter included; the owner's text until the editor is ready. */
  getMarkdown(): string;
  /**
   * Puts the selected text, or without a selection the whole document stripped of its
   * Markdown marks, on the clipboard. Resolves with whether it did; never rejects.
   */
  copyAsPlainText(): Promise<boolean>;
  /**
   * Calls `read` while every block of the document is drawn (a long document otherwise
   * draws only the blocks near the view) and returns what it returns: for reading the
   * whole rendered document; a document still being read part by part is read to its end
   * first. Before the editor is ready it just calls `read`.
   */
  withWholeDocumentDrawn<T>(read: () => T): T;
  /**
   * Calls `listener` with the document's view now (null before the editor is ready) and
   * again whenever the editor is built anew or goes, for features that work on the
   * document itself (find and replace). Returns the function that stops the calls.
   */
  watchView(listener: (view: EditorView | null) => void): () => void;
}
