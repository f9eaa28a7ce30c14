/** A heading level the formatting commands offer. */
export type HeadingLevel = 1 | 2 | 3;

/**
 * What the WYSIWYG Markdown editor lets the formatting toolbar and the shell do to its
 * document. Each operation acts on the current selection (or the block holding the
 * cursor) and reports the changed text through the editor's change callback like an edit
 * typed by the user. The shell holds the handle in a ref that stays empty while no
 * WYSIWYG editor is showing, so a toolbar press then does nothing.
 */
export interface EditorHandle {
  bold(): void;
  italic(): void;
  strikethrough(): void;
  inlineCode(): void;
  /** Turns the block into a heading of `level`. */
  heading(level: HeadingLevel): void;
  bulletList(): void;
  orderedList(): void;
  blockquote(): void;
  codeBlock(): void;
  insertTable(): void;
  horizontalRule(): void;
  /** Links the selection, or removes the link it is in. */
  toggleLink(): void;
}
