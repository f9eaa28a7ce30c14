// The state of the window around the documents: modes, panels, font size, theme,
// language, counts, toast and dialogs, with the command behind every menu entry and
// shortcut. Everything that touches the page itself goes through `WindowPlatform`, so
// that this file runs without a DOM.
import type { DialogLabels, Store, TabManager } from "../documents";
import { createStore } from "../documents";
import type { CodeEditorHandle, EditorHandle } from "../editing";
import { fillPlaceholder, translate } from "../i18n";
import { createTextCounter, parseWordTarget } from "../writing";
import type { TextCounts } from "../writing";
import { ignoreFailure } from "./async";
import { APP_VERSION } from "./dialogs";
import type { AppCommands } from "./commands";
import { featureHooks as defaultHooks } from "./featureHooks";
import type { FeatureHooks } from "./featureHooks";
import type { HostClient, SettingsStore } from "../host";
import type { OutputContext, OutputHost } from "../output";
import { chooseEditor } from "./editorChoice";
import { neighbourTabId } from "./keys";
import { feedbackUrl, openExternal } from "./openExternal";
import {
  DEFAULT_FONT_SIZE,
  clampFontSize,
  readViewSettings,
  writeBackFlagsThemeLanguage,
  writeBackFontSizeAndTarget,
  writeChangedSettings,
} from "./viewSettings";
import type { ViewSettings } from "./viewSettings";

export const LAST_VERSION_KEY = "quillora_last_version";
export const AUTO_SAVE_PERIOD_MS = 30000;
export const TOAST_MS = 1800;

export const SOURCE_MODE_MARKDOWN_ONLY = "소스 모드는 마크다운 파일에서만 동작합니다";
export const PREVIEW_HTML_ONLY = "미리보기는 HTML 파일에서만 동작합니다";

/** Everything the window shows besides the documents themselves. */
export interface ViewState extends ViewSettings {
  /** Never stored: every start begins outside focus mode. */
  readonly focusMode: boolean;
  /** The counts of the active document's text. */
  readonly counts: TextCounts;
  /** The length of the current selection in UTF-16 code units. */
  readonly selectionCount: number;
  /** The toast showing, if any; `serial` tells a new toast from one with the same text. */
  readonly toast: { readonly text: string; readonly serial: number } | null;
  readonly aboutVisible: boolean;
  readonly wordTargetPromptVisible: boolean;
  /** The command-line file and the restored tabs' texts have been read (or failed to be). */
  readonly startupFilesRead: boolean;
  /** The daily goal the daily-goal prompt opened on while it shows, else null. */
  readonly dailyGoalPrompt: number | null;
  /** The version the what's-new notice names while it shows, else null. */
  readonly whatsNewVersion: string | null;
  /** The maker's web address as the host reports it; empty until it has. */
  readonly website: string;
  readonly findBarVisible: boolean;
  /** Whether the find bar opens with its replace row. */
  readonly findReplaceMode: boolean;
}

/** What the controller needs from the page it runs in. */
export interface WindowPlatform {
  /** Sets the theme attribute of the document's root element. */
  applyTheme(id: string): void;
  /** Asks for the whole document full-screen; a refusal is ignored. */
  enterFullScreen(): void;
  /** Leaves full-screen if the document is in it. */
  leaveFullScreen(): void;
  print(): void;
  /** The vertical scroll offset of the editor area's view, in pixels (0 for a view without one). */
  editorScrollOffset(): number;
  /** Writes `offset` into whichever view the editor area shows, again as that view lays itself out. */
  restoreEditorScroll(offset: number): void;
  /** Resolves once the editor area shows no stand-in for a view whose code is still loading. */
  whenEditorLoaded(): Promise<void>;
}

export type ControllerHost = Pick<HostClient, "appInfo" | "setAlwaysOnTop" | "openWithSystem" | "openFallbackWindow" | "message"> & OutputHost;

export interface ControllerOptions {
  manager: TabManager;
  host: ControllerHost;
  settings: SettingsStore;
  platform: WindowPlatform;
  hooks?: FeatureHooks;
}

