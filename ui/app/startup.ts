// What the shell starts once the first paint is done, in this order: the command-line
// file, the stored tab list and the restored texts, the question labels, the recent
// files, auto-save, then the host events, window focus and keys.
import type { TabManager } from "../documents";
import { DEFAULT_DIALOG_LABELS } from "../documents";
import { ignoreFailure } from "./async";
import type { HostClient } from "./host";
import { neighbourTabId, shortcutFor } from "./keys";
import type { ShortcutCommand } from "./keys";
import { readFlag, writeFlag } from "./settings";
import type { SettingsStore } from "./settings";
import { answerCloseRequest } from "./windowClose";

export const AUTO_SAVE_KEY = "quillora_autosave";
export const AUTO_SAVE_PERIOD_MS = 30000;

export interface SessionOptions {
  manager: TabManager;
  host: HostClient;
  settings: SettingsStore;
}

interface DragDropPayload {
  type: "enter" | "over" | "drop" | "leave";
  paths: string[];
}

/** Runs a shortcut's command on the tab manager. */
export function runShortcut(manager: TabManager, command: ShortcutCommand): void {
  switch (command) {
    case "open":
      ignoreFailure(manager.openFile());
      return;
    case "save":
      ignoreFailure(manager.saveFile());
      return;
    case "saveAs":
      ignoreFailure(manager.saveFileAs());
      return;
    case "newMarkdown":
      manager.newFile("markdown");
      return;
    case "closeTab":
      ignoreFailure(manager.closeTab(manager.activeTabId));
      return;
    case "nextTab":
    case "previousTab": {
      const id = neighbourTabId(manager.tabs, manager.activeTabId, command === "nextTab" ? 1 : -1);
      if (id !== null) manager.switchTab(id);
      return;
    }
  }
}

/** Keeps the active tab's path at the front of the recent files whenever it changes to a path. */
function trackRecentFiles(manager: TabManager): () => void {
  let lastPath = manager.filePath;
  if (lastPath !== null) manager.pushRecentFile(lastPath);
  return manager.store.subscribe(() => {
    const path = manager.filePath;
    if (path !== null && path !== lastPath) manager.pushRecentFile(path);
    lastPath = path;
  });
}

/**
 * Starts auto-save unless it is switched off: every period, each modified tab that has a
 * path is written. The period is 30 s, or the host's test period when it gives one.
 * Returns the function that stops it.
 */
function startAutoSave(manager: TabManager, host: HostClient, settings: SettingsStore): () => void {
  const enabled = readFlag(settings, AUTO_SAVE_KEY, true);
  writeFlag(settings, AUTO_SAVE_KEY, enabled);
  if (!enabled) return () => undefined;

  let stopped = false;
  let timer: ReturnType<typeof setInterval> | undefined;
  let passRunning = false;
  const pass = () => {
    // A slow pass is not overtaken by the next one writing the same tabs.
    if (passRunning) return;
    passRunning = true;
    manager.saveAllModified().finally(() => {
      passRunning = false;
    });
  };
  host
    .appInfo()
    .then((info) => (typeof info.testAutoSaveMs === "number" ? info.testAutoSaveMs : AUTO_SAVE_PERIOD_MS))
    .catch(() => AUTO_SAVE_PERIOD_MS)
    .then((period) => {
      if (!stopped) timer = setInterval(pass, period);
    });
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}

/** Starts everything that runs after the first paint; returns the function that stops it again. */
export function startSession({ manager, host, settings }: SessionOptions): () => void {
  ignoreFailure(manager.openCommandLineFile());
  manager.persistTabs();
  ignoreFailure(manager.restoreTabTexts());
  // Korean until the language tables arrive; they will hand over the labels of the chosen language.
  manager.setDialogLabels(DEFAULT_DIALOG_LABELS);
  const stopRecent = trackRecentFiles(manager);
  const stopAutoSave = startAutoSave(manager, host, settings);

  const unlistenOpenFile = host.listen<string>("open-file", (path) => {
    if (typeof path === "string" && path !== "") ignoreFailure(manager.loadFileFromPath(path));
  });
  const unlistenDrop = host.listen<DragDropPayload>("drag-drop", (payload) => {
    if (payload?.type !== "drop" || !Array.isArray(payload.paths)) return;
    for (const path of payload.paths) ignoreFailure(manager.loadFileFromPath(path));
  });

  // A second close request while the first question is open would ask twice.
  let closeRunning = false;
  const unlistenClose = host.listen<null>("close-requested", () => {
    if (closeRunning) return;
    closeRunning = true;
    answerCloseRequest(manager, host)
      .catch(() => undefined)
      .finally(() => {
        closeRunning = false;
      });
  });

  const onFocus = () => ignoreFailure(manager.reloadActiveTabIfChanged());
  const onKeyDown = (event: KeyboardEvent) => {
    const command = shortcutFor(event);
    if (command === null) return;
    event.preventDefault();
    runShortcut(manager, command);
  };
  window.addEventListener("focus", onFocus);
  window.addEventListener("keydown", onKeyDown);

  return () => {
    stopRecent();
    stopAutoSave();
    unlistenOpenFile();
    unlistenDrop();
    unlistenClose();
    window.removeEventListener("focus", onFocus);
    window.removeEventListener("keydown", onKeyDown);
  };
}
