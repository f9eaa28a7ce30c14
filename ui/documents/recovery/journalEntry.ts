// What the recovery journal holds and the pure rules for reading it back.
import { normalizePathKey } from "../paths";
import type { FileType, Tab } from "../types";
import { FILE_TYPES } from "../types";

/** The unsaved state of one modified tab. */
export interface JournalEntry {
  /** The tab's file, or null for a tab never saved. */
  path: string | null;
  fileType: FileType;
  /** The tab's whole text when the entry was written. */
  text: string;
  /** When the entry was written (ms since 1970 UTC). */
  time: number;
  /**
   * `fingerprint` of the text as last read from or written to the file. Recovery compares
   * it with the file as it is then: another program's write changes it, a mere touch does not.
   */
  savedFingerprint: string | null;
}

/** The tab bar when the journal was last written: tabs in order, by key or path, and the active one. */
export interface JournalSession {
  tabs: { key: string; path: string | null }[];
  active: string | null;
}

/** What the host read back: whole entries by key, the session if any, and files it set aside. */
export interface JournalContents {
  entries: { key: string; entry: JournalEntry }[];
  session: JournalSession | null;
  setAside: string[];
}

/** Length and FNV-1a hash of the UTF-16 code units: tells two texts apart, cheaply. */
export function fingerprint(text: string): string {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return `${text.length}:${(hash >>> 0).toString(16)}`;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;
const isFileType = (value: unknown): value is FileType => FILE_TYPES.some((t) => t.type === value);

function parseEntry(value: unknown): JournalEntry | null {
  if (!isRecord(value)) return null;
  const { path, fileType, text, time, savedFingerprint } = value;
  if ((path !== null && typeof path !== "string") || !isFileType(fileType) || typeof text !== "string") return null;
  return {
    path,
    fileType,
    text,
    time: typeof time === "number" ? time : 0,
    savedFingerprint: typeof savedFingerprint === "string" ? savedFingerprint : null,
  };
}

function parseSession(value: unknown): JournalSession | null {
  if (!isRecord(value) || !Array.isArray(value.tabs)) return null;
  const tabs = value.tabs.flatMap((item: unknown) =>
    isRecord(item) && typeof item.key === "string" && (item.path === null || typeof item.path === "string")
      ? [{ key: item.key, path: item.path }]
      : [],
  );
  return { tabs, active: typeof value.active === "string" ? value.active : null };
}

/** The host's answer to reading the journal, with anything malformed left out. */
export function parseJournalContents(value: unknown): JournalContents {
  if (!isRecord(value)) return { entries: [], session: null, setAside: [] };
  const entries = (Array.isArray(value.entries) ? value.entries : []).flatMap((item: unknown) => {
    const entry = isRecord(item) && typeof item.key === "string" ? parseEntry(item.entry) : null;
    return entry && isRecord(item) ? [{ key: item.key as string, entry }] : [];
  });
  const setAside = (Array.isArray(value.setAside) ? value.setAside : []).filter((n): n is string => typeof n === "string");
  return { entries, session: parseSession(value.session), setAside };
}

/**
 * The tabs in the order the session recorded: each recorded tab is found by the tab its key
 * was recovered into (`byKey`), else by its path; a recovered copy beside a file changed on
 * disk follows that file's tab. Tabs the session does not know keep their order at the end.
 */
export function orderLikeSession(tabs: readonly Tab[], session: JournalSession, byKey: ReadonlyMap<string, string>): Tab[] {
  const ordered: Tab[] = [];
  const place = (tab: Tab | undefined) => {
    if (tab && !ordered.includes(tab)) ordered.push(tab);
  };
  for (const { key, path } of session.tabs) {
    if (path !== null) place(tabs.find((t) => normalizePathKey(t.filePath) === normalizePathKey(path)));
    place(tabs.find((t) => t.id === byKey.get(key)));
  }
  return [...ordered, ...tabs.filter((t) => !ordered.includes(t))];
}
