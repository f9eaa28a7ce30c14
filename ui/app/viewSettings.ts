// The window's view settings as the settings store keeps them: flags as "1"/"0", the
// font size as decimal text, the theme and language ids as they are.
import { readFlag, writeFlag, type SettingsStore } from "../host";
import { DEFAULT_THEME } from "../styles/themes";
import { loadWordTarget, storeWordTarget } from "../writing";

/** The choices of the view that survive a restart. */
export interface ViewSettings {
  readonly sourceMode: boolean;
  readonly htmlPreview: boolean;
  /** The outline sidebar. */
  readonly sidebarVisible: boolean;
  readonly fileTreeVisible: boolean;
  readonly writingMode: boolean;
  readonly alwaysOnTop: boolean;
  readonly autoSaveEnabled: boolean;
  /** Editor text size in pixels, 10 to 28. */
  readonly fontSize: number;
  /** A theme id; a stored id is taken as it is, even one no theme has. */
  readonly theme: string;
  /** A language id; an unknown one reads the Korean texts. */
  readonly lang: string;
  /** A positive number of words, or null for no target. */
  readonly wordTarget: number | null;
}

export type FlagName = "sourceMode" | "htmlPreview" | "sidebarVisible" | "fileTreeVisible" | "writingMode" | "alwaysOnTop" | "autoSaveEnabled";

/** The settings key of each flag. */
export const FLAG_KEYS: Readonly<Record<FlagName, string>> = {
  sourceMode: "quillora_source_mode",
  htmlPreview: "quillora_html_preview",
  sidebarVisible: "quillora_sidebar",
  fileTreeVisible: "quillora_filetree",
  writingMode: "quillora_writing_mode",
  alwaysOnTop: "quillora_always_on_top",
  autoSaveEnabled: "quillora_autosave",
};

const FLAG_NAMES = Object.keys(FLAG_KEYS) as FlagName[];

export const FONT_SIZE_KEY = "quillora_font_size";
export const THEME_KEY = "quillora_theme";
export const LANG_KEY = "quillora_lang";

export const DEFAULT_FONT_SIZE = 15;
export const MIN_FONT_SIZE = 10;
export const MAX_FONT_SIZE = 28;
export const DEFAULT_LANG = "ko";

/** `size` held within 10..28. */
export function clampFontSize(size: number): number {
  return Math.min(MAX_FONT_SIZE, Math.max(MIN_FONT_SIZE, size));
}

/**
 * The stored font size: the integer the text starts with (so "16.5" reads 16), clamped to
 * 10..28; absent or not a number gives 15.
 */
export function parseFontSize(stored: string | null): number {
  const value = stored === null ? NaN : Number.parseInt(stored, 10);
  return Number.isNaN(value) ? DEFAULT_FONT_SIZE : clampFontSize(value);
}

/** Reads every view setting; what is absent or unreadable takes its default. */
export function readViewSettings(settings: SettingsStore): ViewSettings {
  const text = (key: string, fallback: string) => settings.read(key) || fallback;
  return {
    sourceMode: readFlag(settings, FLAG_KEYS.sourceMode, false),
    htmlPreview: readFlag(settings, FLAG_KEYS.htmlPreview, false),
    sidebarVisible: readFlag(settings, FLAG_KEYS.sidebarVisible, false),
    fileTreeVisible: readFlag(settings, FLAG_KEYS.fileTreeVisible, false),
    writingMode: readFlag(settings, FLAG_KEYS.writingMode, false),
    alwaysOnTop: readFlag(settings, FLAG_KEYS.alwaysOnTop, false),
    autoSaveEnabled: readFlag(settings, FLAG_KEYS.autoSaveEnabled, true),
    fontSize: parseFontSize(settings.read(FONT_SIZE_KEY)),
    theme: text(THEME_KEY, DEFAULT_THEME),
    lang: text(LANG_KEY, DEFAULT_LANG),
    wordTarget: loadWordTarget(settings),
  };
}

/**
 * The first write-back after start-up: every flag but always-on-top (which is only written
 * when toggled), the theme and the language, as just read.
 */
export function writeBackFlagsThemeLanguage(settings: SettingsStore, view: ViewSettings): void {
  for (const name of FLAG_NAMES) if (name !== "alwaysOnTop") writeFlag(settings, FLAG_KEYS[name], view[name]);
  settings.write(THEME_KEY, view.theme);
  settings.write(LANG_KEY, view.lang);
}

/** The second write-back after start-up: the font size and the word target. */
export function writeBackFontSizeAndTarget(settings: SettingsStore, view: ViewSettings): void {
  settings.write(FONT_SIZE_KEY, String(view.fontSize));
  storeWordTarget(settings, view.wordTarget);
}

/** Writes the settings that differ between `previous` and `next`, and only those. */
export function writeChangedSettings(settings: SettingsStore, previous: ViewSettings, next: ViewSettings): void {
  for (const name of FLAG_NAMES) if (previous[name] !== next[name]) writeFlag(settings, FLAG_KEYS[name], next[name]);
  if (previous.fontSize !== next.fontSize) settings.write(FONT_SIZE_KEY, String(next.fontSize));
  if (previous.theme !== next.theme) settings.write(THEME_KEY, next.theme);
  if (previous.lang !== next.lang) settings.write(LANG_KEY, next.lang);
  if (previous.wordTarget !== next.wordTarget) storeWordTarget(settings, next.wordTarget);
}
