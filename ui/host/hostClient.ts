// The one client of the host bridge: requests, responses and events travel as
// window.postMessage messages tagged `quillora` (see docs/host-bridge.md).

/** A file filter of the open and save dialogs. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** What `fs_stat` reports; `mtime` is milliseconds since 1970 UTC, or null. */
export interface FileStat {
  size: number;
  mtime: number | null;
  isFile: boolean;
  isDirectory: boolean;
}

/** One entry of a folder as `fs_list_folder` reports it. */
export interface ListedEntry {
  name?: string;
  isDirectory?: boolean;
}

/** What `fs_list_folder` reports: one level, unsorted; `truncated` when the host stopped at its limit. */
export interface FolderListing {
  entries: ListedEntry[];
  truncated: boolean;
}

/** What `app_info` reports; `testAutoSaveMs` is a number only in test runs. */
export interface AppInfo {
  name: string;
  version: string;
  identifier: string;
  /** The maker's web address, e.g. "https://quillora.app". */
  website: string;
  testAutoSaveMs: number | null;
}

/** Buttons of a message box: Yes/No, or two labels of our own. */
export type MessageButtons = "YesNo" | { ok: string; cancel: string };

export interface MessageOptions {
  message: string;
  title?: string;
  kind?: "info" | "warning" | "error";
  /** Without buttons the box has one OK button. */
  buttons?: MessageButtons;
}

export interface AskOptions {
  title: string;
  kind: "info" | "warning" | "error";
  /** Labels of the two buttons; without them the box offers Yes and No. */
  labels?: { ok: string; cancel: string };
}

/** The typed host surface the interface uses. Every call may reject with the host's error text. */
export interface HostClient {
  /** Sends one operation; resolves with its result, rejects with an Error carrying the host's error text. */
  invoke<T>(op: string, args?: Record<string, unknown>): Promise<T>;
  /**
   * Calls `handler` with the payload of every host event `event`. The host is told to
   * deliver the event when its first handler arrives and to stop after the last one leaves.
   * Returns the function that removes this handler.
   */
  listen<T>(event: string, handler: (payload: T) => void): () => void;
  /** The file's bytes exactly as on disk. */
  readDocument(path: string): Promise<Uint8Array>;
  stat(path: string): Promise<FileStat>;
  /** One level of a folder; links count as what they point to. */
  listFolder(path: string): Promise<FolderListing>;
  /** Replaces the file's content with `contents` as UTF-8 without a byte-order mark. */
  writeTextFile(path: string, contents: string): Promise<void>;
  /** The label of the button pressed, or null when the box was dismissed. */
  message(options: MessageOptions): Promise<string | null>;
  /** True only when the first button ("Yes", or the given ok label) was pressed. */
  ask(message: string, options: AskOptions): Promise<boolean>;
  /**
   * The chosen paths (always a list when several may be chosen), or null when cancelled;
   * with `directory` the dialog chooses folders.
   */
  openDialog(options: { filters: DialogFilter[]; multiple?: boolean; directory?: boolean }): Promise<string | string[] | null>;
  /** The chosen path, or null when cancelled. */
  saveDialog(options: { filters: DialogFilter[]; defaultPath?: string }): Promise<string | null>;
  /** The first program argument when that file exists, else null. */
  getCliFilePath(): Promise<string | null>;
  appInfo(): Promise<AppInfo>;
  /** Lets a pending close request of the main window go ahead. */
  confirmWindowClose(): Promise<void>;
  /** Keeps the main window above other windows, or stops doing so. */
  setAlwaysOnTop(value: boolean): Promise<void>;
  /** Opens an http, https, mailto or tel address with the system's default application. */
  openWithSystem(target: string): Promise<void>;
  /** Opens an http or https address in a separate plain web-view window without the bridge. */
  openFallbackWindow(url: string): Promise<void>;
  /**
   * Shows the print dialog for the HTML document `html` alone and prints it where the user
   * chooses (a PDF file among the choices). True once printed, false when cancelled.
   */
  printDocument(html: string): Promise<boolean>;
  /** Shows `html` as a page in the system's default browser, through a file only the user can read. */
  openHtmlInBrowser(html: string): Promise<void>;
}

/** The part of a window the client needs; a test can hand in its own. */
export interface MessageChannelWindow {
  postMessage(message: unknown, targetOrigin: string): void;
  addEventListener(type: "message", listener: (event: MessageEvent) => void): void;
  readonly location: { readonly origin: string };
}

