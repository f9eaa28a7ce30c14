import type { SettingsStore } from "../host";
import {
  loadFileFromPath,
  openCommandLineFile,
  openFile,
  readActiveRestoredText,
  readCommandLineFileQuietly,
  reloadActiveTabIfChanged,
  restoreTabTexts,
  saveAllModified,
  saveTab,
  saveTabAs,
} from "./fileOperations";
import type { DocumentContext, DocumentHost } from "./fileOperations";
import { DEFAULT_DIALOG_LABELS, UNSAVED_CHANGES_TITLE, unsavedChangesMessage } from "./questions";
import { RECENT_FILES_KEY, parseRecentFiles, pushRecent, withoutRecent } from "./recentFiles";
import { ACTIVE_TAB_KEY, OPEN_TABS_KEY, restoreTabList, serializeOpenTabs } from "./restore";
import type { JournalHost, JournalWriter, RecoveryReport } from "./recovery";
import { createStore } from "./store";
import type { Store } from "./store";
import {
  activeTabOf,
  appendTab,
  blankTab,
  createTabIdSource,
  moveTab,
  removeTab,
  selectTab,
  setActiveContent,
  updateTab,
} from "./tabList";
import type { DialogLabels, FileType, Tab, TabsState } from "./types";
import { newTabName } from "./types";

/** The document operations of the interface, over one tab list. */
export interface TabManager {
  /** The whole state; subscribe to re-render. */
  readonly store: Store<TabsState>;
  /** Recent file paths, most recent first. */
  readonly recentFiles: Store<readonly string[]>;

  readonly tabs: readonly Tab[];
  readonly activeTabId: string;
  readonly activeTab: Tab;
  readonly filePath: string | null;
  readonly fileName: string;
  readonly isModified: boolean;
  readonly content: string;
  readonly fileVersion: number;

  /** Records an edit of the active tab. */
  setContent(text: string): void;
  /** Appends a blank tab of `type` named "Untitled" plus its extension, made active. */
  newFile(type?: FileType): void;
  switchTab(id: string): void;
  /**
   * Closes a tab, asking first when it is modified ("save and close" or "close").
   * Resolves true when the tab was removed; false when a cancelled save dialog or a
   * failed write kept it open.
   */
  closeTab(id: string): Promise<boolean>;
  reorderTabs(from: number, to: number): void;
  setDialogLabels(labels: DialogLabels): void;
  /** Merges `fields` into the tab with `id`; nothing happens for an unknown id. */
  update(id: string, fields: Partial<Omit<Tab, "id">>): void;

  /** Opens a file; rejects when it cannot be read, resolves when opened or declined. */
  loadFileFromPath(path: string): Promise<void>;
  openFile(): Promise<void>;
  /** Saves the active tab; true when written. */
  saveFile(): Promise<boolean>;
  /** Saves the active tab under a path chosen now; true when written. */
  saveFileAs(): Promise<boolean>;
  /** Saves one tab in place, or through the save dialog when untitled; true when written. */
  saveTab(id: string): Promise<boolean>;
  saveAllModified(): Promise<void>;
  reloadActiveTabIfChanged(): Promise<void>;

  /**
   * Once at start, before the first paint, so that the first frame shows the document:
   * reads and places the command-line file when it needs no question (see
   * `openCommandLineFile`), then reads the text of the active tab if it is a restored one.
   */
  readActiveDocumentAhead(): Promise<void>;
  /**
   * Opens the command-line file, once at start after the first paint: asks what the read
   * ahead left for a question, or runs the whole road when there was none.
   */
  openCommandLineFile(): Promise<void>;
  /** Reads the texts of the tabs restored at creation that are not read yet, once at start. */
  restoreTabTexts(): Promise<void>;
  /** Writes the open-tab list and the active path to the settings store. */
  persistTabs(): void;
  /**
   * Once at start, after the restored tabs were read: puts back the unsaved text the
   * recovery journal kept from the last run, then keeps the journal from now on.
   */
  recoverUnsavedWork(): Promise<RecoveryReport>;
  /** Empties the recovery journal: the user chose to close without saving. */
  discardUnsavedWork(): Promise<void>;

  /** Opens a recent file; one that cannot be read leaves the list. */
  openRecentFile(path: string): Promise<void>;
  pushRecentFile(path: string): void;
}

export interface TabManagerOptions {
  host: DocumentHost;
  settings: SettingsStore;
  /** The local clock in ms since 1970 UTC; replaceable in tests. */
  now?: () => number;
  /** The host's recovery journal; without it unsaved work is not journaled. */
  journal?: JournalHost;
}

/**
 * Makes the tab manager with the tab list restored from the settings store (paths only;
 * the texts come with `restoreTabTexts`). From then on the list and the active path are
 * stored after every change of either.
 */
