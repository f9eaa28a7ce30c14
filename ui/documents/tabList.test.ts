import { describe, expect, it } from "vitest";
import type { LoadedFile, TabList } from "./tabList";
import {
  activeTabOf,
  blankTab,
  createTabIdSource,
  markSaved,
  moveTab,
  placeCommandLineFile,
  placeOpenedFile,
  removeTab,
  setActiveContent,
  updateTab,
} from "./tabList";

/** Tabs named by the letters of `names` (ids "A", "B", …), with the one named `active` active. */
function list(names: string, active: string): TabList {
  return {
    tabs: [...names].map((n) => ({ ...blankTab(n), fileName: n, filePath: `C:/${n}.md`, content: n, savedContent: n })),
    activeTabId: active,
  };
}

/** The list as its names, the active one in brackets: "A [C] D". */
function show(state: TabList): string {
  return state.tabs.map((t) => (t.id === state.activeTabId ? `[${t.fileName}]` : t.fileName)).join(" ");
}

const file = (filePath: string, text = "text"): LoadedFile => ({
  filePath,
  fileName: filePath.split("/").pop()!,
  fileType: "markdown",
  text,
  mtime: 500,
});

describe("removing a tab", () => {
  it.each([
    ["ABCD", "C", "C", "A B [D]"],
    ["ABCD", "D", "D", "A B [C]"],
    ["ABCD", "D", "B", "A C [D]"],
    ["ABCD", "A", "A", "[B] C D"],
  ])("in %s with %s active, closing %s leaves %s", (names, active, closed, expected) => {
    expect(show(removeTab(list(names, active), closed, createTabIdSource(), "neighbour"))).toBe(expected);
  });

  it("activates the first tab after a failed restore of the active one", () => {
    expect(show(removeTab(list("ABCD", "C"), "C", createTabIdSource(), "first"))).toBe("[A] B D");
  });

  it("replaces the only tab by a new blank Untitled Markdown tab, even a blank one", () => {
    const only: TabList = { tabs: [blankTab("tab-1")], activeTabId: "tab-1" };
    const after = removeTab(only, "tab-1", () => "tab-2", "neighbour");
    expect(after.tabs).toEqual([blankTab("tab-2")]);
    expect(after.activeTabId).toBe("tab-2");
  });
});

describe("moving a tab", () => {
  it.each([
    [0, 2, "[A] B C D", "B C [A] D"],
    [3, 1, "[A] B C D", "[A] D B C"],
    [1, 1, "[A] B C D", "[A] B C D"],
    [0, 4, "[A] B C D", "[A] B C D"],
    [-1, 2, "[A] B C D", "[A] B C D"],
  ])("from %i to %i turns %s into %s, keeping the active tab", (from, to, _before, expected) => {
    expect(show(moveTab(list("ABCD", "A"), from, to))).toBe(expected);
  });
});

describe("recording an edit", () => {
  it("marks the active tab modified and clears the mark when the saved text is typed back", () => {
    const edited = setActiveContent(list("AB", "B"), "B!");
    expect(edited.tabs.map((t) => t.isModified)).toEqual([false, true]);
    expect(activeTabOf(edited).fileVersion).toBe(0);
    expect(activeTabOf(setActiveContent(edited, "B")).isModified).toBe(false);
  });
});

describe("updateTab", () => {
  it("leaves the state untouched for an unknown id", () => {
    const state = list("AB", "A");
    expect(updateTab(state, "nope", { content: "x" })).toBe(state);
  });
});

describe("placing an opened file", () => {
  it("fills a blank active tab in place, raising its version", () => {
    const state: TabList = { tabs: [blankTab("tab-1")], activeTabId: "tab-1" };
    const after = placeOpenedFile(state, file("C:/x.md"), () => "tab-9");
    expect(after.tabs).toHaveLength(1);
    expect(after.tabs[0]).toMatchObject({ id: "tab-1", filePath: "C:/x.md", content: "text", savedContent: "text", fileVersion: 1, lastReadMtime: 500 });
  });

  it.each([
    ["a modified active tab", { isModified: true, content: "x" }],
    ["an active tab with text", { content: "x", savedContent: "x" }],
    ["an active tab with a path", { filePath: "C:/y.md" }],
  ])("appends a new active tab next to %s", (_name, fields) => {
    const state: TabList = { tabs: [{ ...blankTab("tab-1"), ...fields }], activeTabId: "tab-1" };
    const after = placeOpenedFile(state, file("C:/x.md"), () => "tab-2");
    expect(after.tabs.map((t) => t.id)).toEqual(["tab-1", "tab-2"]);
    expect(after.activeTabId).toBe("tab-2");
    expect(after.tabs[1]).toMatchObject({ filePath: "C:/x.md", fileVersion: 1, isModified: false });
  });

  it("only activates a tab of the same file that was opened meanwhile", () => {
    const after = placeOpenedFile(list("ABC", "A"), file("c:/b.MD", "other"), () => "tab-9");
    expect(show(after)).toBe("A [B] C");
    expect(after.tabs[1].content).toBe("B");
  });
});

describe("placing the command-line file", () => {
  it("fills the single blank tab", () => {
    const state: TabList = { tabs: [blankTab("tab-1")], activeTabId: "tab-1" };
    const after = placeCommandLineFile(state, { ...file("C:\\x.md"), mtime: null }, () => "tab-2");
    expect(after.tabs).toHaveLength(1);
    expect(after.tabs[0]).toMatchObject({ id: "tab-1", filePath: "C:\\x.md", fileVersion: 1, lastReadMtime: null });
  });

  it("appends a new active tab when the list holds more than a blank tab", () => {
    const after = placeCommandLineFile(list("AB", "A"), { ...file("C:/new.md"), mtime: null }, () => "tab-2");
    expect(after.tabs.map((t) => t.fileName)).toEqual(["A", "B", "new.md"]);
    expect(after.activeTabId).toBe("tab-2");
  });

  it("only activates a tab of the same file", () => {
    const after = placeCommandLineFile(list("AB", "A"), { ...file("c:\\B.md"), mtime: null }, () => "tab-2");
    expect(show(after)).toBe("A [B]");
  });
});

describe("marking a tab saved", () => {
  it("keeps the tab modified when its text changed after the write began", () => {
    const typedMeanwhile = updateTab(list("A", "A"), "A", { content: "newer", isModified: true });
    const after = markSaved(typedMeanwhile, "A", "written", 42);
    expect(after.tabs[0]).toMatchObject({ savedContent: "written", content: "newer", isModified: true, lastReadMtime: 42 });
  });
});
