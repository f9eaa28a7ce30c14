import type { FileType } from "../documents";

/**
 * Every command of the menus and shortcuts. The menu bar calls them by these names, the
 * key tables name them too, and the controller gives each its action.
 */
export interface AppCommands {
  /** A new untitled tab of `type` (Markdown by default), made active. */
  onNew(type?: FileType): void;
  onOpen(): void;
  onSave(): void;
  onSaveAs(): void;
  onOpenRecent(path: string): void;
  onToggleAutoSave(): void;
  onExportHtml(): void;
  onExportPdf(): void;
  onCopyPlainText(): void;
  onFind(): void;
  onReplace(): void;
  /** Formats a JSON or YAML tab; any other type, or a text that does not parse, is left alone. */
  onFormat(): void;
  /** Markdown only; on another type a toast says so and nothing changes. */
  onToggleSource(): void;
  /** HTML only; on another type a toast says so and nothing changes. */
  onToggleHtmlPreview(): void;
  onToggleSidebar(): void;
  onToggleFileTree(): void;
  onToggleFocus(): void;
  onToggleWritingMode(): void;
  onToggleAlwaysOnTop(): void;
  onSetWordTarget(): void;
  onFontIncrease(): void;
  onFontDecrease(): void;
  onFontReset(): void;
  onThemeChange(id: string): void;
  onLangChange(id: string): void;
  onOpenAbout(): void;
  onCheckUpdate(): void;
}
