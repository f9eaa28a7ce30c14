// The commands whose features load on demand, gathered in one place: the controller
// dispatches to these hooks, and each feature's code is fetched the first time its hook runs.
import type { FileType, Tab } from "../documents";
import type { FormatResult } from "../editing";
import type { PromptFindContext } from "../editing/find";
import { withOutputCommands } from "../output";
import type { OutputContext } from "../output";
import { showUpdateDialog } from "./UpdateDialogSlot";

export type { FormatResult };

export interface FeatureHooks {
  /** Finds (or, with `replace`, replaces) in the plain text area through prompts. */
  findInPlainText(replace: boolean, context: PromptFindContext): void;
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
  /** Formats a JSON or YAML text. */
  format(text: string, type: FileType): Promise<FormatResult>;
  /** Shows the update dialog; no check runs until the user asks in it. */
  openUpdateDialog(): void;
}

/** The hooks in force: the find bar, export, plain-text copy, formatter and update dialog plug in here. */
export const featureHooks: FeatureHooks = {
  findInPlainText: (replace, context) =>
    import("../editing/find").then(
      (find) => (replace ? find.promptReplace : find.promptFind)(context),
      () => undefined,
    ),
  exportHtml: (tab, output) => withOutputCommands((commands) => commands.exportHtml(tab, output)),
  exportPdf: (tab, output) => withOutputCommands((commands) => commands.exportPdf(tab, output)),
  copyPlainText: (tab, output) => withOutputCommands((commands) => commands.copyPlainText(tab, output)),
  // The formatter and its YAML library load on the first use.
  format: (text, type) => import("../editing/format").then(({ formatDocument }) => formatDocument(text, type)),
  openUpdateDialog: showUpdateDialog,
};
