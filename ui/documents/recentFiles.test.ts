import { describe, expect, it } from "vitest";
import { RECENT_FILES_LIMIT, parseRecentFiles, pushRecent, withoutRecent } from "./recentFiles";

describe("the recent-files list", () => {
  it("puts a pushed path first and removes its older entry", () => {
    expect(pushRecent(["a", "b", "c"], "b")).toEqual(["b", "a", "c"]);
  });

  it("keeps only the ten most recent paths", () => {
    const full = Array.from({ length: RECENT_FILES_LIMIT }, (_, i) => `f${i}`);
    const pushed = pushRecent(full, "new");
    expect(pushed).toHaveLength(10);
    expect(pushed[0]).toBe("new");
    expect(pushed).not.toContain("f9");
  });

  it("compares paths as exact strings, so two spellings of one file both stay", () => {
    expect(pushRecent(["C:\\a.md"], "C:/a.md")).toEqual(["C:/a.md", "C:\\a.md"]);
  });

  it("removes every entry equal to a path", () => {
    expect(withoutRecent(["a", "b", "a"], "a")).toEqual(["b"]);
  });

  it.each([
    [null, []],
    ["not json", []],
    ['{"a":1}', []],
    ['["x", 3, null, "y"]', ["x", "y"]],
  ])("reads the stored text %j as %j", (raw, list) => {
    expect(parseRecentFiles(raw)).toEqual(list);
  });
});
