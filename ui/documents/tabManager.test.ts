import { describe, expect, it } from "vitest";
import { MemoryHost, MemorySettings } from "../tests/fakes";
import { SAVE_FILTERS } from "./filters";
import { createTabManager } from "./tabManager";
import type { TabManager } from "./tabManager";

const NOW = 2_000_000;

function setup(stored: Record<string, string> = {}) {
  const host = new MemoryHost();
  const settings = new MemorySettings(stored);
  const manager = createTabManager({ host, settings, now: () => NOW });
  return { host, settings, manager };
}

const names = (manager: TabManager) => manager.tabs.map((t) => t.fileName);

/** The settings of a last run that had Markdown tabs of `paths` open, the one of `active` active. */
const stored = (paths: string[], active: string) => ({
  quillora_open_tabs: JSON.stringify(paths.map((p) => ({ filePath: p, fileName: p.slice(p.lastIndexOf("/") + 1), fileType: "markdown" }))),
  quillora_active_tab: active,
});

describe("opening a file by path", () => {
  it("opens a file of exactly 5 MiB without a question", async () => {
    const { host, manager } = setup();
    host.setBytes("C:/big.txt", new Uint8Array(5242880).fill(0x61));
    await manager.loadFileFromPath("C:/big.txt");
    expect(host.dialogs).toEqual([]);
    expect(manager.fileName).toBe("big.txt");
  });

  it("asks about a file one byte larger, naming 5.0 MB, and opens nothing on No", async () => {
    const { host, manager } = setup();
    host.setBytes("C:/big.txt", new Uint8Array(5242881).fill(0x61));
    host.answers.push("No");
    await manager.loadFileFromPath("C:/big.txt");
    expect(host.dialogs).toEqual([
      {
        op: "ask",
        title: "큰 파일 경고",
        message: "이 파일은 5.0 MB 입니다. 에디터가 매우 느려질 수 있습니다.\n그래도 열까요?",
        labels: undefined,
      },
    ]);
    expect(host.reads).toEqual([]);
    expect(manager.filePath).toBeNull();
  });

  it("asks the encoding question for EUC-KR Hangul and opens the text with replacement characters on Yes", async () => {
    const { host, manager } = setup();
    host.setBytes("C:/legacy.txt", new Uint8Array([0xbe, 0xc8, 0xb3, 0xe7, 0xc7, 0xcf, 0xbc, 0xbc, 0xbf, 0xe4]));
    host.answers.push("Yes");
    await manager.loadFileFromPath("C:/legacy.txt");
    expect(host.dialogs).toMatchObject([
      { title: "인코딩 경고", message: "이 파일은 UTF-8 인코딩이 아닐 수 있습니다. 일부 문자가 깨져 보일 수 있습니다.\n그래도 열까요?" },
    ]);
    expect(manager.content).toContain("\uFFFD");
    expect(manager.isModified).toBe(false);
  });

  it("opens nothing when the encoding question is answered No", async () => {
    const { host, manager } = setup();
    host.setBytes("C:/legacy.txt", new Uint8Array(8).fill(0xff));
    host.answers.push("No");
    await manager.loadFileFromPath("C:/legacy.txt");
    expect(manager.tabs).toHaveLength(1);
    expect(manager.filePath).toBeNull();
  });

  it("reads a BOM and CRLF file unmodified and saves it back as LF without the mark", async () => {
    const { host, manager } = setup();
    host.setBytes("C:/crlf.md", new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode("a\r\nb\r\n")]));
    await manager.loadFileFromPath("C:/crlf.md");
    expect(manager.content).toBe("a\nb\n");
    expect(manager.isModified).toBe(false);
    await manager.saveFile();
    expect(host.writes).toEqual([{ path: "C:/crlf.md", contents: "a\nb\n" }]);
  });

  it("only activates the open tab when the same file is asked for with another spelling", async () => {
    const { host, manager } = setup();
    host.setText("c:/docs/a.md", "A");
    await manager.loadFileFromPath("c:/docs/a.md");
    manager.newFile();
    await manager.loadFileFromPath("C:\\Docs\\A.md");
    expect(names(manager)).toEqual(["a.md", "Untitled.md"]);
    expect(manager.fileName).toBe("a.md");
    expect(host.reads).toEqual(["c:/docs/a.md"]);
  });

  it("fills the blank active tab, and appends a new tab next to an edited one", async () => {
    const { host, manager } = setup();
    host.setText("C:/one.md", "1");
    host.setText("C:/two.json", "{}");
    const blankId = manager.activeTabId;
    await manager.loadFileFromPath("C:\\one.md");
    expect(manager.tabs).toHaveLength(1);
    expect(manager.activeTab).toMatchObject({ id: blankId, filePath: "C:/one.md", fileVersion: 1, lastReadMtime: host.clock });
    manager.setContent("1!");
    await manager.loadFileFromPath("C:/two.json");
    expect(names(manager)).toEqual(["one.md", "two.json"]);
    expect(manager.activeTab).toMatchObject({ fileType: "json", fileVersion: 1 });
  });

  it("opens the file without a time when its metadata cannot be read", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A");
    host.failingStats.add("C:/a.md");
    await manager.loadFileFromPath("C:/a.md");
    expect(manager.activeTab).toMatchObject({ content: "A", lastReadMtime: null });
  });

  it("rejects when the file cannot be read", async () => {
    const { manager } = setup();
    await expect(manager.loadFileFromPath("C:/missing.md")).rejects.toThrow("No such file");
  });

  it("gives one tab for two loads of the same file started together", async () => {
    const { host, manager } = setup();
    manager.setContent("keep");
    host.setText("C:/a.md", "A");
    await Promise.all([manager.loadFileFromPath("C:/a.md"), manager.loadFileFromPath("C:/a.md")]);
    expect(names(manager)).toEqual(["Untitled", "a.md"]);
  });
});

