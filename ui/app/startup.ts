// What the shell starts once the first paint is done: the controller's start-up steps,
// then the listeners on the host and the page (selection, "open-file", file drops,
// window focus, keys, full-screen changes, and the request to close the window).
import type { TabManager } from "../documents";
import { flushPendingEdits } from "../editing";
import { ignoreFailure } from "./async";
import type { Controller, WindowPlatform } from "./controller";
import type { HostClient } from "../host";
import { CONTROLLER_KEYS, FOCUS_KEYS, keyListener } from "./keys";
import type { ControllerKeyCommand } from "./keys";
import { answerCloseRequest } from "./windowClose";

export interface SessionOptions {
  manager: TabManager;
  host: HostClient;
  controller: Controller;
}

interface DragDropPayload {
  type: "enter" | "over" | "drop" | "leave";
  paths: string[];
}

// The views of the editor area that scroll their text: the WYSIWYG document and the plain text area.
const SCROLLING_EDITOR = ".editor-wrapper .editor-content, .editor-wrapper .source-editor";
// A new view lays its text out over a few frames (the WYSIWYG editor builds its document
// after mounting), so the offset is written again until it holds.
const SCROLL_RESTORE_DELAYS_MS = [50, 200];
// A view whose code is still loading by the last delay (on a busy machine, the first switch
// to source mode) is waited for, each frame, at most this long.
const SCROLL_RESTORE_WAIT_MS = 5000;

// The stand-in the editor area shows while a view's code loads.
const LOADING_VIEW = ".editor-wrapper .source-pending";

function scrollingEditor(): HTMLElement | null {
  return document.querySelector<HTMLElement>(SCROLLING_EDITOR);
}

/** The platform of the real page: the root element's theme, full-screen, print and the editor's scroll offset. */
export const browserPlatform: WindowPlatform = {
  applyTheme(id) {
    document.documentElement.dataset.theme = id;
  },
  enterFullScreen() {
    document.documentElement.requestFullscreen().catch(() => undefined);
  },
  leaveFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => undefined);
  },
  print() {
    window.print();
  },
  editorScrollOffset() {
    return scrollingEditor()?.scrollTop ?? 0;
  },
  restoreEditorScroll(offset) {
    const started = performance.now();
    // Whether there was a view to write to.
    const write = (): boolean => {
      const editor = scrollingEditor();
      if (editor) editor.scrollTop = offset;
      return editor !== null;
    };
    const writeOnceThere = () => {
      if (!write() && performance.now() - started < SCROLL_RESTORE_WAIT_MS) requestAnimationFrame(writeOnceThere);
    };
    requestAnimationFrame(write);
    for (const delay of SCROLL_RESTORE_DELAYS_MS.slice(0, -1)) setTimeout(write, delay);
    setTimeout(writeOnceThere, SCROLL_RESTORE_DELAYS_MS[SCROLL_RESTORE_DELAYS_MS.length - 1]);
  },
  whenEditorLoaded() {
    return new Promise((resolve) => {
      if (!document.querySelector(LOADING_VIEW)) {
        resolve();
        return;
      }
      // The view replaces the stand-in in one render, its handles set by then.
      const observer = new MutationObserver(() => {
        if (document.querySelector(LOADING_VIEW)) return;
        observer.disconnect();
        resolve();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
  },
};

/**
 * The length of the current selection in UTF-16 code units. A selection inside a text
 * field is not part of the document's selection, so the focused field's is counted then.
 */
export function selectionLength(doc: Document): number {
  const focused = doc.activeElement;
  // The large text view's field answers for its selection as a text area does: the page's
  // selection holds only the part of it that is drawn.
  const field = focused instanceof HTMLTextAreaElement || focused instanceof HTMLInputElement ? focused : focused?.closest(".source-editor");
  if (field && "selectionStart" in field && "selectionEnd" in field) {
    // Fields without a text selection (numbers, check boxes) give null here.
    const { selectionStart, selectionEnd } = field;
    if (typeof selectionStart === "number" && typeof selectionEnd === "number") return selectionEnd - selectionStart;
  }
  const selection = doc.getSelection();
  if (!selection || selection.isCollapsed) return 0;
  return selection.toString().length;
}

/** Runs one of the controller's own shortcuts. */
function runControllerKey(controller: Controller, command: ControllerKeyCommand): void {
  switch (command) {
    case "print":
      controller.print();
      return;
    case "closeTab":
      controller.closeTab();
      return;
    case "nextTab":
    case "previousTab":
      controller.switchToNeighbour(command === "nextTab" ? 1 : -1);
      return;
    default:
      controller.commands[command]();
  }
}

/** Starts everything that runs after the first paint; returns the function that stops it again. */
export function startSession({ manager, host, controller }: SessionOptions): () => void {
  const stopController = controller.startUp();

  // Reading the selection brings the layout up to date, which is most of a key press in a
  // long document when done for every change; counting once per frame does it where the
  // frame lays out anyway.
  let countFrame = 0;
  const onSelectionChange = () => {
    if (countFrame !== 0) return;
    countFrame = requestAnimationFrame(() => {
      countFrame = 0;
      controller.selectionChanged(selectionLength(document));
    });
  };
  const unlistenOpenFile = host.listen<string>("open-file", (path) => {
    if (typeof path === "string" && path !== "") ignoreFailure(manager.loadFileFromPath(path));
  });
  const unlistenDrop = host.listen<DragDropPayload>("drag-drop", (payload) => {
    if (payload?.type !== "drop" || !Array.isArray(payload.paths)) return;
    for (const path of payload.paths) ignoreFailure(manager.loadFileFromPath(path));
  });
  const onFocus = () => ignoreFailure(manager.reloadActiveTabIfChanged());
  const onControllerKey = keyListener(CONTROLLER_KEYS, (command) => runControllerKey(controller, command));
  const onFocusKey = keyListener(FOCUS_KEYS, () => controller.commands.onToggleFocus(), () => controller.view.get().focusMode);
  const onFullScreenChange = () => {
    if (!document.fullscreenElement) controller.fullScreenLeft();
  };

  // A second close request while the first question is open would ask twice.
  let closeRunning = false;
  const unlistenClose = host.listen<null>("close-requested", () => {
    if (closeRunning) return;
    closeRunning = true;
    answerCloseRequest(manager, host, flushPendingEdits)
      .catch(() => undefined)
      .finally(() => {
        closeRunning = false;
      });
  });

  // A focused field that leaves the page (a closed prompt, the editor of another tab) takes
  // its selection along without a selection change: the count is taken again then.
  const removals = new MutationObserver(onSelectionChange);
  removals.observe(document.body, { childList: true, subtree: true });
  document.addEventListener("selectionchange", onSelectionChange);
  window.addEventListener("focus", onFocus);
  window.addEventListener("keydown", onControllerKey);
  window.addEventListener("keydown", onFocusKey);
  document.addEventListener("fullscreenchange", onFullScreenChange);

  return () => {
    stopController();
    unlistenOpenFile();
    unlistenDrop();
    unlistenClose();
    removals.disconnect();
    cancelAnimationFrame(countFrame);
    document.removeEventListener("selectionchange", onSelectionChange);
    window.removeEventListener("focus", onFocus);
    window.removeEventListener("keydown", onControllerKey);
    window.removeEventListener("keydown", onFocusKey);
    document.removeEventListener("fullscreenchange", onFullScreenChange);
  };
}
