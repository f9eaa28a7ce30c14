// The recent-files list: most recent first, no two equal (exact strings), at most ten.

export const RECENT_FILES_KEY = "quillora_recent_files";
export const RECENT_FILES_LIMIT = 10;

/** The stored list; absent or unreadable gives an empty list, entries that are not strings are dropped. */
export function parseRecentFiles(raw: string | null): string[] {
  if (raw === null) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter((p): p is string => typeof p === "string") : [];
  } catch {
    return [];
  }
}

/** `path` put first, its other entries removed, cut to the limit. */
export function pushRecent(list: readonly string[], path: string): string[] {
  return [path, ...list.filter((p) => p !== path)].slice(0, RECENT_FILES_LIMIT);
}

/** The list without any entry equal to `path`. */
export function withoutRecent(list: readonly string[], path: string): string[] {
  return list.filter((p) => p !== path);
}