describe("the open dialog", () => {
  it("opens the chosen files one after another and stops at the first that fails", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A");
    host.setText("C:/c.md", "C");
    host.answers.push(["C:/a.md", "C:/missing.md", "C:/c.md"]);
    await manager.openFile();
    expect(names(manager)).toEqual(["a.md"]);
    expect(host.dialogs[0]).toMatchObject({ op: "open", multiple: true });
  });

  it("changes nothing when cancelled", async () => {
    const { manager } = setup();
    const before = manager.store.get();
    await manager.openFile();
    expect(manager.store.get()).toBe(before);
  });
});

describe("the recent-file road", () => {
  it("drops a recent entry whose file cannot be read, but keeps one whose question was declined", async () => {
    const { host, manager, settings } = setup();
    host.setBytes("C:/big.md", new Uint8Array(6 * 1048576));
    manager.pushRecentFile("C:/gone.md");
    manager.pushRecentFile("C:/big.md");
    host.answers.push("No");
    await manager.openRecentFile("C:/big.md");
    await manager.openRecentFile("C:/gone.md");
    expect(manager.recentFiles.get()).toEqual(["C:/big.md"]);
    expect(settings.read("quillora_recent_files")).toBe('["C:/big.md"]');
  });
});

describe("the command-line file", () => {
  it("fills the single blank tab with the path exactly as given, with its modification time", async () => {
    const { host, manager } = setup();
    host.cliPath = "C:\\Docs\\notes.md";
    host.setText("C:\\Docs\\notes.md", "text", 42);
    await manager.openCommandLineFile();
    expect(host.dialogs).toEqual([]);
    expect(manager.tabs).toHaveLength(1);
    expect(manager.activeTab).toMatchObject({ filePath: "C:\\Docs\\notes.md", fileName: "notes.md", content: "text", lastReadMtime: 42 });
  });

  it("activates a restored tab of the same file, however the path is spelt, and keeps it active after the restore", async () => {
    const { host, manager } = setup(stored(["C:/docs/a.md", "C:/docs/b.md"], "C:/docs/a.md"));
    host.cliPath = "c:\\Docs\\B.md";
    host.setText("C:/docs/a.md", "A");
    host.setText("C:/docs/b.md", "B");
    const restoring = manager.restoreTabTexts();
    await manager.openCommandLineFile();
    await restoring;
    expect(names(manager)).toEqual(["a.md", "b.md"]);
    expect(manager.activeTab).toMatchObject({ fileName: "b.md", content: "B" });
    expect(host.reads).toEqual(["C:/docs/a.md", "C:/docs/b.md"]);
  });

  it("gets a new active tab behind restored tabs, which stays active after the restore", async () => {
    const { host, manager } = setup(stored(["C:/a.md"], "C:/a.md"));
    host.cliPath = "C:/new.md";
    host.setText("C:/a.md", "A");
    host.setText("C:/new.md", "N", 9);
    const restoring = manager.restoreTabTexts();
    await manager.openCommandLineFile();
    await restoring;
    expect(names(manager)).toEqual(["a.md", "new.md"]);
    expect(manager.activeTab).toMatchObject({ fileName: "new.md", lastReadMtime: 9 });
  });

  it.each([
    ["a file over 5 MiB", new Uint8Array(6 * 1048576).fill(0x61), "큰 파일 경고"],
    ["Latin-1 text", new Uint8Array([...new TextEncoder().encode("caf"), 0xe9, 0x20, 0xe0, 0x20, 0xe8, 0x20, 0xf9, 0x20, 0xe7]), "인코딩 경고"],
    ["a binary file", new Uint8Array([0x7f, 0x45, 0x4c, 0x46, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0]), "인코딩 경고"],
  ])("asks about %s like every other road: No opens nothing, Yes opens it", async (_, bytes, title) => {
    for (const answer of ["No", "Yes"]) {
      const { host, manager } = setup();
      host.cliPath = "/docs/file.md";
      host.setBytes("/docs/file.md", bytes);
      host.answers.push(answer);
      await manager.openCommandLineFile();
      expect(host.dialogs).toMatchObject([{ title }]);
      expect(manager.filePath).toBe(answer === "Yes" ? "/docs/file.md" : null);
      expect(manager.tabs).toHaveLength(1);
    }
  });

  it("does nothing when the file cannot be read", async () => {
    const { host, manager } = setup();
    host.cliPath = "C:/missing.md";
    await manager.openCommandLineFile();
    expect(manager.filePath).toBeNull();
  });
});

