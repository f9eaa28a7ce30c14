import { describe, expect, it } from "vitest";
import { MemorySettings } from "../../tests/fakes";
import type { FolderListing } from "../../host";
import { createFileTreeModel } from "./fileTreeModel";
import type { FileTreeModel } from "./fileTreeModel";
import type { TreeEntry } from "./treeEntries";

/**
 * A disk of folders: each key a folder path, its value the names inside ("name/" for a
 * folder). A folder not in it cannot be listed.
 */
class FakeDisk {
  readonly listed: string[] = [];
  answers: (string | null)[] = [];
  constructor(public folders: Record<string, string[]>) {}

  readonly host = {
    listFolder: async (path: string): Promise<FolderListing> => {
      this.listed.push(path);
      const names = this.folders[path];
      if (!names) throw new Error(`Cannot list ${path}: no such folder`);
      return { entries: names.map((n) => (n.endsWith("/") ? { name: n.slice(0, -1), isDirectory: true } : { name: n })), truncated: false };
    },
    chooseFolder: async () => this.answers.shift() ?? null,
  };
}

/** The shown tree as lines: two spaces per level, "+" before an open folder, "-" before a closed one. */
function shown(model: FileTreeModel): string[] {
  const lines: string[] = [];
  const walk = (entries: readonly TreeEntry[], depth: number) => {
    for (const entry of entries) {
      lines.push("  ".repeat(depth) + (entry.isDir ? (entry.expanded ? "+" : "-") : "") + entry.name);
      if (entry.expanded) walk(entry.children, depth + 1);
    }
  };
  walk(model.state.get().entries, 0);
  return lines;
}

const storedOpen = (settings: MemorySettings) => JSON.parse(settings.read("quillora_filetree_expanded") ?? "null");

function setUp(stored: Record<string, string> = {}) {
  const disk = new FakeDisk({
    "C:\\work": ["docs/", "src/", "readme.md"],
    "C:/work/docs": ["guide/", "a.md"],
    "C:/work/docs/guide": ["intro.md"],
    "C:/work/src": ["main.ts"],
    "D:\\other": ["x.md"],
  });
  const settings = new MemorySettings({ quillora_filetree_root: "C:\\work", ...stored });
  const model = createFileTreeModel({ host: disk.host, settings, compare: new Intl.Collator("en").compare });
  return { disk, settings, model };
}

describe("the file tree model", () => {
  it("loads the stored root with its stored open folders, ignoring stored folders that are gone", async () => {
    const { model, disk } = setUp({ quillora_filetree_expanded: '["C:/work/docs", "C:/work/docs/guide", "C:/work/gone"]' });
    await model.load();
    expect(shown(model)).toEqual(["+docs", "  +guide", "    intro.md", "  a.md", "-src", "readme.md"]);
    expect(disk.listed).toEqual(["C:\\work", "C:/work/docs", "C:/work/docs/guide"]);
  });

  it("forgets a stored root that cannot be listed any more", async () => {
    const { model, settings, disk } = setUp();
    delete disk.folders["C:\\work"];
    await model.load();
    expect(model.state.get()).toMatchObject({ root: null, entries: [] });
    expect(settings.read("quillora_filetree_root")).toBeNull();
  });

  it("opens a folder with its sub-folders closed again, and stores only folders reachable through open ones", async () => {
    const { model, settings } = setUp();
    await model.load();
    await model.toggleFolder("C:/work/docs");
    await model.toggleFolder("C:/work/docs/guide");
    expect(storedOpen(settings)).toEqual(["C:/work/docs", "C:/work/docs/guide"]);
    await model.toggleFolder("C:/work/docs");
    expect(storedOpen(settings)).toEqual([]);
    await model.toggleFolder("C:/work/docs");
    expect(shown(model)).toEqual(["+docs", "  -guide", "  a.md", "-src", "readme.md"]);
    expect(storedOpen(settings)).toEqual(["C:/work/docs"]);
  });

  it("refreshes from disk keeping open folders; a folder gone disappears, an open one unreadable stays open and empty", async () => {
    const { model, disk, settings } = setUp({ quillora_filetree_expanded: '["C:/work/src"]' });
    await model.load();
    await model.toggleFolder("C:/work/docs");
    disk.folders["C:\\work"] = ["docs/", "src/", "new.md"];
    disk.folders["C:/work/docs"] = ["a.md", "b.md"];
    delete disk.folders["C:/work/src"];
    await model.refresh();
    expect(shown(model)).toEqual(["+docs", "  a.md", "  b.md", "+src", "new.md"]);
    expect(storedOpen(settings)).toEqual(["C:/work/docs", "C:/work/src"]);
  });

  it("choosing the same root again, spelled otherwise, refreshes; another root closes everything", async () => {
    const { model, disk, settings } = setUp({ quillora_filetree_expanded: '["C:/work/docs"]' });
    await model.load();
    disk.answers = ["c:/WORK/", "D:\\other", null];
    await model.chooseRoot();
    expect(model.state.get().root).toBe("C:\\work");
    expect(shown(model)[0]).toBe("+docs");
    expect(storedOpen(settings)).toEqual(["C:/work/docs"]);

    await model.chooseRoot();
    expect(model.state.get().root).toBe("D:\\other");
    expect(settings.read("quillora_filetree_root")).toBe("D:\\other");
    expect(storedOpen(settings)).toEqual([]);
    expect(shown(model)).toEqual(["x.md"]);
    expect(model.state.get().entries[0].path).toBe("D:/other/x.md");

    await model.chooseRoot();
    expect(model.state.get().root).toBe("D:\\other");
  });

  it("clamps the width while dragging and stores it when the drag ends", () => {
    const { model, settings } = setUp({ quillora_filetree_width: "1000" });
    expect(model.state.get().width).toBe(600);
    model.setWidth(150);
    expect(model.state.get().width).toBe(180);
    expect(settings.read("quillora_filetree_width")).toBe("1000");
    model.setWidth(333.4);
    model.storeWidth();
    expect(settings.read("quillora_filetree_width")).toBe("333");
  });
});
