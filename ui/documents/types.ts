/** The kind of a document; it decides which editor shows it and which commands apply. */
export type FileType = "markdown" | "text" | "html" | "css" | "javascript" | "json" | "yaml";

/** One open document. Tabs are replaced whole, never changed in place. */
export interface Tab {
  /** "tab-" and a counter; never reused, never stored. */
  readonly id: string;
  /** The path as the road that opened or saved the tab spelled it; null for a tab never saved. */
  readonly filePath: string | null;
  /** The last segment of the path, "Untitled", or "Untitled" plus the type's extension. */
  readonly fileName: string;
  /** The current text, with line feeds only. */
  readonly content: string;
  /** The text as last read from or written to disk. */
  readonly savedContent: string;
  /** True exactly when `content` differs from `savedContent`. */
  readonly isModified: boolean;
  /** Goes up whenever the text is replaced from outside the editor, which then rebuilds. */
  readonly fileVersion: number;
  readonly fileType: FileType;
  /** The file's modification time when last read, or the local clock when last written (ms). */
  readonly lastReadMtime: number | null;
}

/** The labels of the unsaved-changes question, set from the current language. */
export interface DialogLabels {
  /** Follows the quoted file name(s): "… has unsaved changes." */
  unsavedChanges: string;
  saveClose: string;
  close: string;
}

/** Everything the tab manager holds: the tabs in bar order, the active id, the question labels. */
export interface TabsState {
  readonly tabs: readonly Tab[];
  /** Always names a tab of `tabs`. */
  readonly activeTabId: string;
  readonly labels: DialogLabels;
}

/** The seven types in menu order, with the extension a new tab of that type is named with. */
export const FILE_TYPES: readonly { type: FileType; extension: string; label: string }[] = [
  { type: "markdown", extension: ".md", label: "Markdown (.md)" },
  { type: "text", extension: ".txt", label: "Text (.txt)" },
  { type: "html", extension: ".html", label: "HTML (.html)" },
  { type: "css", extension: ".css", label: "CSS (.css)" },
  { type: "javascript", extension: ".js", label: "JavaScript (.js)" },
  { type: "json", extension: ".json", label: "JSON (.json)" },
  { type: "yaml", extension: ".yaml", label: "YAML (.yaml)" },
];

export const UNTITLED = "Untitled";

/** "Untitled" followed by the type's extension: the name of a new tab of that type. */
export function newTabName(type: FileType): string {
  const entry = FILE_TYPES.find((t) => t.type === type);
  return UNTITLED + (entry ? entry.extension : "");
}