describe("the command-line file read ahead of the first paint", () => {
  it("is placed in the blank tab before the first paint, and the step after the paint reads it no second time", async () => {
    const { host, manager } = setup();
    host.cliPath = "/docs/notes.md";
    host.setText("/docs/notes.md", "# Notes", 5);
    await manager.readActiveDocumentAhead();
    expect(manager.tabs).toHaveLength(1);
    expect(manager.activeTab).toMatchObject({ filePath: "/docs/notes.md", content: "# Notes", isModified: false, lastReadMtime: 5 });
    await manager.openCommandLineFile();
    expect(manager.tabs).toHaveLength(1);
    expect(host.reads).toEqual(["/docs/notes.md"]);
    expect(host.dialogs).toEqual([]);
  });

  it.each([
    ["a file over 5 MiB", new Uint8Array(6 * 1048576).fill(0x61), "큰 파일 경고", []],
    ["Latin-1 text", new Uint8Array([...new TextEncoder().encode("caf"), 0xe9, 0x20, 0xe0, 0x20, 0xe8, 0x20, 0xf9, 0x20, 0xe7]), "인코딩 경고", ["/docs/file.md"]],
  ])("leaves %s unopened and unasked until after the first paint, then asks once", async (_, bytes, title, readAhead) => {
    for (const answer of ["No", "Yes"]) {
      const { host, manager } = setup();
      host.cliPath = "/docs/file.md";
      host.setBytes("/docs/file.md", bytes);
      await manager.readActiveDocumentAhead();
      expect(host.dialogs).toEqual([]);
      expect(manager.filePath).toBeNull();
      // A file above the limit is not read before the user agrees.
      expect(host.reads).toEqual(readAhead);
      host.answers.push(answer);
      await manager.openCommandLineFile();
      expect(host.dialogs).toMatchObject([{ title }]);
      expect(manager.filePath).toBe(answer === "Yes" ? "/docs/file.md" : null);
      expect(manager.tabs).toHaveLength(1);
    }
  });

  it.each([
    ["a new file", "C:/new.md", ["a.md", "b.md", "new.md"], "new.md"],
    ["a restored file, however the path is spelt", "c:\\B.md", ["a.md", "b.md"], "b.md"],
  ])("keeps %s active once the restored tabs are read", async (_, cliPath, tabNames, active) => {
    const { host, manager } = setup(stored(["C:/a.md", "C:/b.md"], "C:/a.md"));
    host.cliPath = cliPath;
    host.setText("C:/a.md", "A");
    host.setText("C:/b.md", "B");
    host.setText("C:/new.md", "N");
    await manager.readActiveDocumentAhead();
    expect(manager.fileName).toBe(active);
    await Promise.all([manager.openCommandLineFile(), manager.restoreTabTexts()]);
    expect(names(manager)).toEqual(tabNames);
    expect(manager.fileName).toBe(active);
    expect(manager.content).not.toBe("");
  });

  it("reads the active restored tab's text before the first paint, and the restore reads it no second time", async () => {
    const { host, manager } = setup(stored(["C:/a.md", "C:/b.md"], "C:/b.md"));
    host.setText("C:/a.md", "A");
    host.setText("C:/b.md", "B", 3);
    await manager.readActiveDocumentAhead();
    expect(manager.activeTab).toMatchObject({ fileName: "b.md", content: "B", fileVersion: 1, lastReadMtime: 3, isModified: false });
    expect(host.reads).toEqual(["C:/b.md"]);
    await Promise.all([manager.openCommandLineFile(), manager.restoreTabTexts()]);
    expect(host.reads).toEqual(["C:/b.md", "C:/a.md"]);
    expect(manager.tabs.map((t) => [t.fileName, t.content, t.fileVersion])).toEqual([
      ["a.md", "A", 1],
      ["b.md", "B", 1],
    ]);
    expect(manager.fileName).toBe("b.md");
  });

  it("leaves an active restored tab whose file is gone to the restore, which drops it", async () => {
    const { host, manager } = setup(stored(["C:/a.md", "C:/gone.md"], "C:/gone.md"));
    host.setText("C:/a.md", "A");
    await manager.readActiveDocumentAhead();
    await manager.restoreTabTexts();
    expect(names(manager)).toEqual(["a.md"]);
  });

  it("opens nothing for a file that cannot be read, before the first paint or after", async () => {
    const { host, manager } = setup();
    host.cliPath = "C:/missing.md";
    await manager.readActiveDocumentAhead();
    await manager.openCommandLineFile();
    expect(manager.activeTab).toMatchObject({ filePath: null, fileName: "Untitled" });
    expect(host.dialogs).toEqual([]);
  });
});

