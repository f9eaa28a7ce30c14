// Files into tabs and tabs into files. Every operation looks tabs up at the moment it
// acts and changes the list only through whole-list updates, because reads, writes and
// dialogs interleave with typing and with one another.
import type { HostClient, SettingsStore } from "../host";
import { readDocumentText } from "./decode";
import { OPEN_FILTERS, SAVE_FILTERS } from "./filters";
import { detectFileType, fileNameOf, toSlashes } from "./paths";
import {
  ENCODING_MESSAGE,
  ENCODING_TITLE,
  EXTERNAL_CHANGE_TITLE,
  LARGE_FILE_LIMIT,
  LARGE_FILE_TITLE,
  externalChangeMessage,
  largeFileMessage,
} from "./questions";
import { ACTIVE_TAB_KEY } from "./restore";
import type { Store } from "./store";
import {
  activeTabOf,
  findTabByPathKey,
  markSaved,
  placeCommandLineFile,
  placeOpenedFile,
  removeTab,
  selectTab,
  updateTab,
} from "./tabList";
import type { LoadedFile } from "./tabList";
import type { Tab, TabsState } from "./types";

/** The host operations the documents need. */
export type DocumentHost = Pick<
  HostClient,
  "readDocument" | "stat" | "writeTextFile" | "ask" | "openDialog" | "saveDialog" | "getCliFilePath"
>;

/** What the file operations work with. */
export interface DocumentContext {
  host: DocumentHost;
  store: Store<TabsState>;
  newId: () => string;
  /** The local clock in ms since 1970 UTC. */
  now: () => number;
}

function tabById(ctx: DocumentContext, id: string): Tab | undefined {
  return ctx.store.get().tabs.find((t) => t.id === id);
}

/** Puts a file question to the user: true to open the file all the same. */
type FileQuestion = (message: string, title: string) => Promise<boolean>;

/**
 * Reads the file at `filePath` for a tab, asking `ask` first about a file above 5 MiB and
 * about text that does not look like UTF-8. Null when a question is declined; rejects when
 * the file cannot be read.
 */
async function readForTab(ctx: DocumentContext, filePath: string, ask: FileQuestion): Promise<LoadedFile | null> {
  let mtime: number | null = null;
  let size: number | null = null;
  try {
    const stat = await ctx.host.stat(filePath);
    mtime = stat.mtime;
    size = stat.size;
  } catch {
    // Without metadata the file still opens, only without the size question and the time.
  }
  if (size !== null && size > LARGE_FILE_LIMIT && !(await ask(largeFileMessage(size), LARGE_FILE_TITLE))) return null;

  const { text, encodingWarning } = await readDocumentText(ctx.host, filePath);
  if (encodingWarning && !(await ask(ENCODING_MESSAGE, ENCODING_TITLE))) return null;
  return { filePath, fileName: fileNameOf(filePath), fileType: detectFileType(filePath), text, mtime };
}

/** Reads the file at `filePath` for a tab with the user's answers to the file questions. */
function readWithQuestions(ctx: DocumentContext, filePath: string): Promise<LoadedFile | null> {
  return readForTab(ctx, filePath, (message, title) => ctx.host.ask(message, { title, kind: "warning" }));
}

/** Activates an open tab of the same file as `path`; false when there is none. */
function activateOpenTab(ctx: DocumentContext, path: string): boolean {
  const existing = findTabByPathKey(ctx.store.get().tabs, path);
  if (existing) ctx.store.update((s) => selectTab(s, existing.id));
  return existing !== undefined;
}

/**
 * Opens the file at `path` as the active tab, asking first about a file above 5 MiB and
 * about text that does not look like UTF-8. A tab of the same file is only activated.
 * Resolves without opening when a question is declined; rejects when the file cannot be read.
 */
export async function loadFileFromPath(ctx: DocumentContext, path: string): Promise<void> {
  const filePath = toSlashes(path);
  if (activateOpenTab(ctx, filePath)) return;
  const file = await readWithQuestions(ctx, filePath);
  if (file) ctx.store.update((s) => placeOpenedFile(s, file, ctx.newId));
}

