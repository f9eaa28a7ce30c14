/**
 * What the shell can do to the code editor showing the active tab. The shell holds it in a
 * ref that stays empty while no code editor shows, so a call then does nothing.
 */
export interface CodeEditorHandle {
  /** Focuses the editor and opens its search panel with the replace fields. */
  openSearch(): void;
  closeSearch(): void;
}