export function createTabManager({ host, settings, now = Date.now, journal }: TabManagerOptions): TabManager {
  const newId = createTabIdSource();
  const restored = restoreTabList(settings.read(OPEN_TABS_KEY), settings.read(ACTIVE_TAB_KEY), newId);
  let restoredIds = restored.tabs.filter((t) => t.filePath !== null).map((t) => t.id);
  const store = createStore<TabsState>({ ...restored, labels: DEFAULT_DIALOG_LABELS });
  const recentFiles = createStore<readonly string[]>(parseRecentFiles(settings.read(RECENT_FILES_KEY)));
  const ctx: DocumentContext = { host, store, newId, now };

  function persistTabs(): void {
    const state = store.get();
    settings.write(OPEN_TABS_KEY, serializeOpenTabs(state.tabs));
    // While an untitled tab is active the previous active path stays.
    const active = activeTabOf(state);
    if (active.filePath !== null) settings.write(ACTIVE_TAB_KEY, active.filePath);
  }

  store.subscribe((state, previous) => {
    if (state.tabs !== previous.tabs || state.activeTabId !== previous.activeTabId) persistTabs();
  });
  recentFiles.subscribe((list) => settings.write(RECENT_FILES_KEY, JSON.stringify(list)));

  async function closeTab(id: string): Promise<boolean> {
    const tab = store.get().tabs.find((t) => t.id === id);
    if (!tab) return false;
    if (tab.isModified) {
      const { labels } = store.get();
      const saveFirst = await host.ask(unsavedChangesMessage([tab.fileName], labels), {
        title: UNSAVED_CHANGES_TITLE,
        kind: "warning",
        labels: { ok: labels.saveClose, cancel: labels.close },
      });
      if (saveFirst && !(await saveTab(ctx, id))) return false;
    }
    store.update((s) => removeTab(s, id, newId, "neighbour"));
    return true;
  }

  // Two focus gains in a row must not ask the same question twice.
  let reloadCheckRunning = false;
  async function reloadIfChanged(): Promise<void> {
    if (reloadCheckRunning) return;
    reloadCheckRunning = true;
    try {
      await reloadActiveTabIfChanged(ctx);
    } finally {
      reloadCheckRunning = false;
    }
  }

  let journalWriter: JournalWriter | undefined;
  async function recoverUnsavedWork(): Promise<RecoveryReport> {
    const nothing: RecoveryReport = { recovered: 0, changedOnDisk: [], setAside: 0 };
    if (!journal || journalWriter) return nothing;
    const { recoverAndJournal } = await import("./recovery/startRecovery");
    const { report, writer } = await recoverAndJournal(ctx, journal);
    journalWriter = writer;
    return report;
  }

  const active = () => activeTabOf(store.get());
  // The command-line path left for a question after the first paint, once the read ahead has run.
  let commandLineReadAhead: Promise<string | null> | undefined;
  let readAhead: Promise<void> | undefined;
  function readActiveDocumentAhead(): Promise<void> {
    readAhead ??= (async () => {
      commandLineReadAhead = readCommandLineFileQuietly(ctx);
      await commandLineReadAhead;
      const read = await readActiveRestoredText(ctx, restoredIds);
      restoredIds = restoredIds.filter((id) => id !== read);
    })();
    return readAhead;
  }

  return {
    store,
    recentFiles,
    get tabs() {
      return store.get().tabs;
    },
    get activeTabId() {
      return store.get().activeTabId;
    },
    get activeTab() {
      return active();
    },
    get filePath() {
      return active().filePath;
    },
    get fileName() {
      return active().fileName;
    },
    get isModified() {
      return active().isModified;
    },
    get content() {
      return active().content;
    },
    get fileVersion() {
      return active().fileVersion;
    },
    setContent: (text) => store.update((s) => setActiveContent(s, text)),
    newFile: (type = "markdown") => store.update((s) => appendTab(s, blankTab(newId(), type, newTabName(type)))),
    switchTab: (id) => store.update((s) => selectTab(s, id)),
    closeTab,
    reorderTabs: (from, to) => store.update((s) => moveTab(s, from, to)),
    setDialogLabels: (labels) => store.update((s) => ({ ...s, labels })),
    update: (id, fields) => store.update((s) => updateTab(s, id, fields)),
    loadFileFromPath: (path) => loadFileFromPath(ctx, path),
    openFile: () => openFile(ctx),
    saveFile: () => saveTab(ctx, active().id),
    saveFileAs: () => saveTabAs(ctx, active().id),
    saveTab: (id) => saveTab(ctx, id),
    saveAllModified: () => saveAllModified(ctx),
    reloadActiveTabIfChanged: reloadIfChanged,
    readActiveDocumentAhead,
    openCommandLineFile: () => openCommandLineFile(ctx, commandLineReadAhead),
    restoreTabTexts: async () => {
      // A read ahead still running (the page did not wait for it) finishes first, so that no text is read twice.
      await readAhead;
      await restoreTabTexts(ctx, settings, restoredIds);
    },
    persistTabs,
    recoverUnsavedWork,
    discardUnsavedWork: async () => {
      await (journalWriter ? journalWriter.discardAll() : journal?.clear().catch(() => undefined));
    },
    async openRecentFile(path) {
      try {
        await loadFileFromPath(ctx, path);
      } catch {
        recentFiles.update((list) => withoutRecent(list, path));
      }
    },
    pushRecentFile: (path) => recentFiles.update((list) => pushRecent(list, path)),
  };
}
