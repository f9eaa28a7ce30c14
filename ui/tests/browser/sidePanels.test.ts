import { describe, expect, it } from "vitest";
import { fileTreeLines } from "../pageProbes";
import { useAppPages } from "./harness";
import type { AppPage, FakeHostConfig } from "./harness";

const start = useAppPages();
const DOC = ".editor-content .milkdown .ProseMirror";

/** Opens `/d/a.md` holding `text` with the outline shown, and waits until its editor is built. */
async function openWithOutline(text: string, config: FakeHostConfig = {}): Promise<AppPage> {
  const page = await start({ cliPath: "/d/a.md", files: { "/d/a.md": { text } }, storage: { quillora_sidebar: "1" }, ...config });
  await page.waitForTabBar("[a.md]");
  await page.page.waitForSelector(`${DOC} > *`);
  return page;
}

/** The outline as lines: each entry's classes after `sidebar-item`, then its text. */
function outline(page: AppPage): Promise<string[]> {
  return page.page.$$eval(".sidebar-empty, .sidebar-item", (items) =>
    items.map((item) => `${[...item.classList].filter((c) => c !== "sidebar-item").join(" ")} ${item.textContent}`),
  );
}

async function waitForOutline(page: AppPage, expected: string[]): Promise<void> {
  try {
    await page.page.waitForFunction(
      (want: string) =>
        JSON.stringify(
          [...document.querySelectorAll(".sidebar-empty, .sidebar-item")].map(
            (item) => `${[...item.classList].filter((c) => c !== "sidebar-item").join(" ")} ${item.textContent}`,
          ),
        ) === want,
      { timeout: 5000 },
      JSON.stringify(expected),
    );
  } catch {
    throw new Error(`The outline shows ${JSON.stringify(await outline(page))}, expected ${JSON.stringify(expected)}`);
  }
}

/** Drags the outline entry at `from` onto the one at `to` with the browser's drag events. */
function dragEntry(page: AppPage, from: number, to: number): Promise<void> {
  return page.page.evaluate(
    (source: number, target: number) => {
      const items = document.querySelectorAll(".sidebar-content .sidebar-item");
      const data = new DataTransfer();
      const fire = (index: number, type: string) => items[index].dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      fire(source, "dragstart");
      fire(target, "dragover");
      fire(target, "drop");
      fire(source, "dragend");
    },
    from,
    to,
  );
}