describe("saving", () => {
  it("saves an untitled tab through the save dialog, taking the chosen path's name and type", async () => {
    const { host, manager } = setup();
    manager.newFile("json");
    manager.setContent("plain");
    host.answers.push("C:\\out\\notes.txt");
    expect(await manager.saveFile()).toBe(true);
    expect(host.dialogs).toEqual([{ op: "save", filters: [...SAVE_FILTERS] }]);
    expect(manager.activeTab).toMatchObject({
      filePath: "C:\\out\\notes.txt",
      fileName: "notes.txt",
      fileType: "text",
      isModified: false,
      lastReadMtime: NOW,
    });
  });

  it("keeps the tab modified when it is edited while the write is under way", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A");
    await manager.loadFileFromPath("C:/a.md");
    manager.setContent("A1");
    host.duringWrite = () => manager.setContent("A12");
    await manager.saveFile();
    expect(host.textOf("C:/a.md")).toBe("A1");
    expect(manager.activeTab).toMatchObject({ content: "A12", savedContent: "A1", isModified: true });
  });

  it("changes nothing in the tab when the write fails", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A", 5);
    await manager.loadFileFromPath("C:/a.md");
    manager.setContent("A1");
    host.failingWrites.add("C:/a.md");
    expect(await manager.saveFile()).toBe(false);
    expect(manager.activeTab).toMatchObject({ savedContent: "A", isModified: true, lastReadMtime: 5 });
  });

  it("saves as a new path and leaves the old file untouched", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A");
    await manager.loadFileFromPath("C:/a.md");
    manager.setContent("B");
    host.answers.push("C:/b.md");
    await manager.saveFileAs();
    expect(host.textOf("C:/a.md")).toBe("A");
    expect(host.textOf("C:/b.md")).toBe("B");
    expect(manager.filePath).toBe("C:/b.md");
  });
});

describe("auto-save", () => {
  it("writes modified tabs with a path in list order, skipping untitled and unmodified ones", async () => {
    const { host, manager } = setup();
    for (const name of ["a", "b", "c"]) host.setText(`C:/${name}.md`, name);
    for (const name of ["a", "b", "c"]) await manager.loadFileFromPath(`C:/${name}.md`);
    manager.switchTab(manager.tabs[2].id);
    manager.setContent("c!");
    manager.switchTab(manager.tabs[0].id);
    manager.setContent("a!");
    manager.newFile();
    manager.setContent("untitled");
    await manager.saveAllModified();
    expect(host.writes).toEqual([
      { path: "C:/a.md", contents: "a!" },
      { path: "C:/c.md", contents: "c!" },
    ]);
    expect(manager.tabs.map((t) => t.isModified)).toEqual([false, false, false, true]);
  });

  it("ends the pass at a failed write; the next pass tries again", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "a");
    host.setText("C:/b.md", "b");
    await manager.loadFileFromPath("C:/a.md");
    manager.setContent("a!");
    await manager.loadFileFromPath("C:/b.md");
    manager.setContent("b!");
    host.failingWrites.add("C:/a.md");
    await manager.saveAllModified();
    expect(host.writes).toEqual([]);
    host.failingWrites.clear();
    await manager.saveAllModified();
    expect(host.writes.map((w) => w.path)).toEqual(["C:/a.md", "C:/b.md"]);
  });
});