export interface Controller {
  readonly view: Store<ViewState>;
  /** The WYSIWYG editor's handle while it shows, else empty: the toolbar and the plain-text copy drive it. */
  readonly editorRef: { current: EditorHandle | null };
  /** The code editor's handle while it shows, else empty: find and replace drive its search panel. */
  readonly codeEditorRef: { current: CodeEditorHandle | null };
  readonly commands: AppCommands;
  /** The active editor's change report: the text goes into the tab, then into the counts. */
  editorChanged(text: string): void;
  /**
   * The change report of the editor that showed the tab `tabId`: for the active tab as
   * `editorChanged`; a tab left since (the report came as its editor went) just takes the
   * text and its modified mark; a tab closed since is gone and the text with it.
   */
  editorChangedIn(tabId: string, text: string): void;
  /**
   * A change of the active tab's text made outside its editor (a section moved in the
   * outline): the text is recorded, then the file version moves so that the WYSIWYG editor
   * rebuilds its document from it.
   */
  replaceActiveText(text: string): void;
  selectionChanged(length: number): void;
  /** The document left full-screen by any means: focus mode ends without another request. */
  fullScreenLeft(): void;
  /** Shows `text` for 1800 ms, replacing any toast showing. */
  showToast(text: string): void;
  closeTab(): void;
  switchToNeighbour(step: 1 | -1): void;
  print(): void;
  closeAbout(): void;
  /** The word-target prompt's confirmed text: read as the target (or none), the prompt closes. */
  confirmWordTarget(text: string): void;
  cancelWordTarget(): void;
  /** The writing panel's "Set goal": the prompt opens on `goal`; a confirmed positive number goes to `setGoal`. */
  openDailyGoalPrompt(goal: number, setGoal: (goal: number) => void): void;
  /** The daily-goal prompt's confirmed text: a positive integer becomes the goal, anything else changes nothing; the prompt closes. */
  confirmDailyGoal(text: string): void;
  cancelDailyGoal(): void;
  closeWhatsNew(): void;
  closeFindBar(): void;
  openExternal(url: string): void;
  openFeedback(): void;
  /**
   * What runs once after the first paint, in order: theme and first write-back, the
   * command-line file, the stored tab list and its texts, the what's-new notice, the
   * question labels, the recent file, auto-save, the second write-back, always-on-top.
   * Returns the function that stops what it started.
   */
  startUp(): () => void;
}

/** The labels of the unsaved-changes question in `lang`. */
export function dialogLabelsFor(lang: string): DialogLabels {
  return {
    unsavedChanges: translate(lang, "dialog.unsavedChanges"),
    saveClose: translate(lang, "dialog.saveClose"),
    close: translate(lang, "dialog.close"),
  };
}

/** The version the what's-new notice names, or null: only when a different version was stored. */
export function whatsNewVersion(stored: string | null, current: string): string | null {
  return stored !== null && stored !== current ? current : null;
}

