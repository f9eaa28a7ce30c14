// Keeps the recovery journal in step with the tabs: one entry per modified tab, written in
// idle time and never while a key is being handled.
import type { Store } from "../store";
import type { Tab, TabsState } from "../types";
import type { JournalEntry, JournalSession } from "./journalEntry";
import { fingerprint } from "./journalEntry";
import type { JournalHost } from "./journalHost";

/** Quiet time after the last change before the changed tabs are written. */
export const JOURNAL_DELAY_MS = 1000;
/** Longest a change waits while typing goes on without a pause. */
export const JOURNAL_MAX_DELAY_MS = 2000;

export interface JournalWriterOptions {
  store: Store<TabsState>;
  journal: JournalHost;
  now: () => number;
  delayMs?: number;
  maxDelayMs?: number;
}

export interface JournalWriter {
  /** Writes every changed entry and the session now; resolves when they are on disk. */
  flush(): Promise<void>;
  /** Whether `key` is one of this writer's entries. */
  owns(key: string): boolean;
  /** Removes every entry and stops: the user chose to discard all unsaved work. */
  discardAll(): Promise<void>;
  stop(): void;
}

// Keys are unique across runs of the program, so that the entries of the run being
// recovered are never overwritten before their text is safe in new ones.
function keySource(now: () => number): () => string {
  const run = `${now().toString(36)}${Math.floor(Math.random() * 36 ** 4).toString(36)}`;
  let counter = 0;
  return () => `${run}-${++counter}`;
}

const refused = (error: unknown) => error instanceof Error && error.message.startsWith("Operation not permitted");

/**
 * Starts writing the journal for the tabs in `store`. An entry is written about a second
 * after its tab's last change (at most two seconds while changes keep coming) and removed
 * as soon as its tab is saved, typed back to its saved text or closed. The session (tab
 * order and active tab) is written with the entries. All journal calls run one after
 * another, in the order they were decided. A host without a journal stops the writer.
 */
export function startJournalWriter({
  store,
  journal,
  now,
  delayMs = JOURNAL_DELAY_MS,
  maxDelayMs = JOURNAL_MAX_DELAY_MS,
}: JournalWriterOptions): JournalWriter {
  const newKey = keySource(now);
  const keys = new Map<string, string>();
  const keyOf = (tabId: string) => keys.get(tabId) ?? keys.set(tabId, newKey()).get(tabId)!;
  /** The text last written for each tab that has an entry. */
  const written = new Map<string, string>();
  const savedFingerprints = new Map<string, { saved: string; fingerprint: string }>();
  let sessionWritten = "";
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let firstPendingAt = 0;
  let queue: Promise<void> = Promise.resolve();

  function enqueue(call: () => Promise<void>): Promise<void> {
    queue = queue.then(async () => {
      if (stopped) return;
      try {
        await call();
      } catch (error) {
        if (refused(error)) stop();
      }
    });
    return queue;
  }

  function savedFingerprintOf(tab: Tab): string {
    const cached = savedFingerprints.get(tab.id);
    if (cached?.saved === tab.savedContent) return cached.fingerprint;
    const value = fingerprint(tab.savedContent);
    savedFingerprints.set(tab.id, { saved: tab.savedContent, fingerprint: value });
    return value;
  }

  function entryOf(tab: Tab): JournalEntry {
    return {
      path: tab.filePath,
      fileType: tab.fileType,
      text: tab.content,
      time: now(),
      savedFingerprint: tab.filePath === null ? null : savedFingerprintOf(tab),
    };
  }

  function sessionOf(state: TabsState): JournalSession {
    return {
      tabs: state.tabs.map((t) => ({ key: keyOf(t.id), path: t.filePath })),
      active: keyOf(state.activeTabId),
    };
  }

  async function writeChanged(): Promise<void> {
    const state = store.get();
    for (const tab of state.tabs) {
      if (!tab.isModified || written.get(tab.id) === tab.content) continue;
      written.set(tab.id, tab.content);
      await journal.write(keyOf(tab.id), entryOf(tab));
    }
    const session = sessionOf(store.get());
    const signature = JSON.stringify(session);
    if (written.size > 0 && signature !== sessionWritten) {
      sessionWritten = signature;
      await journal.writeSession(session);
    }
  }

  function schedule(): void {
    const at = now();
    if (timer === undefined) firstPendingAt = at;
    clearTimeout(timer);
    const wait = Math.max(0, Math.min(delayMs, maxDelayMs - (at - firstPendingAt)));
    timer = setTimeout(() => {
      timer = undefined;
      void enqueue(writeChanged);
    }, wait);
  }

  // Saved, closed and typed-back tabs leave the journal at once: an entry left behind
  // would bring back text the user has already saved or thrown away.
  function removeSettled(state: TabsState): void {
    for (const tabId of [...written.keys()]) {
      const tab = state.tabs.find((t) => t.id === tabId);
      if (tab?.isModified) continue;
      written.delete(tabId);
      const key = keyOf(tabId);
      if (!tab) keys.delete(tabId);
      if (written.size === 0) sessionWritten = "";
      void enqueue(() => journal.remove(key));
    }
  }

  const unsubscribe = store.subscribe((state) => {
    removeSettled(state);
    const changed = state.tabs.some((t) => t.isModified && written.get(t.id) !== t.content);
    const reordered = written.size > 0 && JSON.stringify(sessionOf(state)) !== sessionWritten;
    if (changed || reordered) schedule();
  });

  function stop(): void {
    stopped = true;
    clearTimeout(timer);
    unsubscribe();
  }

  return {
    flush() {
      clearTimeout(timer);
      timer = undefined;
      return enqueue(writeChanged);
    },
    owns: (key) => [...keys.values()].includes(key),
    discardAll() {
      const cleared = enqueue(() => journal.clear());
      // Stopped behind the clear, so that nothing is written after it.
      void cleared.then(stop);
      return cleared;
    },
    stop,
  };
}
