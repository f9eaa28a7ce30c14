import { describe, expect, it } from "vitest";
import { collectOpenFolders, extensionOf, isSameRoot, reopenFolders, treeLevelOf, updateEntry } from "./treeEntries";
import type { TreeEntry } from "./treeEntries";
import { parseOpenFolders, parseWidth } from "./treeSettings";

const compare = new Intl.Collator("en").compare;
const names = (entries: readonly TreeEntry[]) => entries.map((e) => e.name);

function folder(path: string, children: TreeEntry[] = [], expanded = children.length > 0): TreeEntry {
  return { name: path.slice(path.lastIndexOf("/") + 1), path, isDir: true, children, expanded, truncated: false };
}

describe("treeLevelOf", () => {
  it("leaves out hidden entries and unlisted files, and puts folders first in locale order", () => {
    const level = treeLevelOf(
      "C:/root",
      {
        entries: [
          { name: "README.md" },
          { name: ".git", isDirectory: true },
          { name: "b.png" },
          { name: "src", isDirectory: true },
          { name: "a.txt" },
          { name: "Zeta", isDirectory: true },
          { name: "alpha", isDirectory: true },
          { name: ".env.md" },
          { name: "json" },
          { name: "Éclair.MD" },
          { name: "eclair.md" },
          {},
        ],
        truncated: true,
      },
      compare,
    );
    expect(names(level.entries)).toEqual(["alpha", "src", "Zeta", "a.txt", "eclair.md", "Éclair.MD", "json", "README.md"]);
    expect(level.truncated).toBe(true);
    expect(level.entries.find((e) => e.name === "src")).toEqual({
      name: "src",
      path: "C:/root/src",
      isDir: true,
      children: [],
      expanded: false,
      truncated: false,
    });
  });

  it("turns backslashes of the parent into slashes, so a drive root gives D://name", () => {
    expect(treeLevelOf("D:\\", { entries: [{ name: "notes.md" }], truncated: false }, compare).entries[0].path).toBe("D://notes.md");
    expect(treeLevelOf("C:\\a\\b", { entries: [{ name: "c", isDirectory: true }], truncated: false }, compare).entries[0].path).toBe(
      "C:/a/b/c",
    );
  });

  it.each([
    ["notes.MD", ".md"],
    ["json", ".json"],
    ["archive.tar.gz", ".gz"],
    ["trailing.", "."],
  ])("takes the extension of %s as %s", (name, extension) => {
    expect(extensionOf(name)).toBe(extension);
  });
});

describe("reopenFolders and collectOpenFolders", () => {
  const listings: Record<string, string[]> = {
    "/r/a": ["b/", "x.md"],
    "/r/a/b": ["deep.md"],
    "/r/c": ["y.md"],
  };
  const listed: string[] = [];
  const listFolder = async (path: string) => {
    listed.push(path);
    const entries = (listings[path] ?? []).map((n) => (n.endsWith("/") ? { name: n.slice(0, -1), isDirectory: true } : { name: n }));
    return treeLevelOf(path, { entries, truncated: false }, compare);
  };

  it("opens stored folders depth first in display order and collects only those reachable through open folders", async () => {
    listed.length = 0;
    const top = [folder("/r/a", [], false), folder("/r/c", [], false)];
    const open = new Set(["/r/a", "/r/a/b", "/r/c", "/r/gone"]);
    const tree = await reopenFolders(top, open, listFolder);
    expect(listed).toEqual(["/r/a", "/r/a/b", "/r/c"]);
    expect(names(tree[0].children)).toEqual(["b", "x.md"]);
    expect(names(tree[0].children[0].children)).toEqual(["deep.md"]);
    expect([...collectOpenFolders(tree)]).toEqual(["/r/a", "/r/a/b", "/r/c"]);

    const closedA = updateEntry(tree, "/r/a", (e) => ({ ...e, expanded: false }));
    expect([...collectOpenFolders(closedA)]).toEqual(["/r/c"]);
    expect(closedA[1]).toBe(tree[1]);
  });

  it("leaves the list itself unchanged when the path to update is gone", () => {
    const tree = [folder("/r/a", [folder("/r/a/b", [], false)])];
    expect(updateEntry(tree, "/r/zzz", (e) => ({ ...e, expanded: true }))).toBe(tree);
    expect(updateEntry(tree, "/r/a/b", (e) => ({ ...e, expanded: true }))[0].children[0].expanded).toBe(true);
  });
});

describe("stored values", () => {
  it.each([
    [null, 220],
    ["1000", 600],
    ["100", 180],
    ["250.7", 250],
    ["wide", 220],
    ["", 220],
    ["300px", 300],
  ])("reads the width %j as %i", (stored, width) => {
    expect(parseWidth(stored)).toBe(width);
  });

  it.each([
    [null, []],
    ["not json", []],
    ['{"a": 1}', []],
    ['["/a", 3, null, "/b"]', ["/a", "/b"]],
  ])("reads the open folders %j as %j", (stored, paths) => {
    expect([...parseOpenFolders(stored)]).toEqual(paths);
  });

  it.each([
    ["C:\\Notes\\", "c:/notes", true],
    ["C:/Notes//", "C:\\notes", true],
    ["/home/a", "/home/a/b", false],
    ["/home/a", null, false],
  ])("compares %s with the root %s as same: %s", (chosen, root, same) => {
    expect(isSameRoot(chosen, root)).toBe(same);
  });
});
