import type { FolderListing, HostClient, SettingsStore } from "../../host";
import { createStore } from "../store";
import type { Store } from "../store";
import { EMPTY_LEVEL, collectOpenFolders, isSameRoot, reopenFolders, treeLevelOf, updateEntry } from "./treeEntries";
import type { TreeEntry, TreeLevel } from "./treeEntries";
import { ROOT_KEY, WIDTH_KEY, clampWidth, parseWidth, readOpenFolders, writeOpenFolders } from "./treeSettings";

/** What the tree needs from the host: listing a folder and the folder dialog. */
export interface FileTreeHost {
  /** Rejects when the folder cannot be listed (missing, no access). */
  listFolder(path: string): Promise<FolderListing>;
  /** The chosen folder, or null when the dialog was cancelled. */
  chooseFolder(): Promise<string | null>;
}

/** The tree's host over the host client: `fs_list_folder` and the folder dialog. */
export function fileTreeHostOf(host: Pick<HostClient, "listFolder" | "openDialog">): FileTreeHost {
  return {
    listFolder: (path) => host.listFolder(path),
    chooseFolder: async () => {
      const chosen = await host.openDialog({ filters: [], directory: true });
      return typeof chosen === "string" ? chosen : null;
    },
  };
}

export interface FileTreeState {
  /** The root folder as the dialog gave it, or null. */
  readonly root: string | null;
  readonly entries: readonly TreeEntry[];
  /** Whether the root's listing stopped at the host's limit. */
  readonly rootTruncated: boolean;
  readonly width: number;
}

export interface FileTreeModel {
  readonly state: Store<FileTreeState>;
  /** Reads the root and every stored open folder; forgets a root that cannot be listed. */
  load(): Promise<void>;
  /** Reads the root again, keeping open what is open now or stored as open. */
  refresh(): Promise<void>;
  /** Closes an open folder, or reads and opens a closed one (its sub-folders closed). */
  toggleFolder(path: string): Promise<void>;
  /** Asks for a folder: the current root again refreshes, another one becomes the root with every folder closed. */
  chooseRoot(): Promise<void>;
  /** Takes a width, clamped, without storing it (while a drag goes on). */
  setWidth(width: number): void;
  /** Stores the current width (when a drag ends). */
  storeWidth(): void;
}

export interface FileTreeOptions {
  host: FileTreeHost;
  settings: SettingsStore;
  /** The order of names within folders and within files. */
  compare?: (a: string, b: string) => number;
}

/** The file tree's state with its root and width from the settings store; `load` reads the disk. */
export function createFileTreeModel({ host, settings, compare = new Intl.Collator().compare }: FileTreeOptions): FileTreeModel {
  const state = createStore<FileTreeState>({
    root: settings.read(ROOT_KEY),
    entries: [],
    rootTruncated: false,
    width: parseWidth(settings.read(WIDTH_KEY)),
  });
  const set = (fields: Partial<FileTreeState>) => state.update((s) => ({ ...s, ...fields }));

  async function readLevel(path: string): Promise<TreeLevel | null> {
    try {
      return treeLevelOf(path, await host.listFolder(path), compare);
    } catch {
      return null;
    }
  }
  const listFolder = async (path: string) => (await readLevel(path)) ?? EMPTY_LEVEL;

  async function showRoot(root: string, open: ReadonlySet<string>): Promise<void> {
    const level = await listFolder(root);
    const entries = await reopenFolders(level.entries, open, listFolder);
    // A newer root chosen meanwhile decides what is shown.
    if (state.get().root === root) set({ entries, rootTruncated: level.truncated });
  }

  async function refresh(): Promise<void> {
    const { root, entries } = state.get();
    if (root === null) return;
    await showRoot(root, collectOpenFolders(entries, readOpenFolders(settings)));
  }

  return {
    state,
    refresh,
    async load() {
      const { root } = state.get();
      if (root === null) return;
      const level = await readLevel(root);
      if (state.get().root !== root) return;
      if (level === null) {
        settings.remove(ROOT_KEY);
        set({ root: null, entries: [], rootTruncated: false });
        return;
      }
      const entries = await reopenFolders(level.entries, readOpenFolders(settings), listFolder);
      if (state.get().root === root) set({ entries, rootTruncated: level.truncated });
    },
    async toggleFolder(path) {
      const changeAndStore = (change: (entry: TreeEntry) => TreeEntry) => {
        const entries = updateEntry(state.get().entries, path, change);
        set({ entries });
        writeOpenFolders(settings, collectOpenFolders(entries));
      };
      const find = (entries: readonly TreeEntry[]): TreeEntry | undefined => {
        for (const entry of entries) {
          if (entry.path === path) return entry;
          if (entry.isDir && path.startsWith(entry.path + "/")) return find(entry.children);
        }
        return undefined;
      };
      const folder = find(state.get().entries);
      if (!folder?.isDir) return;
      if (folder.expanded) {
        changeAndStore((entry) => ({ ...entry, expanded: false }));
        return;
      }
      const level = await listFolder(path);
      changeAndStore((entry) => ({ ...entry, children: level.entries, expanded: true, truncated: level.truncated }));
    },
    async chooseRoot() {
      let chosen: string | null;
      try {
        chosen = await host.chooseFolder();
      } catch {
        return;
      }
      if (chosen === null) return;
      if (isSameRoot(chosen, state.get().root)) {
        await refresh();
        return;
      }
      writeOpenFolders(settings, new Set());
      settings.write(ROOT_KEY, chosen);
      set({ root: chosen, entries: [], rootTruncated: false });
      await showRoot(chosen, new Set());
    },
    setWidth(width) {
      const clamped = clampWidth(Math.round(width));
      if (clamped !== state.get().width) set({ width: clamped });
    },
    storeWidth() {
      settings.write(WIDTH_KEY, String(state.get().width));
    },
  };
}
