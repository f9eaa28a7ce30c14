// Pure updates of the tab list: each takes the whole state and gives the next one
// (the same object when nothing changes), so asynchronous completions always work
// on the latest list.
import { normalizePathKey } from "./paths";
import type { FileType, Tab } from "./types";
import { UNTITLED } from "./types";

/** The part of the state these updates act on; other members pass through unchanged. */
export interface TabList {
  readonly tabs: readonly Tab[];
  readonly activeTabId: string;
}

/** Hands out tab ids "tab-1", "tab-2", …; one source per interface start. */
export function createTabIdSource(): () => string {
  let counter = 0;
  return () => `tab-${++counter}`;
}

/** A blank tab: no path, empty text, not modified, version 0. */
export function blankTab(id: string, fileType: FileType = "markdown", fileName: string = UNTITLED): Tab {
  return {
    id,
    filePath: null,
    fileName,
    content: "",
    savedContent: "",
    isModified: false,
    fileVersion: 0,
    fileType,
    lastReadMtime: null,
  };
}

/** A tab that may take a file in its place: no path, not modified, empty. */
export function isBlank(tab: Tab): boolean {
  return tab.filePath === null && !tab.isModified && tab.content === "";
}

/** The active tab (the first one should the id ever be stale). */
export function activeTabOf(state: TabList): Tab {
  return state.tabs.find((t) => t.id === state.activeTabId) ?? state.tabs[0];
}

export function findTabByPathKey(tabs: readonly Tab[], path: string): Tab | undefined {
  const key = normalizePathKey(path);
  return tabs.find((t) => normalizePathKey(t.filePath) === key);
}

/** Appends `tab` at the end and makes it active. */
export function appendTab<S extends TabList>(state: S, tab: Tab): S {
  return { ...state, tabs: [...state.tabs, tab], activeTabId: tab.id };
}

/** Makes the tab with `id` active; an unknown id changes nothing. */
export function selectTab<S extends TabList>(state: S, id: string): S {
  if (state.activeTabId === id || !state.tabs.some((t) => t.id === id)) return state;
  return { ...state, activeTabId: id };
}

/** Merges `fields` into the tab with `id`; an unknown id changes nothing. */
export function updateTab<S extends TabList>(state: S, id: string, fields: Partial<Omit<Tab, "id">>): S {
  const index = state.tabs.findIndex((t) => t.id === id);
  if (index === -1) return state;
  const tabs = state.tabs.slice();
  tabs[index] = { ...tabs[index], ...fields };
  return { ...state, tabs };
}

/** Records an edit of the active tab; typing back the saved text clears the modified state. */
export function setActiveContent<S extends TabList>(state: S, text: string): S {
  const active = activeTabOf(state);
  return updateTab(state, active.id, { content: text, isModified: text !== active.savedContent });
}

/**
 * Which tab becomes active when the active one is removed: the one now at its
 * position (or the new last one) after a close, the first one after a failed restore.
 */
export type NextActive = "neighbour" | "first";

/**
 * Removes the tab with `id`. An emptied list gets one new blank tab from `newId`.
 * Removing an inactive tab keeps the active one.
 */
export function removeTab<S extends TabList>(state: S, id: string, newId: () => string, nextActive: NextActive): S {
  const index = state.tabs.findIndex((t) => t.id === id);
  if (index === -1) return state;
  const tabs = state.tabs.filter((t) => t.id !== id);
  if (tabs.length === 0) {
    const blank = blankTab(newId());
    return { ...state, tabs: [blank], activeTabId: blank.id };
  }
  if (state.activeTabId !== id) return { ...state, tabs };
  const next = nextActive === "first" ? tabs[0] : tabs[Math.min(index, tabs.length - 1)];
  return { ...state, tabs, activeTabId: next.id };
}

/**
 * Takes the tab out of position `from` and inserts it at position `to` of the shortened
 * list, so a move to the right lands after the drop target and one to the left before it.
 */
export function moveTab<S extends TabList>(state: S, from: number, to: number): S {
  const count = state.tabs.length;
  const valid = (n: number) => Number.isInteger(n) && n >= 0 && n < count;
  if (from === to || !valid(from) || !valid(to)) return state;
  const tabs = state.tabs.slice();
  const [moved] = tabs.splice(from, 1);
  tabs.splice(to, 0, moved);
  return { ...state, tabs };
}

/** A file read from disk, ready to become a tab. */
export interface LoadedFile {
  filePath: string;
  fileName: string;
  fileType: FileType;
  text: string;
  /** Modification time in ms, or null when unknown. */
  mtime: number | null;
}

function fileFields(file: LoadedFile) {
  return {
    filePath: file.filePath,
    fileName: file.fileName,
    fileType: file.fileType,
    content: file.text,
    savedContent: file.text,
    isModified: false,
    lastReadMtime: file.mtime,
  };
}

function newFileTab(id: string, file: LoadedFile): Tab {
  return { ...blankTab(id), ...fileFields(file), fileVersion: 1 };
}

/**
 * Places a file opened by the user: a tab of the same file (opened meanwhile) is only
 * activated; a blank active tab takes the file in place; otherwise a new active tab
 * is appended.
 */
export function placeOpenedFile<S extends TabList>(state: S, file: LoadedFile, newId: () => string): S {
  const existing = findTabByPathKey(state.tabs, file.filePath);
  if (existing) return selectTab(state, existing.id);
  const active = activeTabOf(state);
  if (isBlank(active)) {
    return updateTab(state, active.id, { ...fileFields(file), fileVersion: active.fileVersion + 1 });
  }
  return appendTab(state, newFileTab(newId(), file));
}

/**
 * Places the command-line file: a tab of the same file (opened meanwhile) is only
 * activated; a single blank tab takes the file in place; otherwise a new active tab is
 * appended, since the user started the program to see that file.
 */
export function placeCommandLineFile<S extends TabList>(state: S, file: LoadedFile, newId: () => string): S {
  const existing = findTabByPathKey(state.tabs, file.filePath);
  if (existing) return selectTab(state, existing.id);
  const only = state.tabs.length === 1 ? state.tabs[0] : undefined;
  if (only && isBlank(only)) {
    return updateTab(state, only.id, { ...fileFields(file), fileVersion: only.fileVersion + 1 });
  }
  return appendTab(state, newFileTab(newId(), file));
}

/** The tab with `id` marked as saved with `written`; an edit made meanwhile keeps it modified. */
export function markSaved<S extends TabList>(
  state: S,
  id: string,
  written: string,
  now: number,
  newPath?: { filePath: string; fileName: string; fileType: FileType },
): S {
  const tab = state.tabs.find((t) => t.id === id);
  if (!tab) return state;
  return updateTab(state, id, {
    ...newPath,
    savedContent: written,
    isModified: tab.content !== written,
    lastReadMtime: now,
  });
}
