import { describe, expect, it } from "vitest";
import { parseStoredTabs, restoreTabList, serializeOpenTabs } from "./restore";
import { blankTab, createTabIdSource } from "./tabList";

describe("restoring the stored tab list", () => {
  it.each([null, "", "{oops", '{"filePath":"a.md"}', "[]", '[1, null, {"fileName":"x"}]'])(
    "starts with one blank tab when the stored list is %j",
    (raw) => {
      const list = restoreTabList(raw, null, createTabIdSource());
      expect(list.tabs).toHaveLength(1);
      expect(list.tabs[0]).toMatchObject({ filePath: null, fileName: "Untitled", fileType: "markdown" });
      expect(list.activeTabId).toBe(list.tabs[0].id);
    },
  );

  it("gives each stored file a fresh tab without text, taking a missing type from the path", () => {
    const raw = JSON.stringify([
      { filePath: "C:/a.md", fileName: "a.md", fileType: "markdown" },
      { filePath: "C:/b.json", fileName: "b.json" },
    ]);
    const tabs = parseStoredTabs(raw, createTabIdSource());
    expect(tabs.map((t) => [t.id, t.filePath, t.fileType, t.content, t.fileVersion])).toEqual([
      ["tab-1", "C:/a.md", "markdown", "", 0],
      ["tab-2", "C:/b.json", "json", "", 0],
    ]);
  });

  it("activates the tab whose path equals the stored active path exactly, else the first", () => {
    const raw = JSON.stringify([{ filePath: "C:/a.md" }, { filePath: "C:/b.md" }]);
    const exact = restoreTabList(raw, "C:/b.md", createTabIdSource());
    expect(exact.activeTabId).toBe(exact.tabs[1].id);
    const otherSpelling = restoreTabList(raw, "c:/B.md", createTabIdSource());
    expect(otherSpelling.activeTabId).toBe(otherSpelling.tabs[0].id);
  });
});

describe("serializeOpenTabs", () => {
  it("stores path, name and type of the tabs that have a path, in order", () => {
    const tabs = [
      { ...blankTab("tab-1"), filePath: "b.json", fileName: "b.json", fileType: "json" as const, content: "{}" },
      blankTab("tab-2"),
      { ...blankTab("tab-3"), filePath: "a.md", fileName: "a.md" },
    ];
    expect(JSON.parse(serializeOpenTabs(tabs))).toEqual([
      { filePath: "b.json", fileName: "b.json", fileType: "json" },
      { filePath: "a.md", fileName: "a.md", fileType: "markdown" },
    ]);
  });

  it('stores "[]" when only untitled tabs are open', () => {
    expect(serializeOpenTabs([blankTab("tab-1"), blankTab("tab-2")])).toBe("[]");
  });
});