/** Shows the open dialog and opens the chosen files one after another; the first failure ends it. */
export async function openFile(ctx: DocumentContext): Promise<void> {
  try {
    const chosen = await ctx.host.openDialog({ filters: [...OPEN_FILTERS], multiple: true });
    if (chosen === null) return;
    for (const path of Array.isArray(chosen) ? chosen : [chosen]) {
      await loadFileFromPath(ctx, path);
    }
  } catch {
    // The remaining files are not opened; nothing is shown.
  }
}

/**
 * The part of the command-line road that asks nothing, for before the first paint: a tab
 * of the same file (a restored one) is activated, or the file is read and placed as
 * `openCommandLineFile` places it. A file that needs a question (above 5 MiB, not UTF-8)
 * is left for after the first paint: its path is what this resolves with, else null.
 */
export async function readCommandLineFileQuietly(ctx: DocumentContext): Promise<string | null> {
  try {
    const path = await ctx.host.getCliFilePath();
    if (!path || activateOpenTab(ctx, path)) return null;
    let questionLeft = false;
    const file = await readForTab(ctx, path, async () => {
      questionLeft = true;
      return false;
    });
    if (file) ctx.store.update((s) => placeCommandLineFile(s, file, ctx.newId));
    return questionLeft ? path : null;
  } catch {
    // A command-line file that cannot be read is simply not opened.
    return null;
  }
}

/**
 * Opens the file named on the command line, exactly as the host spells it, with the same
 * questions as every other road. A tab of the same file (a restored one) is activated;
 * otherwise a single blank tab takes the file, or it gets a new active tab. With
 * `quietRead` (the pending `readCommandLineFileQuietly`), only what that left is done.
 */
export async function openCommandLineFile(ctx: DocumentContext, quietRead?: Promise<string | null>): Promise<void> {
  try {
    const path = await (quietRead ?? ctx.host.getCliFilePath());
    if (!path || activateOpenTab(ctx, path)) return;
    const file = await readWithQuestions(ctx, path);
    if (file) ctx.store.update((s) => placeCommandLineFile(s, file, ctx.newId));
  } catch {
    // A command-line file that cannot be read is simply not opened.
  }
}

/**
 * Writes the tab's current text to `path` and records it as saved; with `rename` the tab
 * takes the path, its name and its type. Resolves false, changing nothing, when the write fails.
 */
async function writeTab(ctx: DocumentContext, id: string, path: string, rename: boolean): Promise<boolean> {
  const tab = tabById(ctx, id);
  if (!tab) return false;
  const written = tab.content;
  try {
    await ctx.host.writeTextFile(path, written);
  } catch {
    return false;
  }
  const newPath = rename ? { filePath: path, fileName: fileNameOf(path), fileType: detectFileType(path) } : undefined;
  ctx.store.update((s) => markSaved(s, id, written, ctx.now(), newPath));
  return true;
}

/** Asks for a path with the save dialog and writes the tab there. False when cancelled or failed. */
export async function saveTabAs(ctx: DocumentContext, id: string): Promise<boolean> {
  let path: string | null;
  try {
    path = await ctx.host.saveDialog({ filters: [...SAVE_FILTERS] });
  } catch {
    return false;
  }
  return path ? writeTab(ctx, id, path, true) : false;
}

/** Writes the tab to its own path, or asks for one when it has none. False when nothing was written. */
export async function saveTab(ctx: DocumentContext, id: string): Promise<boolean> {
  const tab = tabById(ctx, id);
  if (!tab) return false;
  return tab.filePath !== null ? writeTab(ctx, id, tab.filePath, false) : saveTabAs(ctx, id);
}

/** Auto-save: writes every modified tab that has a path, in list order; a failed write ends the pass. */
export async function saveAllModified(ctx: DocumentContext): Promise<void> {
  for (const { id } of ctx.store.get().tabs) {
    const tab = tabById(ctx, id);
    if (!tab || !tab.isModified || tab.filePath === null) continue;
    if (!(await writeTab(ctx, id, tab.filePath, false))) return;
  }
}

/** Changes on disk within this many ms of the last read or write are ours. */
export const EXTERNAL_CHANGE_TOLERANCE_MS = 1000;

/**
 * Asks whether to read the active tab's file again when it changed on disk since it was
 * last read or written. "No" remembers the change so that it is not asked about again.
 */
