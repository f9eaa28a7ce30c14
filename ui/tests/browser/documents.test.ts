import { describe, expect, it } from "vitest";
import { externalChangeMessage } from "../../documents/questions";
import { EDITOR_FIELD, useAppPages } from "./harness";

const start = useAppPages();

const storedTabs = (...paths: string[]) =>
  JSON.stringify(paths.map((p) => ({ filePath: p, fileName: p.split("/").pop(), fileType: "markdown" })));

describe("starting the interface", () => {
  it("shows one blank Untitled tab with nothing stored", async () => {
    const page = await start();
    expect(await page.tabBar()).toBe("[Untitled]");
    expect(await page.editorText()).toBe("");
  });

  it("restores the stored tabs, drops a deleted file and shows the stored active tab's text", async () => {
    const page = await start({
      storage: {
        quillora_open_tabs: storedTabs("/docs/a.md", "/docs/gone.md", "/docs/c.md"),
        quillora_active_tab: "/docs/c.md",
      },
      files: { "/docs/a.md": { text: "alpha" }, "/docs/c.md": { text: "charlie\r\n\r\nline" } },
    });
    await page.waitForTabBar("a.md [c.md]");
    await page.waitForEditorText("charlie\nline");
    const stored = await page.page.evaluate(() => localStorage.getItem("quillora_open_tabs"));
    expect(JSON.parse(stored!).map((t: { filePath: string }) => t.filePath)).toEqual(["/docs/a.md", "/docs/c.md"]);
  });

  it("opens the command-line file in the single blank tab", async () => {
    const page = await start({ cliPath: "/docs/cli.md", files: { "/docs/cli.md": { text: "from the command line" } } });
    await page.waitForTabBar("[cli.md]");
    await page.waitForEditorText("from the command line");
  });
});

describe("editing and saving", () => {
  it("marks the tab while edited and Ctrl+S writes UTF-8 with line feeds and no byte-order mark", async () => {
    const bom = Buffer.from([0xef, 0xbb, 0xbf, ...Buffer.from("한글\r\n")]).toString("base64");
    const page = await start({
      storage: { quillora_open_tabs: storedTabs("/docs/k.md"), quillora_active_tab: "/docs/k.md" },
      files: { "/docs/k.md": { base64: bom } },
    });
    await page.waitForEditorText("한글");
    await page.page.click(".editor-wrapper .ProseMirror p");
    await page.page.keyboard.press("End");
    await page.page.keyboard.type("끝");
    await page.waitForTabBar("[*k.md]");
    await page.pressCtrl("s");
    await page.waitForTabBar("[k.md]");
    expect(await page.fileBytes("/docs/k.md")).toEqual([...Buffer.from("한글끝\n")]);
  });

  it("clears the mark when the saved text is typed back", async () => {
    const page = await start();
    await page.page.click(EDITOR_FIELD);
    await page.page.keyboard.type("x");
    await page.waitForTabBar("[*Untitled]");
    await page.page.keyboard.press("Backspace");
    await page.waitForTabBar("[Untitled]");
  });

  it("opens files from the File menu and offers them there as recent files", async () => {
    const page = await start({
      files: { "/docs/one.md": { text: "1" }, "/docs/two.json": { text: "{}" } },
      answers: [["/docs/one.md", "/docs/two.json"]],
    });
    await page.chooseMenuItem(0, "열기");
    await page.waitForTabBar("one.md [two.json]");
    const [open] = await page.calls("dialog_open");
    expect(open.args.multiple).toBe(true);
    expect(open.args.filters[0]).toEqual({ name: "Markdown", extensions: ["md", "markdown", "mdx"] });
    expect((await page.menuLines(0)).slice(4, 8)).toEqual(["---", "two.json", "one.md", "---"]);
  });
});

describe("files arriving from the host", () => {
  it("opens every dropped file and ignores a path that cannot be read", async () => {
    const page = await start({ files: { "/d/a.md": { text: "A" }, "/d/b.md": { text: "B" } } });
    await page.emit("drag-drop", { type: "over", paths: ["/d/a.md"] });
    await page.emit("drag-drop", { type: "drop", paths: ["/d/a.md", "/d/folder", "/d/b.md"] });
    await page.page.waitForFunction(() => document.querySelectorAll(".tabbar-tab").length === 2);
    const bar = await page.tabBar();
    expect(bar.replace(/[[\]]/g, "").split(" ").sort()).toEqual(["a.md", "b.md"]);
    expect((await page.calls("fs_read_document")).map((c) => c.args.path).sort()).toEqual(["/d/a.md", "/d/b.md", "/d/folder"]);
  });

  it("opens the file of a second launch, and only activates it when it is already open", async () => {
    const page = await start({ files: { "/d/a.md": { text: "A" } } });
    await page.emit("open-file", "/d/a.md");
    await page.waitForTabBar("[a.md]");
    await page.pressCtrl("n");
    await page.waitForTabBar("a.md [Untitled.md]");
    await page.emit("open-file", "/D/A.md");
    await page.waitForTabBar("[a.md] Untitled.md");
    expect(await page.calls("fs_read_document")).toHaveLength(1);
  });
});

describe("a file changed on disk", () => {
  it.each([
    ["untouched", ""],
    ["edited", "zz"],
  ])("reloads into the %s Markdown editor when the window regains focus; typing goes on from the new text", async (_, typedBefore) => {
    const page = await start({ files: { "/d/a.md": { text: "old", mtime: 1000 } }, answers: ["Yes"] });
    await page.emit("open-file", "/d/a.md");
    await page.waitForEditorText("old");
    if (typedBefore) {
      await page.typeInEditor(typedBefore);
      await page.waitForTabBar("[*a.md]");
    }
    await page.page.evaluate(() => {
      (window as any).__fakeHost.setFile("/d/a.md", { text: "new\n\nsecond", mtime: 5000 });
      window.dispatchEvent(new Event("focus"));
    });
    await page.waitForEditorText("new\nsecond");
    const [question] = await page.calls("dialog_message");
    expect(question.args.message).toBe(externalChangeMessage("a.md", typedBefore !== ""));
    // A report of the old document or of the new one's loading would come within the
    // editor's 200 ms report delay.
    await new Promise((done) => setTimeout(done, 400));
    expect(await page.tabBar()).toBe("[a.md]");
    await page.typeInEditor("!");
    await page.waitForTabBar("[*a.md]");
    await page.pressCtrl("s");
    await page.waitForTabBar("[a.md]");
    expect(await page.page.evaluate(() => (window as any).__fakeHost.fileText("/d/a.md"))).toBe("new\n\nsecond!\n");
  });
});