/** Makes the controller with its settings read from the store, before the first paint. */
export function createController({ manager, host, settings, platform, hooks = defaultHooks }: ControllerOptions): Controller {
  // Each report of a long document differs from the text counted before in a few lines.
  const countsOf = createTextCounter();
  const view = createStore<ViewState>({
    ...readViewSettings(settings),
    focusMode: false,
    // The counts follow the document shown, from the first paint on.
    counts: countsOf(manager.content),
    selectionCount: 0,
    toast: null,
    aboutVisible: false,
    wordTargetPromptVisible: false,
    startupFilesRead: false,
    dailyGoalPrompt: null,
    whatsNewVersion: null,
    website: "",
    findBarVisible: false,
    findReplaceMode: false,
  });
  const set = (fields: Partial<ViewState>) => view.update((v) => ({ ...v, ...fields }));
  const flip = (name: "sourceMode" | "htmlPreview" | "sidebarVisible" | "fileTreeVisible" | "writingMode" | "autoSaveEnabled") =>
    view.update((v) => ({ ...v, [name]: !v[name] }));
  const active = () => manager.activeTab;
  const editorRef: { current: EditorHandle | null } = { current: null };
  let setDailyGoal: (goal: number) => void = () => undefined;
  const codeEditorRef: { current: CodeEditorHandle | null } = { current: null };
  // The editor area's scroll offset when source mode last flipped, written into the new view.
  let sourceSwitchOffset = 0;

  let toastSerial = 0;
  let toastTimer: ReturnType<typeof setTimeout> | undefined;
  function showToast(text: string): void {
    clearTimeout(toastTimer);
    const serial = ++toastSerial;
    set({ toast: { text, serial } });
    toastTimer = setTimeout(() => view.update((v) => (v.toast?.serial === serial ? { ...v, toast: null } : v)), TOAST_MS);
  }

  // The auto-save period is the host's test period when it gives one; known after app_info answers.
  let appInfo: Promise<number> | undefined;
  let autoSaveTimer: ReturnType<typeof setInterval> | undefined;
  let autoSaveGeneration = 0;
  let passRunning = false;
  function autoSavePass(): void {
    // A slow pass is not overtaken by the next one writing the same tabs.
    if (passRunning) return;
    passRunning = true;
    manager.saveAllModified().finally(() => {
      passRunning = false;
    });
  }
  function restartAutoSave(on: boolean): void {
    const generation = ++autoSaveGeneration;
    clearInterval(autoSaveTimer);
    autoSaveTimer = undefined;
    if (!on || !appInfo) return;
    appInfo.then((period) => {
      if (generation === autoSaveGeneration) autoSaveTimer = setInterval(autoSavePass, period);
    });
  }

  const recount = () => set({ counts: countsOf(manager.content) });

  // Find goes to the view showing the active tab: the code editor's own panel, prompts over
  // the plain text area (which also stands in for a Markdown tab the WYSIWYG editor cannot
  // build), or the find bar over the WYSIWYG document; an HTML preview has none.
  // A find asked for while the view's code still loads (a tab just opened) waits for the view.
  function openFind(replace: boolean): void {
    const kind = chooseEditor(active().fileType, view.get());
    if (kind === "code") void platform.whenEditorLoaded().then(() => codeEditorRef.current?.openSearch());
    else if (kind === "plainText" || (kind === "wysiwyg" && !editorRef.current)) {
      const context = { lang: view.get().lang, showToast, setContent: (text: string) => {
        manager.setContent(text);
        recount();
      } };
      void platform.whenEditorLoaded().then(() => hooks.findInPlainText(replace, context));
    } else if (kind === "wysiwyg") set({ findBarVisible: true, findReplaceMode: replace });
  }
  const output = (): OutputContext => ({ lang: view.get().lang, host, editor: editorRef.current, showToast });

  // What came back from the last run is told in a toast; a file changed on disk meanwhile,
  // or a journal entry that could not be read, needs a message the user cannot miss.
  async function recoverUnsavedWork(): Promise<void> {
    const report = await manager.recoverUnsavedWork();
    const { lang } = view.get();
    if (report.recovered > 0) showToast(fillPlaceholder(translate(lang, "recovery.restored"), "{count}", report.recovered));
    const notes: string[] = [];
    if (report.changedOnDisk.length > 0) {
      const names = report.changedOnDisk.map((name) => `"${name}"`).join(", ");
      notes.push(fillPlaceholder(translate(lang, "recovery.changedOnDisk"), "{names}", names));
    }
    if (report.setAside > 0) notes.push(fillPlaceholder(translate(lang, "recovery.setAside"), "{count}", report.setAside));
    if (notes.length > 0) await host.message({ title: translate(lang, "recovery.title"), kind: "warning", message: notes.join("\n\n") });
  }

  const commands: AppCommands = {
    onNew: (type = "markdown") => manager.newFile(type),
    onOpen: () => ignoreFailure(manager.openFile()),
    onSave: () => ignoreFailure(manager.saveFile()),
    onSaveAs: () => ignoreFailure(manager.saveFileAs()),
    onOpenRecent: (path) => ignoreFailure(manager.openRecentFile(path)),
    onToggleAutoSave: () => flip("autoSaveEnabled"),
    onExportHtml: () => hooks.exportHtml(active(), output()),
    onExportPdf: () => hooks.exportPdf(active(), output()),
    onCopyPlainText: () => hooks.copyPlainText(active(), output()),
    onFind: () => openFind(false),
    onReplace: () => openFind(true),
    onFormat: () => {
      const { id, content, fileType } = active();
      if (fileType !== "json" && fileType !== "yaml") return;
      hooks.format(content, fileType).then(
        (result) => {
          // The result belongs to the text it was made from: an edit or a switch meanwhile wins.
          const now = active();
          if (now.id !== id || now.content !== content) return;
          // The one reason to keep a text that loads: writing it back would delete its comments.
          if (result.kept) showToast(translate(view.get().lang, "format.keptComments"));
          else if (result.error === undefined) manager.setContent(result.text);
        },
        () => undefined,
      );
    },
    onToggleSource: () => {
      if (active().fileType !== "markdown") {
        showToast(SOURCE_MODE_MARKDOWN_ONLY);
        return;
      }
      sourceSwitchOffset = platform.editorScrollOffset();
      flip("sourceMode");
    },
    onToggleHtmlPreview: () => {
      if (active().fileType !== "html") showToast(PREVIEW_HTML_ONLY);
      else flip("htmlPreview");
    },
    onToggleSidebar: () => flip("sidebarVisible"),
    onToggleFileTree: () => flip("fileTreeVisible"),
    onToggleFocus: () => {
      const on = !view.get().focusMode;
      if (on) platform.enterFullScreen();
      else platform.leaveFullScreen();
      set({ focusMode: on });
    },
    onToggleWritingMode: () => flip("writingMode"),
    onToggleAlwaysOnTop: () => {
      const on = !view.get().alwaysOnTop;
      set({ alwaysOnTop: on });
      ignoreFailure(host.setAlwaysOnTop(on));
    },
    onSetWordTarget: () => set({ wordTargetPromptVisible: true }),
    onFontIncrease: () => set({ fontSize: clampFontSize(view.get().fontSize + 1) }),
    onFontDecrease: () => set({ fontSize: clampFontSize(view.get().fontSize - 1) }),
    onFontReset: () => set({ fontSize: DEFAULT_FONT_SIZE }),
    onThemeChange: (id) => set({ theme: id }),
    onLangChange: (id) => set({ lang: id }),
    onOpenAbout: () => set({ aboutVisible: true }),
    onCheckUpdate: () => hooks.openUpdateDialog(),
  };

  // Every change of a setting is written at once, and its effects follow it.
  view.subscribe((next, previous) => {
    writeChangedSettings(settings, previous, next);
    if (next.theme !== previous.theme) platform.applyTheme(next.theme);
    if (next.lang !== previous.lang) manager.setDialogLabels(dialogLabelsFor(next.lang));
    if (next.autoSaveEnabled !== previous.autoSaveEnabled) restartAutoSave(next.autoSaveEnabled);
    if (next.sourceMode !== previous.sourceMode) platform.restoreEditorScroll(sourceSwitchOffset);
  });

  // A fresh editor (another tab, or a text read from disk) reports nothing until edited:
  // the counts follow the document shown rather than keep the previous one's.
  manager.store.subscribe((next, previous) => {
    const tab = next.tabs.find((t) => t.id === next.activeTabId);
    const before = previous.tabs.find((t) => t.id === previous.activeTabId);
    if (tab && (tab.id !== before?.id || tab.fileVersion !== before.fileVersion)) recount();
  });

  /** Keeps the active tab's path at the front of the recent files whenever it changes to a path. */
  function trackRecentFiles(): () => void {
    let lastPath = manager.filePath;
    if (lastPath !== null) manager.pushRecentFile(lastPath);
    return manager.store.subscribe(() => {
      const path = manager.filePath;
      if (path !== null && path !== lastPath) manager.pushRecentFile(path);
      lastPath = path;
    });
  }

  function startUp(): () => void {
    const info = host.appInfo();
    appInfo = info.then((i) => (typeof i.testAutoSaveMs === "number" ? i.testAutoSaveMs : AUTO_SAVE_PERIOD_MS)).catch(() => AUTO_SAVE_PERIOD_MS);
    info.then((i) => typeof i.website === "string" && set({ website: i.website })).catch(() => undefined);

    const start = view.get();
    platform.applyTheme(start.theme);
    platform.restoreEditorScroll(sourceSwitchOffset);
    writeBackFlagsThemeLanguage(settings, start);
    const commandLineFile = manager.openCommandLineFile();
    ignoreFailure(commandLineFile);
    manager.persistTabs();
    const recovered = manager.restoreTabTexts().catch(() => undefined).then(recoverUnsavedWork);
    ignoreFailure(recovered);
    Promise.allSettled([commandLineFile, recovered]).then(() => set({ startupFilesRead: true }));
    const notice = whatsNewVersion(settings.read(LAST_VERSION_KEY), APP_VERSION);
    if (notice !== null) set({ whatsNewVersion: notice });
    settings.write(LAST_VERSION_KEY, APP_VERSION);
    manager.setDialogLabels(dialogLabelsFor(start.lang));
    const stopRecent = trackRecentFiles();
    restartAutoSave(start.autoSaveEnabled);
    writeBackFontSizeAndTarget(settings, start);
    if (start.alwaysOnTop) ignoreFailure(host.setAlwaysOnTop(true));

    return () => {
      stopRecent();
      restartAutoSave(false);
      clearTimeout(toastTimer);
    };
  }

  return {
    view,
    editorRef,
    codeEditorRef,
    commands,
    editorChanged(text) {
      manager.setContent(text);
      set({ counts: countsOf(text) });
    },
    editorChangedIn(tabId, text) {
      if (tabId === manager.activeTabId) {
        manager.setContent(text);
        set({ counts: countsOf(text) });
        return;
      }
      const tab = manager.tabs.find((t) => t.id === tabId);
      if (tab) manager.update(tabId, { content: text, isModified: text !== tab.savedContent });
    },
    replaceActiveText(text) {
      manager.setContent(text);
      const tab = active();
      manager.update(tab.id, { fileVersion: tab.fileVersion + 1 });
    },
    selectionChanged: (length) => {
      if (length !== view.get().selectionCount) set({ selectionCount: length });
    },
    fullScreenLeft: () => {
      if (view.get().focusMode) set({ focusMode: false });
    },
    showToast,
    closeTab: () => ignoreFailure(manager.closeTab(manager.activeTabId)),
    switchToNeighbour: (step) => {
      const id = neighbourTabId(manager.tabs, manager.activeTabId, step);
      if (id !== null) manager.switchTab(id);
    },
    print: () => platform.print(),
    closeAbout: () => set({ aboutVisible: false }),
    confirmWordTarget: (text) => set({ wordTarget: parseWordTarget(text), wordTargetPromptVisible: false }),
    cancelWordTarget: () => set({ wordTargetPromptVisible: false }),
    openDailyGoalPrompt: (goal, setGoal) => {
      setDailyGoal = setGoal;
      set({ dailyGoalPrompt: goal });
    },
    confirmDailyGoal: (text) => {
      // The goal prompt reads its text as the word-target prompt does.
      const goal = parseWordTarget(text);
      if (goal !== null) setDailyGoal(goal);
      set({ dailyGoalPrompt: null });
    },
    cancelDailyGoal: () => set({ dailyGoalPrompt: null }),
    closeWhatsNew: () => set({ whatsNewVersion: null }),
    closeFindBar: () => set({ findBarVisible: false }),
    openExternal: (url) => ignoreFailure(openExternal(host, url)),
    openFeedback: () => {
      const { website } = view.get();
      if (website !== "") ignoreFailure(openExternal(host, feedbackUrl(website)));
    },
    startUp,
  };
}
