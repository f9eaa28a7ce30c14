import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryHost, MemorySettings } from "../../tests/fakes";
import { createTabManager } from "../tabManager";
import type { TabManager } from "../tabManager";
import type { JournalContents, JournalEntry, JournalSession } from "./journalEntry";
import { fingerprint, orderLikeSession } from "./journalEntry";
import type { JournalHost } from "./journalHost";

/** The host's journal in memory, with every call recorded in the order it arrived. */
class MemoryJournal implements JournalHost {
  entries = new Map<string, JournalEntry>();
  session: JournalSession | null = null;
  setAside: string[] = [];
  calls: string[] = [];
  refuse = false;

  private check(call: string): void {
    if (this.refuse) throw new Error(`Operation not permitted: ${call}`);
    this.calls.push(call);
  }
  async write(key: string, entry: JournalEntry): Promise<void> {
    this.check(`write ${entry.text}`);
    this.entries.set(key, entry);
  }
  async writeSession(session: JournalSession): Promise<void> {
    this.check("session");
    if (this.entries.size > 0) this.session = session;
  }
  async remove(key: string): Promise<void> {
    this.check(`remove ${this.entries.get(key)?.text}`);
    this.entries.delete(key);
    if (this.entries.size === 0) this.session = null;
  }
  async clear(): Promise<void> {
    this.check("clear");
    this.entries.clear();
    this.session = null;
  }
  async read(): Promise<JournalContents> {
    return { entries: [...this.entries].map(([key, entry]) => ({ key, entry })), session: this.session, setAside: this.setAside };
  }
  texts(): string[] {
    return [...this.entries.values()].map((e) => e.text).sort();
  }
}

function startRun(host: MemoryHost, settings: MemorySettings, journal: MemoryJournal) {
  return createTabManager({ host, settings, journal, now: () => Date.now() });
}

const view = (manager: TabManager) =>
  manager.tabs.map((t) => `${t.fileName}${t.isModified ? "*" : ""}${t.id === manager.activeTabId ? " (active)" : ""}: ${t.content}`);

/** A run that opened two files and made an untitled tab, typed in two of them and left them unsaved. */
async function previousRun() {
  const host = new MemoryHost();
  const settings = new MemorySettings();
  const journal = new MemoryJournal();
  host.setText("/docs/a.md", "alpha\n");
  host.setText("/docs/b.md", "beta\n");
  const manager = startRun(host, settings, journal);
  await manager.recoverUnsavedWork();
  await manager.loadFileFromPath("/docs/a.md");
  await manager.loadFileFromPath("/docs/b.md");
  manager.newFile("text");
  manager.setContent("draft");
  manager.switchTab(manager.tabs[0].id);
  manager.setContent("alpha edited\n");
  await vi.advanceTimersByTimeAsync(1000);
  return { host, settings, journal, manager };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the journal of unsaved work", () => {
  it("writes a changed tab a second after its last change, at most two seconds while changes go on", async () => {
    const journal = new MemoryJournal();
    const manager = startRun(new MemoryHost(), new MemorySettings(), journal);
    await manager.recoverUnsavedWork();
    for (const text of ["a", "ab", "abc", "abcd", "abcde"]) {
      manager.setContent(text);
      await vi.advanceTimersByTimeAsync(600);
    }
    // Changes 600 ms apart: the first write comes two seconds after the first change.
    expect(journal.calls).toEqual(["write abcd", "session"]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(journal.calls).toEqual(["write abcd", "session", "write abcde"]);
    expect(journal.entries.get([...journal.entries.keys()][0])).toMatchObject({ path: null, fileType: "markdown", text: "abcde" });
  });

  it.each([
    ["saved", async (m: TabManager) => void (await m.saveFile())],
    ["typed back to its saved text", async (m: TabManager) => m.setContent("alpha\n")],
    ["closed without saving", async (m: TabManager, host: MemoryHost) => {
      host.answers.push("Close");
      await m.closeTab(m.activeTabId);
    }],
  ])("drops a tab's entry at once when it is %s", async (_case, settle) => {
    const { host, journal, manager } = await previousRun();
    expect(journal.texts()).toEqual(["alpha edited\n", "draft"]);
    await settle(manager, host);
    await vi.advanceTimersByTimeAsync(0);
    expect(journal.texts()).toEqual(["draft"]);
  });

  it("runs its calls in the order they were decided, so a save right after a write leaves no entry", async () => {
    const journal = new MemoryJournal();
    const host = new MemoryHost();
    host.setText("/a.md", "saved\n");
    const manager = startRun(host, new MemorySettings(), journal);
    await manager.recoverUnsavedWork();
    await manager.loadFileFromPath("/a.md");
    manager.setContent("edited\n");
    await vi.advanceTimersByTimeAsync(1000);
    manager.setContent("edited again\n");
    const flushing = vi.advanceTimersByTimeAsync(1000);
    await manager.saveFile();
    await flushing;
    expect(journal.entries.size).toBe(0);
    expect(journal.session).toBeNull();
  });

  it("empties itself and writes nothing more when the user discards everything", async () => {
    const { journal, manager } = await previousRun();
    await manager.discardUnsavedWork();
    manager.setContent("typed after");
    await vi.advanceTimersByTimeAsync(5000);
    expect(journal.entries.size).toBe(0);
    expect(journal.calls.at(-1)).toBe("clear");
  });

  it("stops when the host offers no journal", async () => {
    const journal = new MemoryJournal();
    journal.refuse = true;
    const manager = startRun(new MemoryHost(), new MemorySettings(), journal);
    await manager.recoverUnsavedWork();
    manager.setContent("x");
    await vi.advanceTimersByTimeAsync(5000);
    expect(journal.calls).toEqual([]);
  });
});

