// The commands whose features are not part of the program yet, gathered in one place:
// the controller dispatches to these hooks, and each feature replaces its hook when it
// arrives. Until then a hook does nothing.
import type { FileType, Tab } from "../documents";
import { showUpdateDialog } from "./UpdateDialogSlot";
import { withOutputCommands } from "../output";
import type { OutputContext } from "../output";

/** What a formatter reports: the formatted text, or the error that stopped it. */
export type FormatResult = { text: string } | { error: string };

export interface FeatureHooks {
  /** Opens find (or, with `replace`, find and replace) for the active tab, by its type and source mode. */
  openFind(tab: Tab, sourceMode: boolean, replace: boolean): void;
  /** Writes the active Markdown tab as a self-contained HTML file. */
  exportHtml(tab: Tab, output: OutputContext): void;
  /** Prints the active Markdown tab's rendered document to PDF. */
  exportPdf(tab: Tab, output: OutputContext): void;
  /**
   * Puts the active tab's text on the clipboard without Markdown marks; `output.editor` is
   * the WYSIWYG editor's handle when that editor shows the tab (its Markdown is newer than
   * the tab's text, which follows 200 ms after typing), else null.
   */
  copyPlainText(tab: Tab, output: OutputContext): void;
  /** Formats a JSON or YAML text; null while no formatter exists. */
  format(text: string, type: FileType): FormatResult | null;
  /** Shows the update dialog; no check runs until the user asks in it. */
  openUpdateDialog(): void;
}

/** The hooks in force: the find bar, export, plain-text copy, formatter and update dialog plug in here. */
export const featureHooks: FeatureHooks = {
  openFind: () => undefined,
  exportHtml: (tab, output) => withOutputCommands((commands) => commands.exportHtml(tab, output)),
  exportPdf: (tab, output) => withOutputCommands((commands) => commands.exportPdf(tab, output)),
  copyPlainText: (tab, output) => withOutputCommands((commands) => commands.copyPlainText(tab, output)),
  format: () => null,
  openUpdateDialog: showUpdateDialog,
};