describe("the check for changes on disk", () => {
  async function openedAt(mtime: number) {
    const context = setup();
    context.host.setText("C:/a.md", "old", mtime);
    await context.manager.loadFileFromPath("C:/a.md");
    return context;
  }

  it.each([
    [1000, false],
    [1001, true],
  ])("with the file %i ms newer than read asks: %s", async (delta, asks) => {
    const { host, manager } = await openedAt(10_000);
    host.setText("C:/a.md", "new", 10_000 + delta);
    await manager.reloadActiveTabIfChanged();
    expect(host.dialogs.length > 0).toBe(asks);
  });

  it("asks once; after No the same change is not asked about again", async () => {
    const { host, manager } = await openedAt(10_000);
    host.setText("C:/a.md", "new", 20_000);
    host.answers.push("No");
    await manager.reloadActiveTabIfChanged();
    await manager.reloadActiveTabIfChanged();
    expect(host.dialogs).toEqual([
      { op: "ask", title: "외부 변경 감지", message: '"a.md" 파일이 외부에서 수정되었습니다.\n다시 읽을까요?', labels: undefined },
    ]);
    expect(manager.content).toBe("old");
    host.setText("C:/a.md", "newer", 30_000);
    await manager.reloadActiveTabIfChanged();
    expect(host.dialogs).toHaveLength(2);
  });

  it("warns a modified tab that its edits go, and on Yes shows the new text", async () => {
    const { host, manager } = await openedAt(10_000);
    manager.setContent("edited");
    host.setText("C:/a.md", "new", 20_000);
    host.answers.push("Yes");
    await manager.reloadActiveTabIfChanged();
    expect(host.dialogs[0]).toMatchObject({
      message: '"a.md" 파일이 외부에서 수정되었습니다.\n현재 수정 중인 내용은 사라집니다.\n그래도 다시 읽을까요?',
    });
    expect(manager.activeTab).toMatchObject({ content: "new", savedContent: "new", isModified: false, fileVersion: 2, lastReadMtime: 20_000 });
  });

  it("does not ask about the program's own save", async () => {
    const { host, manager } = await openedAt(10_000);
    manager.setContent("mine");
    host.clock = NOW + 500;
    await manager.saveFile();
    await manager.reloadActiveTabIfChanged();
    expect(host.dialogs).toEqual([]);
  });

  it("asks only once when focus comes twice while the question is open", async () => {
    const { host, manager } = await openedAt(10_000);
    host.setText("C:/a.md", "new", 20_000);
    host.answers.push("No");
    await Promise.all([manager.reloadActiveTabIfChanged(), manager.reloadActiveTabIfChanged()]);
    expect(host.dialogs).toHaveLength(1);
  });
});

