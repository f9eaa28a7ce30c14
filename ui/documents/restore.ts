// Remembering the open files across restarts: only paths, names and types are stored.
import { detectFileType, fileNameOf } from "./paths";
import { blankTab } from "./tabList";
import type { TabList } from "./tabList";
import type { FileType, Tab } from "./types";
import { FILE_TYPES } from "./types";

export const OPEN_TABS_KEY = "quillora_open_tabs";
export const ACTIVE_TAB_KEY = "quillora_active_tab";

interface StoredTab {
  filePath: string;
  fileName: string;
  fileType: FileType;
}

function isFileType(value: unknown): value is FileType {
  return FILE_TYPES.some((t) => t.type === value);
}

/**
 * The tabs a stored list gives, with fresh ids and no text yet. Unreadable JSON or a
 * non-array gives none; an element without a path string is skipped, a missing name or
 * type is taken from the path.
 */
export function parseStoredTabs(raw: string | null, newId: () => string): Tab[] {
  if (raw === null) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const tabs: Tab[] = [];
  for (const element of parsed) {
    if (element === null || typeof element !== "object") continue;
    const { filePath, fileName, fileType } = element as Record<string, unknown>;
    if (typeof filePath !== "string" || filePath === "") continue;
    tabs.push({
      ...blankTab(newId()),
      filePath,
      fileName: typeof fileName === "string" ? fileName : fileNameOf(filePath),
      fileType: isFileType(fileType) ? fileType : detectFileType(filePath),
    });
  }
  return tabs;
}

/**
 * The list to start with: the stored tabs (or one blank tab), the active one being the
 * tab whose path equals `activePath` exactly, else the first.
 */
export function restoreTabList(rawTabs: string | null, activePath: string | null, newId: () => string): TabList {
  const tabs = parseStoredTabs(rawTabs, newId);
  if (tabs.length === 0) {
    const blank = blankTab(newId());
    return { tabs: [blank], activeTabId: blank.id };
  }
  const active = tabs.find((t) => t.filePath === activePath) ?? tabs[0];
  return { tabs, activeTabId: active.id };
}

/** The stored form of the list: the tabs that have a path, in order; "[]" when none has. */
export function serializeOpenTabs(tabs: readonly Tab[]): string {
  const stored: StoredTab[] = [];
  for (const t of tabs) {
    if (t.filePath !== null) stored.push({ filePath: t.filePath, fileName: t.fileName, fileType: t.fileType });
  }
  return JSON.stringify(stored);
}
