// The commands whose features are not part of the program yet, gathered in one place:
// the controller dispatches to these hooks, and each feature replaces its hook when it
// arrives. Until then a hook does nothing.
import type { FileType, Tab } from "../documents";
import type { EditorHandle, FormatResult } from "../editing";

export type { FormatResult };

export interface FeatureHooks {
  /** Opens find (or, with `replace`, find and replace) for the active tab, by its type and source mode. */
  openFind(tab: Tab, sourceMode: boolean, replace: boolean): void;
  /** Writes the active Markdown tab as a self-contained HTML file. */
  exportHtml(tab: Tab): void;
  /** Prints the active Markdown tab's rendered document to PDF. */
  exportPdf(tab: Tab): void;
  /**
   * Puts the active tab's text on the clipboard without Markdown marks; `editor` is the
   * WYSIWYG editor's handle when that editor shows the tab (its `getMarkdown` is newer than
   * the tab's text, which follows 200 ms after typing), else null.
   */
  copyPlainText(tab: Tab, editor: EditorHandle | null): void;
  /** Formats a JSON or YAML text. */
  format(text: string, type: FileType): Promise<FormatResult>;
  /** Shows the update dialog; no check runs until the user asks in it. */
  openUpdateDialog(): void;
}

/** The hooks in force: the find bar, export, plain-text copy and update dialog plug in here. */
export const featureHooks: FeatureHooks = {
  openFind: () => undefined,
  exportHtml: () => undefined,
  exportPdf: () => undefined,
  copyPlainText: () => undefined,
  // The formatter and its YAML library load on the first use.
  format: (text, type) => import("../editing/format").then(({ formatDocument }) => formatDocument(text, type)),
  openUpdateDialog: () => undefined,
};