describe("the outline sidebar", () => {
  it("is loaded only when first shown, and follows Ctrl+Shift+L", async () => {
    const page = await start({ cliPath: "/d/a.md", files: { "/d/a.md": { text: "# One\n" } } });
    await page.waitForTabBar("[a.md]");
    const outlineLoaded = () =>
      page.page.evaluate(() => performance.getEntriesByType("resource").some((entry) => /\/outline-[^/]*\.js$/.test(entry.name)));
    expect(await outlineLoaded()).toBe(false);
    expect(await page.page.$(".sidebar")).toBeNull();
    await page.pressCtrl("L", true);
    await waitForOutline(page, ["sidebar-h1 One"]);
    expect(await outlineLoaded()).toBe(true);
    await page.waitForStored("quillora_sidebar", "1");
    await page.pressCtrl("L", true);
    await page.page.waitForFunction(() => !document.querySelector(".sidebar"));
  });

  it("lists headings by level and cleaned, follows typing, and says so when there are none", async () => {
    const page = await openWithOutline("# **Bold** `code`\n\n```\n# fenced\n```\n\n### Third\n");
    await waitForOutline(page, ["sidebar-h1 Bold code", "sidebar-h3 Third"]);
    expect(await page.page.$eval(".sidebar-header", (h) => h.textContent)).toBe("개요");
    await page.typeInEditor("\n## Added");
    await waitForOutline(page, ["sidebar-h1 Bold code", "sidebar-h3 Third", "sidebar-h2 Added"]);

    await page.close();
    const empty = await start({ storage: { quillora_sidebar: "1", quillora_lang: "en" } });
    await waitForOutline(empty, ["sidebar-empty No headings"]);
  });

  it("moves a dragged section before the target: the view shows the new order and the saved bytes change nowhere else", async () => {
    const text = [
      "---",
      "title: T # not a heading",
      "---",
      "",
      "# A",
      "",
      "```sh",
      "# shell comment",
      "```",
      "",
      "See [the site][site].",
      "",
      "## B",
      "",
      "text of B",
      "",
      "# C",
      "",
      "[site]: https://example.com/x  \"Site\"",
      "",
    ].join("\n");
    const page = await openWithOutline(text);
    await waitForOutline(page, ["sidebar-h1 A", "sidebar-h2 B", "sidebar-h1 C"]);
    expect(await page.page.$$eval(".sidebar-item", (items) => items.map((i) => (i as HTMLElement).draggable))).toEqual([true, true, true]);

    await dragEntry(page, 2, 0);
    await page.waitForTabBar("[*a.md]");
    await waitForOutline(page, ["sidebar-h1 C", "sidebar-h1 A", "sidebar-h2 B"]);
    await page.page.waitForFunction((d: string) => [...document.querySelectorAll(`${d} h1`)].map((h) => h.textContent).join() === "C,A", {}, DOC);

    await page.pressCtrl("s");
    await page.waitForTabBar("[a.md]");
    const lines = text.split("\n");
    const expected = [...lines.slice(0, 4), ...lines.slice(16), ...lines.slice(4, 16)].join("\n");
    expect(await page.page.evaluate(() => (window as any).__fakeHost.fileText("/d/a.md"))).toBe(expected);
  });

  it("changes nothing for a drop inside the dragged section or on the first heading after it", async () => {
    const page = await openWithOutline("# A\n\ntext\n\n## B\n\n# C\n");
    await waitForOutline(page, ["sidebar-h1 A", "sidebar-h2 B", "sidebar-h1 C"]);
    await dragEntry(page, 0, 1);
    await dragEntry(page, 0, 2);
    await dragEntry(page, 1, 1);
    await waitForOutline(page, ["sidebar-h1 A", "sidebar-h2 B", "sidebar-h1 C"]);
    expect(await page.tabBar()).toBe("[a.md]");
  });

  it("lists YAML comments without letting them be dragged", async () => {
    const page = await start({
      cliPath: "/d/c.yaml",
      files: { "/d/c.yaml": { text: "# settings\nkey: 1\n# more\n" } },
      storage: { quillora_sidebar: "1" },
    });
    await waitForOutline(page, ["sidebar-h1 settings", "sidebar-h1 more"]);
    expect(await page.page.$$eval(".sidebar-item", (items) => items.map((i) => (i as HTMLElement).draggable))).toEqual([false, false]);
    await dragEntry(page, 1, 0);
    await page.page.click(".sidebar-item");
    await waitForOutline(page, ["sidebar-h1 settings", "sidebar-h1 more"]);
    expect(await page.tabBar()).toBe("[c.yaml]");
  });

  it("lists 10,000 headings and moves the last before the first in the source view", async () => {
    const text = Array.from({ length: 10_000 }, (_, i) => `# Heading ${i + 1}\n\nbody ${i + 1}\n`).join("\n");
    const page = await start({
      cliPath: "/d/a.md",
      files: { "/d/a.md": { text } },
      storage: { quillora_sidebar: "1", quillora_source_mode: "1" },
    });
    await page.page.waitForFunction(() => document.querySelector(".sidebar-item")?.textContent === "Heading 1", { timeout: 60_000 });
    // Only the rows near the visible part exist: the list scrolls to the source, then back to the target.
    await page.page.evaluate(async () => {
      const list = document.querySelector(".sidebar-content")!;
      const row = async (text: string) => {
        for (;;) {
          const found = [...document.querySelectorAll(".sidebar-item")].find((item) => item.textContent === text);
          if (found) return found;
          await new Promise((done) => requestAnimationFrame(done));
        }
      };
      const data = new DataTransfer();
      const fire = (item: Element, type: string) => item.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      list.scrollTop = list.scrollHeight;
      fire(await row("Heading 10000"), "dragstart");
      list.scrollTop = 0;
      const target = await row("Heading 1");
      fire(target, "dragover");
      fire(target, "drop");
    });
    await page.waitForTabBar("[*a.md]");
    // The plain text view of a text this long is the large text view, whose field answers to value as a text area does.
    // The moved text gets a new view, made asynchronously: for a moment there is none.
    const shown = () => (document.querySelector(".editor-wrapper .source-editor") as HTMLTextAreaElement | null)?.value ?? "";
    await page.page
      .waitForFunction(`(${shown})().startsWith("# Heading 10000\\n\\nbody 10000\\n\\n# Heading 1\\n")`, { timeout: 20_000 })
      .catch(async () => {
        throw new Error(`The source view begins ${JSON.stringify((await page.page.evaluate(shown)).slice(0, 80))}`);
      });
    await page.page.waitForFunction(() => document.querySelector(".sidebar-item")?.textContent === "Heading 10000", { timeout: 20_000 });
    expect(await page.page.$$eval(".sidebar-item", (items) => items.length)).toBeLessThan(200);
  }, 120_000);

  it("scrolls to a heading far down a long document that the editor has not drawn", async () => {
    const sections = Array.from({ length: 300 }, (_, i) => `## Part ${i + 1}\n\nParagraph ${i + 1} with some words.\n`);
    const page = await openWithOutline(sections.join("\n"));
    await page.page.waitForSelector(".sidebar-item");
    expect(await page.page.$$eval(`${DOC} h2`, (hs) => hs.some((h) => h.textContent === "Part 280"))).toBe(false);

    await page.page.evaluate(() => {
      const list = document.querySelector(".sidebar-content")!;
      list.scrollTop = list.scrollHeight;
    });
    await page.page.waitForFunction(() => [...document.querySelectorAll(".sidebar-item")].some((i) => i.textContent === "Part 280"));
    await page.page.evaluate(() => ([...document.querySelectorAll(".sidebar-item")].find((i) => i.textContent === "Part 280") as HTMLElement).click());
    await page.page.waitForFunction(
      (d: string) => {
        const heading = [...document.querySelectorAll(`${d} h2`)].find((h) => h.textContent === "Part 280");
        const scroller = document.querySelector(".editor-content")!;
        return heading !== undefined && Math.abs(heading.getBoundingClientRect().top - scroller.getBoundingClientRect().top) < 40;
      },
      { timeout: 10000 },
      DOC,
    );
  });
});

