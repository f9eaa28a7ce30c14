import type { FolderListing } from "../../host";

// The file tree's rows and the pure steps over them. Paths use forward slashes: a
// child's path is its parent's with every backslash turned into a slash, then "/" and
// its name, so that a drive root "D:\" gives "D://name".

/** One row of the tree. */
export interface TreeEntry {
  readonly name: string;
  readonly path: string;
  readonly isDir: boolean;
  /** Folders only: the last listing read (empty until first opened). */
  readonly children: readonly TreeEntry[];
  /** Folders only: whether the folder is open. */
  readonly expanded: boolean;
  /** Folders only: whether the last listing stopped at the host's limit, leaving entries out. */
  readonly truncated: boolean;
}

/** One sorted level of the tree, and whether the host left entries out. */
export interface TreeLevel {
  entries: TreeEntry[];
  truncated: boolean;
}

export const EMPTY_LEVEL: TreeLevel = { entries: [], truncated: false };

/** The file extensions the tree shows, in lower case. */
export const LISTED_EXTENSIONS: ReadonlySet<string> = new Set([
  ".md", ".markdown", ".mdx", ".txt", ".log", ".json", ".jsonc", ".yaml", ".yml", ".js", ".jsx",
  ".mjs", ".cjs", ".ts", ".tsx", ".html", ".htm", ".xhtml", ".css", ".scss", ".sass", ".less",
]);

/** A full stop and the lower-cased text after the name's last full stop; the whole name when it has none. */
export function extensionOf(name: string): string {
  const lower = name.toLowerCase();
  return "." + lower.slice(lower.lastIndexOf(".") + 1);
}

export function childPath(parent: string, name: string): string {
  return `${parent.replace(/\\/g, "/")}/${name}`;
}

/**
 * One level of the tree from a host listing of `parent`: hidden entries (a leading full
 * stop) and files of other extensions left out; folders first, each group in `compare`'s
 * order of names; every folder closed and not yet read.
 */
export function treeLevelOf(parent: string, listing: FolderListing, compare: (a: string, b: string) => number): TreeLevel {
  const folders: TreeEntry[] = [];
  const files: TreeEntry[] = [];
  for (const listed of listing.entries) {
    const name = typeof listed.name === "string" ? listed.name : "";
    if (name.startsWith(".")) continue;
    const isDir = listed.isDirectory === true;
    if (!isDir && !LISTED_EXTENSIONS.has(extensionOf(name))) continue;
    (isDir ? folders : files).push({ name, path: childPath(parent, name), isDir, children: [], expanded: false, truncated: false });
  }
  const byName = (a: TreeEntry, b: TreeEntry) => compare(a.name, b.name);
  return { entries: [...folders.sort(byName), ...files.sort(byName)], truncated: listing.truncated };
}

/** Lists one folder; a folder that cannot be listed gives an empty level. */
export type ListFolder = (path: string) => Promise<TreeLevel>;

/**
 * `entries` with every folder whose path is in `open` listed again and opened, recursively;
 * the listings are read one after another, depth first, in display order.
 */
export async function reopenFolders(entries: readonly TreeEntry[], open: ReadonlySet<string>, listFolder: ListFolder): Promise<TreeEntry[]> {
  const result: TreeEntry[] = [];
  for (const entry of entries) {
    if (entry.isDir && open.has(entry.path)) {
      const level = await listFolder(entry.path);
      const children = await reopenFolders(level.entries, open, listFolder);
      result.push({ ...entry, children, expanded: true, truncated: level.truncated });
    } else {
      result.push(entry);
    }
  }
  return result;
}

/** The paths of the open folders reachable through open folders. */
export function collectOpenFolders(entries: readonly TreeEntry[], into = new Set<string>()): Set<string> {
  for (const entry of entries) {
    if (!entry.isDir || !entry.expanded) continue;
    into.add(entry.path);
    collectOpenFolders(entry.children, into);
  }
  return into;
}

/**
 * `entries` with the entry at `path` replaced by `change(entry)`; the same list when no
 * entry has that path (it went with a refresh).
 */
export function updateEntry(entries: readonly TreeEntry[], path: string, change: (entry: TreeEntry) => TreeEntry): readonly TreeEntry[] {
  let changed = false;
  const next = entries.map((entry) => {
    if (changed) return entry;
    if (entry.path === path) {
      changed = true;
      return change(entry);
    }
    if (!entry.isDir || !path.startsWith(entry.path + "/")) return entry;
    const children = updateEntry(entry.children, path, change);
    if (children === entry.children) return entry;
    changed = true;
    return { ...entry, children };
  });
  return changed ? next : entries;
}

/** A folder path compared as the tree compares roots: forward slashes, no trailing slash, lower case. */
function rootKey(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "").toLowerCase();
}

export function isSameRoot(a: string, b: string | null): boolean {
  return b !== null && rootKey(a) === rootKey(b);
}

/** One drawn line of the tree: an entry at its depth, or the notice that a listing was cut. */
export type TreeRow = { kind: "entry"; entry: TreeEntry; depth: number } | { kind: "cut"; depth: number };

/** The lines of the tree as shown: every entry, then the children of open folders below each. */
export function treeRows(entries: readonly TreeEntry[], truncated: boolean, depth = 0, rows: TreeRow[] = []): TreeRow[] {
  for (const entry of entries) {
    rows.push({ kind: "entry", entry, depth });
    if (entry.isDir && entry.expanded) treeRows(entry.children, entry.truncated, depth + 1, rows);
  }
  if (truncated) rows.push({ kind: "cut", depth });
  return rows;
}
