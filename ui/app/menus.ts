// The four menus of the menu bar, built afresh from the shell's state on every render so
// that the conditional entries, ticks, recent files, font size and texts are always current.
import type { FileType } from "../documents";
import type { AppCommands } from "./commands";

export interface MenuItem {
  readonly kind: "item";
  readonly label: string;
  /** The shortcut shown beside the label; the keys themselves are the key listeners'. */
  readonly shortcut?: string;
  /** Whether a check mark shows; absent for entries that never carry one. */
  readonly checked?: boolean;
  readonly run: () => void;
}

export type MenuEntry = MenuItem | { readonly kind: "divider" };

export interface Menu {
  /** Also what identifies the open menu: no two menus share a label. */
  readonly label: string;
  readonly entries: readonly MenuEntry[];
}

export interface MenuInputs {
  fileType: FileType;
  sourceMode: boolean;
  htmlPreview: boolean;
  sidebarVisible: boolean;
  fileTreeVisible: boolean;
  focusMode: boolean;
  writingMode: boolean;
  alwaysOnTop: boolean;
  autoSaveEnabled: boolean;
  recentFiles: readonly string[];
  fontSize: number;
  theme: string;
  themes: readonly { id: string; label: string }[];
  lang: string;
  languages: readonly { id: string; label: string }[];
}

/** How many recent files the File menu lists. */
export const RECENT_FILES_SHOWN = 5;

const DIVIDER: MenuEntry = { kind: "divider" };

function item(label: string, run: () => void, shortcut?: string, checked?: boolean): MenuItem {
  return { kind: "item", label, run, shortcut, checked };
}

/** A recent file's menu label: the path's last segment (either slash), or the whole path when that is empty. */
export function recentFileLabel(path: string): string {
  const segments = path.replace(/\\/g, "/").split("/");
  return segments[segments.length - 1] || path;
}

/** The title in the middle of the menu bar: the name, plus " — " and the modified text while modified. */
export function menuBarTitle(fileName: string, isModified: boolean, t: (key: string) => string): string {
  return isModified ? `${fileName} — ${t("title.modified")}` : fileName;
}

/**
 * File, Edit, View and Settings, entry by entry. `onFeedback` opens the feedback page,
 * which is no command of the dispatch table.
 */
export function buildMenus(
  inputs: MenuInputs,
  commands: AppCommands,
  onFeedback: () => void,
  t: (key: string) => string,
): Menu[] {
  const recent = inputs.recentFiles.slice(0, RECENT_FILES_SHOWN);
  const file: MenuEntry[] = [
    item(t("menu.newFile"), () => commands.onNew("markdown"), "Ctrl+N"),
    item(t("menu.open"), commands.onOpen, "Ctrl+O"),
    item(t("menu.save"), commands.onSave, "Ctrl+S"),
    item(t("menu.saveAs"), commands.onSaveAs, "Ctrl+Shift+S"),
    DIVIDER,
    ...recent.map((path) => item(recentFileLabel(path), () => commands.onOpenRecent(path))),
    ...(recent.length > 0 ? [DIVIDER] : []),
    item(t("menu.autoSave"), commands.onToggleAutoSave, undefined, inputs.autoSaveEnabled),
    DIVIDER,
    item(t("menu.exportHtml"), commands.onExportHtml),
    item(t("menu.exportPdf"), commands.onExportPdf),
  ];

  const edit: MenuEntry[] = [item(t("menu.find"), commands.onFind, "Ctrl+F"), item(t("menu.replace"), commands.onReplace, "Ctrl+H")];
  if (inputs.fileType === "markdown") edit.push(DIVIDER, item(t("menu.copyPlainText"), commands.onCopyPlainText, "Ctrl+Shift+C"));
  if (inputs.fileType === "json" || inputs.fileType === "yaml") edit.push(DIVIDER, item(t("menu.format"), commands.onFormat, "Ctrl+Shift+F"));

  const view: MenuEntry[] = [
    item(t("menu.sourceMode"), commands.onToggleSource, "Ctrl+/", inputs.sourceMode),
    ...(inputs.fileType === "html" ? [item(t("menu.htmlPreview"), commands.onToggleHtmlPreview, "Ctrl+Shift+P", inputs.htmlPreview)] : []),
    item(t("menu.outlineSidebar"), commands.onToggleSidebar, "Ctrl+Shift+L", inputs.sidebarVisible),
    item(t("menu.fileTree"), commands.onToggleFileTree, undefined, inputs.fileTreeVisible),
    item(t("menu.focusMode"), commands.onToggleFocus, "F11", inputs.focusMode),
    item(t("menu.writingMode"), commands.onToggleWritingMode, "Ctrl+Shift+W", inputs.writingMode),
    item(t("menu.alwaysOnTop"), commands.onToggleAlwaysOnTop, undefined, inputs.alwaysOnTop),
    DIVIDER,
    item(t("menu.wordTarget"), commands.onSetWordTarget),
    DIVIDER,
    item(`${t("menu.fontIncrease")} (${inputs.fontSize}px)`, commands.onFontIncrease, "Ctrl+="),
    item(t("menu.fontDecrease"), commands.onFontDecrease, "Ctrl+-"),
    item(t("menu.fontReset"), commands.onFontReset, "Ctrl+0"),
    DIVIDER,
    ...inputs.themes.map((theme) =>
      item(`${t("menu.theme")}: ${theme.label}`, () => commands.onThemeChange(theme.id), undefined, theme.id === inputs.theme),
    ),
  ];

  const settings: MenuEntry[] = [
    ...inputs.languages.map((language) =>
      item(`${t("menu.language")}: ${language.label}`, () => commands.onLangChange(language.id), undefined, language.id === inputs.lang),
    ),
    DIVIDER,
    item(t("menu.feedback"), onFeedback),
    item(t("menu.checkUpdate"), commands.onCheckUpdate),
    DIVIDER,
    item(t("menu.about"), commands.onOpenAbout),
  ];

  return [
    { label: t("menu.file"), entries: file },
    { label: t("menu.edit"), entries: edit },
    { label: t("menu.view"), entries: view },
    { label: t("menu.settings"), entries: settings },
  ];
}