const TREE = {
  "/w": ["src/", ".git/", "README.md", "b.png", "a.txt", "json", "한글 메모.md"],
  "/w/src": ["lib/", "main.ts"],
  "/w/src/lib": ["util.js"],
  "/w/.git": ["HEAD"],
};

async function waitForTree(page: AppPage, expected: string[]): Promise<void> {
  try {
    await page.page.waitForFunction(`JSON.stringify((${fileTreeLines})()) === ${JSON.stringify(JSON.stringify(expected))}`, { timeout: 5000 });
  } catch {
    throw new Error(`The tree shows ${JSON.stringify(await page.page.evaluate(fileTreeLines))}, expected ${JSON.stringify(expected)}`);
  }
}

const FILE_TREE_TOGGLE = '.menubar-toggles .toggle-btn[title="파일 트리"]';

async function clickRow(page: AppPage, name: string): Promise<void> {
  await page.page.evaluate((n: string) => {
    const row = [...document.querySelectorAll(".file-tree-item")].find((r) => (r.textContent ?? "").endsWith(n));
    if (!row) throw new Error(`No row ${n}`);
    (row as HTMLElement).click();
  }, name);
}

describe("the file tree", () => {
  it("shows the stored root sorted with folders first, opens folders and files, and keeps open folders across a restart", async () => {
    const page = await start({
      folders: TREE,
      files: { "/w/src/main.ts": { text: "let x = 1;\n" } },
      storage: { quillora_filetree: "1", quillora_filetree_root: "/w" },
    });
    await waitForTree(page, ["▸src", "a.txt", "json", "README.md", "한글 메모.md"]);
    expect(await page.page.$eval(".file-tree-rootpath", (r) => r.textContent)).toBe("📂 /w");
    await clickRow(page, "src");
    await waitForTree(page, ["▾src", "  ▸lib", "  main.ts", "a.txt", "json", "README.md", "한글 메모.md"]);
    await page.waitForStored("quillora_filetree_expanded", '["/w/src"]');
    await clickRow(page, "main.ts");
    await page.waitForTabBar("[main.ts]");

    await page.page.reload();
    await waitForTree(page, ["▾src", "  ▸lib", "  main.ts", "a.txt", "json", "README.md", "한글 메모.md"]);
  });

  it("refreshes with F5 and Ctrl+R, also while hidden, without reloading the page", async () => {
    const page = await start({ folders: TREE, storage: { quillora_filetree: "1", quillora_filetree_root: "/w" } });
    await waitForTree(page, ["▸src", "a.txt", "json", "README.md", "한글 메모.md"]);
    await page.page.evaluate(() => ((window as any).__notReloaded = true));
    await page.page.evaluate(() => (window as any).__fakeHost.setFolder("/w", ["src/", "new.md"]));
    await page.page.keyboard.press("F5");
    await waitForTree(page, ["▸src", "new.md"]);

    await page.page.click(FILE_TREE_TOGGLE);
    await page.page.waitForFunction(() => !document.querySelector(".file-tree"));
    const before = (await page.calls("fs_list_folder")).length;
    await page.page.evaluate(() => (window as any).__fakeHost.setFolder("/w", ["gone.md"]));
    await page.pressCtrl("r");
    await page.waitForCalls("fs_list_folder", before + 1);
    await page.pressCtrl("R", true);
    await page.waitForCalls("fs_list_folder", before + 2);
    await page.page.click(FILE_TREE_TOGGLE);
    await waitForTree(page, ["gone.md"]);
    expect(await page.page.evaluate(() => (window as any).__notReloaded)).toBe(true);
  });

  it("forgets a stored root that vanished, opens a folder from the prompt, and shows when a folder was cut at the host's limit", async () => {
    const page = await start({
      folders: { "/big": ["a.md", "b.md", "c.md"] },
      folderLimit: 2,
      storage: { quillora_filetree: "1", quillora_filetree_root: "/gone", quillora_lang: "en" },
    });
    await page.page.waitForSelector(".file-tree-empty");
    await page.waitForStored("quillora_filetree_root", null);
    expect(await page.page.$eval(".file-tree-refresh", (b) => (b as HTMLButtonElement).disabled)).toBe(true);
    await page.pushAnswers("/big");
    await page.page.click(".file-tree-empty");
    await waitForTree(page, ["a.md", "b.md", "Too many entries: only part of this folder is listed"]);
    await page.waitForStored("quillora_filetree_root", "/big");
    const [dialog] = await page.calls("dialog_open");
    expect(dialog.args).toMatchObject({ directory: true });
  });

  it("takes its width from a drag on its edge, clamped, and stores it when the drag ends", async () => {
    const page = await start({ folders: TREE, storage: { quillora_filetree: "1", quillora_filetree_width: "250.7" } });
    await page.page.waitForSelector(".file-tree");
    const width = () => page.page.$eval(".file-tree", (t) => t.getBoundingClientRect().width);
    expect(await width()).toBe(250);
    const handle = (await page.page.$eval(".file-tree-resize-handle", (h) => {
      const box = h.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    })) as { x: number; y: number };
    await page.page.mouse.move(handle.x, handle.y);
    await page.page.mouse.down();
    await page.page.mouse.move(handle.x + 100, handle.y);
    expect(await width()).toBe(350);
    await page.page.mouse.move(handle.x + 1000, handle.y);
    expect(await width()).toBe(600);
    expect(await page.stored("quillora_filetree_width")).toBe("250.7");
    await page.page.mouse.up();
    await page.waitForStored("quillora_filetree_width", "600");
  });
});
