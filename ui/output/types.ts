import type { HostClient } from "../host";

/** What the output commands read of the active tab. */
export interface OutputTab {
  readonly fileType: string;
  /** The file name with its extension ("notes.md"), or "Untitled". */
  readonly fileName: string;
  readonly content: string;
}

/** The part of the WYSIWYG editor's handle the output commands use. */
export interface RenderedEditor {
  /** Resolves with whether the editor put its text on the clipboard; never rejects. */
  copyAsPlainText(): Promise<boolean>;
  /** Calls `read` while every block of the document is drawn, and returns what it returns. */
  withWholeDocumentDrawn<T>(read: () => T): T;
}

export type OutputHost = Pick<HostClient, "saveDialog" | "writeTextFile" | "printDocument">;

/** What the output commands need from the shell. */
export interface OutputContext {
  /** The interface language id; the exported document carries it. */
  readonly lang: string;
  readonly host: OutputHost;
  /** The WYSIWYG editor's handle while that editor shows the active tab, else null. */
  readonly editor: RenderedEditor | null;
  showToast(text: string): void;
}