export async function reloadActiveTabIfChanged(ctx: DocumentContext): Promise<void> {
  const tab = activeTabOf(ctx.store.get());
  if (tab.filePath === null || tab.lastReadMtime === null) return;
  let mtime: number;
  try {
    mtime = (await ctx.host.stat(tab.filePath)).mtime ?? 0;
  } catch {
    return;
  }
  if (mtime <= tab.lastReadMtime + EXTERNAL_CHANGE_TOLERANCE_MS) return;

  const reload = await ctx.host.ask(externalChangeMessage(tab.fileName, tab.isModified), {
    title: EXTERNAL_CHANGE_TITLE,
    kind: "warning",
  });
  if (!reload) {
    ctx.store.update((s) => updateTab(s, tab.id, { lastReadMtime: mtime }));
    return;
  }
  let text: string;
  try {
    text = (await readDocumentText(ctx.host, tab.filePath)).text;
  } catch {
    return;
  }
  ctx.store.update((s) =>
    updateTab(s, tab.id, {
      content: text,
      savedContent: text,
      isModified: false,
      lastReadMtime: mtime,
      fileVersion: tab.fileVersion + 1,
    }),
  );
}

/** The text of a restored tab's file and its modification time; rejects when the file cannot be read. */
async function restoredText(ctx: DocumentContext, filePath: string): Promise<{ text: string; mtime: number | null }> {
  const { text } = await readDocumentText(ctx.host, filePath);
  let mtime: number | null = null;
  try {
    mtime = (await ctx.host.stat(filePath)).mtime;
  } catch {
    // The text is in; only the check for changes on disk waits for the first save.
  }
  return { text, mtime };
}

/** The list with the restored tab `id` holding the text just read from its file. */
function withRestoredText(state: TabsState, id: string, text: string, mtime: number | null): TabsState {
  const current = state.tabs.find((t) => t.id === id);
  if (!current) return state;
  return updateTab(state, id, {
    content: text,
    savedContent: text,
    isModified: false,
    fileVersion: current.fileVersion + 1,
    lastReadMtime: mtime,
  });
}

/**
 * Before the first paint, so that the first frame shows it: reads the text of the active
 * tab when it is one of the restored tabs `ids`, without questions as the restore reads.
 * Resolves with its id once read; null when the active tab is no restored one or its file
 * cannot be read (the restore then tries again, and drops the tab).
 */
export async function readActiveRestoredText(ctx: DocumentContext, ids: readonly string[]): Promise<string | null> {
  const tab = activeTabOf(ctx.store.get());
  if (!ids.includes(tab.id) || tab.filePath === null) return null;
  try {
    const { text, mtime } = await restoredText(ctx, tab.filePath);
    ctx.store.update((s) => withRestoredText(s, tab.id, text, mtime));
    return tab.id;
  } catch {
    return null;
  }
}

/**
 * Reads the texts of the restored tabs (`ids`) one after another, without questions.
 * A file that cannot be read loses its tab. At the end the tab of the stored active path
 * becomes active again if its text was read, unless another tab was chosen meanwhile
 * (the command-line file, a click): that choice stands.
 */
export async function restoreTabTexts(ctx: DocumentContext, settings: SettingsStore, ids: readonly string[]): Promise<void> {
  const activePath = settings.read(ACTIVE_TAB_KEY);
  const readIds = new Set<string>();
  // The active tab as the restore itself left it; any other means someone chose.
  let activeAsRestored = ctx.store.get().activeTabId;
  let chosenMeanwhile = false;
  const restoreUpdate = (change: (s: TabsState) => TabsState) => {
    chosenMeanwhile ||= ctx.store.get().activeTabId !== activeAsRestored;
    ctx.store.update(change);
    activeAsRestored = ctx.store.get().activeTabId;
  };
  for (const id of ids) {
    const tab = tabById(ctx, id);
    if (!tab || tab.filePath === null) continue;
    let read: { text: string; mtime: number | null };
    try {
      read = await restoredText(ctx, tab.filePath);
    } catch {
      restoreUpdate((s) => removeTab(s, id, ctx.newId, "first"));
      continue;
    }
    restoreUpdate((s) => withRestoredText(s, id, read.text, read.mtime));
    readIds.add(id);
  }
  chosenMeanwhile ||= ctx.store.get().activeTabId !== activeAsRestored;
  if (chosenMeanwhile) return;
  const target = ctx.store.get().tabs.find((t) => t.filePath === activePath && readIds.has(t.id));
  if (target) ctx.store.update((s) => selectTab(s, target.id));
}