describe("recovery at start", () => {
  it("brings every unsaved text back into its tab, marked modified, in the same order and with the same active tab", async () => {
    const { host, settings, journal } = await previousRun();
    const oldKeys = [...journal.entries.keys()];

    const next = startRun(host, settings, journal);
    await next.restoreTabTexts();
    const report = await next.recoverUnsavedWork();

    expect(report).toEqual({ recovered: 2, changedOnDisk: [], setAside: 0 });
    expect(view(next)).toEqual(["a.md* (active): alpha edited\n", "b.md: beta\n", "Untitled.txt*: draft"]);
    expect(next.tabs[2].fileType).toBe("text");
    // The texts now live under this run's keys; the last run's are gone.
    expect(journal.texts()).toEqual(["alpha edited\n", "draft"]);
    expect([...journal.entries.keys()].some((key) => oldKeys.includes(key))).toBe(false);
  });

  it("keeps both versions of a file another program changed since, and names it", async () => {
    const { host, settings, journal } = await previousRun();
    host.setText("/docs/a.md", "written elsewhere\n");

    const next = startRun(host, settings, journal);
    await next.restoreTabTexts();
    const report = await next.recoverUnsavedWork();

    expect(report.changedOnDisk).toEqual(["a.md"]);
    expect(view(next)).toEqual([
      "a.md: written elsewhere\n",
      "Untitled.md* (active): alpha edited\n",
      "b.md: beta\n",
      "Untitled.txt*: draft",
    ]);
  });

  it("brings back a file's text whose file is gone, under its path, and a file no longer among the restored tabs", async () => {
    const { host, journal } = await previousRun();
    host.files.delete("/docs/a.md");
    journal.session = null;

    const next = startRun(host, new MemorySettings(), journal);
    await next.restoreTabTexts();
    await next.recoverUnsavedWork();

    expect(next.tabs.map((t) => [t.filePath, t.content, t.isModified])).toEqual([
      ["/docs/a.md", "alpha edited\n", true],
      [null, "draft", true],
    ]);
  });

  it("reports entries the host set aside and changes nothing for an empty journal", async () => {
    const journal = new MemoryJournal();
    journal.setAside = ["unreadable/x.entry.json.1"];
    const manager = startRun(new MemoryHost(), new MemorySettings(), journal);
    expect(await manager.recoverUnsavedWork()).toEqual({ recovered: 0, changedOnDisk: [], setAside: 1 });
    expect(view(manager)).toEqual(["Untitled (active): "]);
  });
});

describe("journal helpers", () => {
  it("tells texts apart by their fingerprint", () => {
    expect(fingerprint("abc")).toBe(fingerprint("abc"));
    expect(new Set(["", "a", "b", "ab", "ba", "가", "a\n", "\uD83D\uDE00"].map(fingerprint)).size).toBe(8);
  });

  it("orders tabs like the session and leaves tabs it does not know at the end", () => {
    const tab = (id: string, filePath: string | null) => ({ id, filePath }) as never;
    const tabs = [tab("t1", "/b.md"), tab("t2", null), tab("t3", "/cli.md"), tab("t4", "/A.md")];
    const session = { tabs: [{ key: "k1", path: "/a.md" }, { key: "k2", path: null }, { key: "k3", path: "/b.md" }], active: "k2" };
    expect(orderLikeSession(tabs, session, new Map([["k2", "t2"]])).map((t: { id: string }) => t.id)).toEqual(["t4", "t2", "t1", "t3"]);
  });
});