interface ResponseMessage {
  quillora: "response";
  id: number;
  ok: boolean;
  result?: unknown;
  error?: string;
}

interface EventMessage {
  quillora: "event";
  name: string;
  payload: unknown;
}

/**
 * Loads the bytes the host serves at `address` for the file `path`. The host's own scheme
 * answers XMLHttpRequest but not fetch() in every Qt version the program supports.
 */
function loadDocumentBytes(address: string, path: string): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    const fail = () => reject(new Error(`Cannot read ${path}: its content did not arrive from the host`));
    request.open("GET", address);
    request.responseType = "arraybuffer";
    request.onload = () => (request.status === 200 ? resolve(new Uint8Array(request.response as ArrayBuffer)) : fail());
    request.onerror = fail;
    request.send();
  });
}

/** Makes the host client that talks through `target` (the page's own window by default). */
export function createHostClient(target: MessageChannelWindow = window): HostClient {
  let nextId = 1;
  const pending = new Map<number, { resolve: (value: unknown) => void; reject: (error: Error) => void }>();
  const handlers = new Map<string, Set<(payload: unknown) => void>>();

  target.addEventListener("message", (event) => {
    // Only the relay (or the test host) in this very window speaks for the host.
    if (event.source !== target || event.origin !== target.location.origin) return;
    const data = event.data as ResponseMessage | EventMessage | null;
    if (data === null || typeof data !== "object") return;
    if (data.quillora === "response") {
      const request = pending.get(data.id);
      if (!request) return;
      pending.delete(data.id);
      if (data.ok) request.resolve(data.result ?? null);
      else request.reject(new Error(data.error ?? "Unknown host error"));
    } else if (data.quillora === "event") {
      for (const handler of [...(handlers.get(data.name) ?? [])]) handler(data.payload);
    }
  });

  function invoke<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
    const id = nextId++;
    return new Promise<T>((resolve, reject) => {
      pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
      target.postMessage({ quillora: "request", id, op, args }, target.location.origin);
    });
  }

  // Subscribing is best effort: a host that refuses leaves the handler silent.
  function tellHost(op: "event_listen" | "event_unlisten", event: string): void {
    invoke(op, { event }).catch(() => undefined);
  }

  function listen<T>(event: string, handler: (payload: T) => void): () => void {
    const wrapped = handler as (payload: unknown) => void;
    let set = handlers.get(event);
    if (!set) {
      set = new Set();
      handlers.set(event, set);
      tellHost("event_listen", event);
    }
    set.add(wrapped);
    let removed = false;
    return () => {
      if (removed) return;
      removed = true;
      const current = handlers.get(event);
      if (!current) return;
      current.delete(wrapped);
      if (current.size === 0) {
        handlers.delete(event);
        tellHost("event_unlisten", event);
      }
    };
  }

  return {
    invoke,
    listen,
    readDocument: async (path) => {
      const { address } = await invoke<{ address: string }>("fs_read_document", { path });
      return loadDocumentBytes(address, path);
    },
    stat: (path) => invoke<FileStat>("fs_stat", { path }),
    listFolder: (path) => invoke<FolderListing>("fs_list_folder", { path }),
    writeTextFile: async (path, contents) => {
      await invoke("fs_write_text_file", { path, contents });
    },
    message: (options) => invoke<string | null>("dialog_message", { ...options }),
    ask: async (message, { title, kind, labels }) => {
      const answer = await invoke<string | null>("dialog_message", {
        message,
        title,
        kind,
        buttons: labels ?? "YesNo",
      });
      return answer === (labels ? labels.ok : "Yes");
    },
    openDialog: (options) => invoke<string | string[] | null>("dialog_open", { ...options }),
    saveDialog: (options) => invoke<string | null>("dialog_save", { ...options }),
    getCliFilePath: () => invoke<string | null>("get_cli_file_path"),
    appInfo: () => invoke<AppInfo>("app_info"),
    confirmWindowClose: async () => {
      await invoke("window_confirm_close");
    },
    setAlwaysOnTop: async (value) => {
      await invoke("window_set_always_on_top", { value });
    },
    openWithSystem: async (target) => {
      await invoke("opener_open", { target });
    },
    openFallbackWindow: async (url) => {
      await invoke("window_open_fallback", { url });
    },
    printDocument: (html) => invoke<boolean>("print_document", { html }),
    openHtmlInBrowser: async (html) => {
      await invoke("preview_open_in_browser", { html });
    },
  };
}
