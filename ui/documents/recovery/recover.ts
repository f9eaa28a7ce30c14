// Brings back, at start, the unsaved text the journal kept from the last run.
import { readDocumentText } from "../decode";
import type { DocumentContext } from "../fileOperations";
import { detectFileType, fileNameOf } from "../paths";
import { activeTabOf, blankTab, findTabByPathKey, isBlank, updateTab } from "../tabList";
import type { Tab, TabsState } from "../types";
import { newTabName } from "../types";
import type { JournalContents, JournalEntry } from "./journalEntry";
import { fingerprint, orderLikeSession } from "./journalEntry";

export interface RecoveryReport {
  /** How many tabs got unsaved text back. */
  recovered: number;
  /** Names of files that another program changed after the journal's text was based on them. */
  changedOnDisk: string[];
  /** Entries the host could not read and kept aside. */
  setAside: number;
}

function recoveredUntitled(id: string, entry: JournalEntry): Tab {
  return {
    ...blankTab(id, entry.fileType, newTabName(entry.fileType)),
    content: entry.text,
    isModified: entry.text !== "",
    fileVersion: 1,
  };
}

// The file's tab as the last run left it: the journal's text over the file's saved one.
function recoveredFileTab(id: string, path: string, entry: JournalEntry, saved: string, mtime: number | null): Tab {
  return {
    ...blankTab(id),
    filePath: path,
    fileName: fileNameOf(path),
    fileType: detectFileType(path),
    content: entry.text,
    savedContent: saved,
    isModified: entry.text !== saved,
    fileVersion: 1,
    lastReadMtime: mtime,
  };
}

/** The file's text and time as it is now, or null when it cannot be read. */
async function readNow(ctx: DocumentContext, path: string): Promise<{ text: string; mtime: number | null } | null> {
  try {
    const { text } = await readDocumentText(ctx.host, path);
    const mtime = await ctx.host.stat(path).then((s) => s.mtime, () => null);
    return { text, mtime };
  } catch {
    return null;
  }
}

const addTab = (state: TabsState, tab: Tab): TabsState => {
  // The one blank tab a start without tabs makes gives its place to what is recovered.
  const only = state.tabs.length === 1 && isBlank(state.tabs[0]) ? state.tabs[0] : undefined;
  const tabs = only ? [tab] : [...state.tabs, tab];
  return { ...state, tabs, activeTabId: only ? tab.id : state.activeTabId };
};

/**
 * Puts every journal entry back into a tab, after the tabs of the last run were restored.
 * A file's tab gets the entry's text when the file is as the entry found it; when another
 * program changed it since, the file's tab keeps the file and the entry's text opens in a
 * new untitled tab beside it, so neither version is lost. A file that can no longer be read
 * comes back as a tab of its path holding the entry's text. The tab order and the active
 * tab follow the journal's session. Returns what happened, and the tab each key went to.
 */
export async function recoverEntries(
  ctx: DocumentContext,
  contents: JournalContents,
): Promise<{ report: RecoveryReport; byKey: Map<string, string> }> {
  const byKey = new Map<string, string>();
  const changedOnDisk: string[] = [];
  for (const { key, entry } of contents.entries) {
    if (entry.path === null) {
      const tab = recoveredUntitled(ctx.newId(), entry);
      ctx.store.update((s) => addTab(s, tab));
      byKey.set(key, tab.id);
      continue;
    }
    const path = entry.path;
    const open = findTabByPathKey(ctx.store.get().tabs, path);
    const disk = open ? { text: open.savedContent, mtime: open.lastReadMtime } : await readNow(ctx, path);
    const changed = disk !== null && entry.savedFingerprint !== null && fingerprint(disk.text) !== entry.savedFingerprint;
    if (!changed) {
      const saved = disk?.text ?? "";
      if (open) {
        ctx.store.update((s) =>
          updateTab(s, open.id, { content: entry.text, isModified: entry.text !== saved, fileVersion: open.fileVersion + 1 }),
        );
        byKey.set(key, open.id);
      } else {
        const tab = recoveredFileTab(ctx.newId(), path, entry, saved, disk?.mtime ?? null);
        ctx.store.update((s) => addTab(s, tab));
        byKey.set(key, tab.id);
      }
      continue;
    }
    if (!open && disk) {
      const fileTab = { ...recoveredFileTab(ctx.newId(), path, entry, disk.text, disk.mtime), content: disk.text, isModified: false };
      ctx.store.update((s) => addTab(s, fileTab));
    }
    const copy = recoveredUntitled(ctx.newId(), entry);
    ctx.store.update((s) => addTab(s, copy));
    byKey.set(key, copy.id);
    changedOnDisk.push(fileNameOf(path));
  }

  const { session } = contents;
  if (session && byKey.size > 0) {
    ctx.store.update((s) => {
      const tabs = orderLikeSession(s.tabs, session, byKey);
      const wanted = session.tabs.find((t) => t.key === session.active);
      const active =
        (wanted && (byKey.get(wanted.key) ?? (wanted.path !== null ? findTabByPathKey(tabs, wanted.path)?.id : undefined))) ??
        activeTabOf(s).id;
      return { ...s, tabs, activeTabId: active };
    });
  }
  return { report: { recovered: byKey.size, changedOnDisk, setAside: contents.setAside.length }, byKey };
}