describe("closing a tab", () => {
  it("asks with the quoted name and the labels, and on the second button discards the edits", async () => {
    const { host, manager } = setup();
    manager.setContent("draft");
    host.answers.push("닫기");
    expect(await manager.closeTab(manager.activeTabId)).toBe(true);
    expect(host.dialogs).toEqual([
      {
        op: "ask",
        title: "Quillora",
        message: '"Untitled"에 저장하지 않은 변경사항이 있습니다.\n저장하시겠습니까?',
        labels: { ok: "저장하고 닫기", cancel: "닫기" },
      },
    ]);
    expect(host.writes).toEqual([]);
    expect(names(manager)).toEqual(["Untitled"]);
    expect(manager.content).toBe("");
  });

  it("keeps a modified untitled tab open when the save dialog of Save & Close is cancelled", async () => {
    const { host, manager } = setup();
    manager.setDialogLabels({ unsavedChanges: " has unsaved changes.", saveClose: "Save & Close", close: "Close" });
    manager.setContent("draft");
    host.answers.push("Save & Close", null);
    expect(await manager.closeTab(manager.activeTabId)).toBe(false);
    expect(host.dialogs.map((d) => d.op)).toEqual(["ask", "save"]);
    expect(manager.activeTab).toMatchObject({ content: "draft", isModified: true });
  });

  it("writes a modified tab with a path in place before closing it on Save & Close", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A");
    await manager.loadFileFromPath("C:/a.md");
    manager.setContent("A!");
    manager.newFile();
    host.answers.push("저장하고 닫기");
    await manager.closeTab(manager.tabs[0].id);
    expect(host.writes).toEqual([{ path: "C:/a.md", contents: "A!" }]);
    expect(names(manager)).toEqual(["Untitled.md"]);
  });

  it("keeps the tab when the write of Save & Close fails", async () => {
    const { host, manager } = setup();
    host.setText("C:/a.md", "A");
    await manager.loadFileFromPath("C:/a.md");
    manager.setContent("A!");
    host.failingWrites.add("C:/a.md");
    host.answers.push("저장하고 닫기");
    expect(await manager.closeTab(manager.activeTabId)).toBe(false);
    expect(manager.activeTab).toMatchObject({ filePath: "C:/a.md", isModified: true });
  });

  it("closes an unmodified tab without a question", async () => {
    const { host, manager } = setup();
    manager.newFile("json");
    await manager.closeTab(manager.tabs[0].id);
    expect(host.dialogs).toEqual([]);
    expect(names(manager)).toEqual(["Untitled.json"]);
  });
});

describe("restoring the tabs of the last run", () => {
  it("reads the texts in list order without questions and keeps the stored active tab", async () => {
    const { host, manager } = setup(stored(["C:/a.md", "C:/b.md"], "C:/b.md"));
    host.setText("C:/a.md", "A", 7);
    host.setBytes("C:/b.md", new Uint8Array(6 * 1048576).fill(0xff), 8);
    expect(manager.fileName).toBe("b.md");
    await manager.restoreTabTexts();
    expect(host.dialogs).toEqual([]);
    expect(host.reads).toEqual(["C:/a.md", "C:/b.md"]);
    expect(manager.tabs.map((t) => [t.content.length > 0, t.fileVersion, t.lastReadMtime])).toEqual([
      [true, 1, 7],
      [true, 1, 8],
    ]);
    expect(manager.fileName).toBe("b.md");
  });

  it("drops a file deleted since the last run; the first remaining tab becomes active", async () => {
    const { host, manager, settings } = setup(stored(["C:/a.md", "C:/gone.md", "C:/c.md"], "C:/gone.md"));
    host.setText("C:/a.md", "A");
    host.setText("C:/c.md", "C");
    await manager.restoreTabTexts();
    expect(names(manager)).toEqual(["a.md", "c.md"]);
    expect(manager.fileName).toBe("a.md");
    expect(JSON.parse(settings.read("quillora_open_tabs")!)).toHaveLength(2);
  });

  it("leaves one blank tab when no stored file can be read", async () => {
    const { manager } = setup(stored(["C:/gone.md"], "C:/gone.md"));
    await manager.restoreTabTexts();
    expect(manager.activeTab).toMatchObject({ fileName: "Untitled", filePath: null });
  });

  it("falls back to the first tab for an unmatched active path, and records edits there", async () => {
    const { host, manager } = setup(stored(["C:/a.md", "C:/b.md"], "C:/zzz.md"));
    host.setText("C:/a.md", "A");
    host.setText("C:/b.md", "B");
    await manager.restoreTabTexts();
    expect(manager.fileName).toBe("a.md");
    manager.setContent("A!");
    expect(manager.isModified).toBe(true);
  });
});

describe("storing the tab list", () => {
  it("writes the list and active path after each change, keeping the last path while an untitled tab is active", async () => {
    const { host, manager, settings } = setup();
    host.setText("C:/a.md", "A");
    await manager.loadFileFromPath("C:/a.md");
    expect(settings.read("quillora_open_tabs")).toBe('[{"filePath":"C:/a.md","fileName":"a.md","fileType":"markdown"}]');
    expect(settings.read("quillora_active_tab")).toBe("C:/a.md");
    manager.newFile("yaml");
    expect(settings.read("quillora_active_tab")).toBe("C:/a.md");
    await manager.closeTab(manager.tabs[0].id);
    expect(settings.read("quillora_open_tabs")).toBe("[]");
  });
});
