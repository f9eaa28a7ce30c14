import { describe, expect, it } from "vitest";
import { translate } from "../../i18n";
import { useAppPages } from "./harness";
import type { AppPage, FakeHostConfig } from "./harness";

const start = useAppPages();

const SAVE_CLOSE = translate("ko", "dialog.saveClose");
const CLOSE = translate("ko", "dialog.close");

/** Starts with the restored file a.md edited to "a!" and an untitled tab holding "draft" (active); the Markdown editor ends each with a line feed. */
async function startWithUnsavedWork(config: FakeHostConfig = {}): Promise<AppPage> {
  const page = await start({
    ...config,
    files: { "/w/a.md": { text: "a" }, "/w/b.md": { text: "b" } },
    storage: {
      quillora_open_tabs: JSON.stringify([
        { filePath: "/w/a.md", fileName: "a.md", fileType: "markdown" },
        { filePath: "/w/b.md", fileName: "b.md", fileType: "markdown" },
      ]),
      quillora_active_tab: "/w/a.md",
    },
  });
  await page.waitForEditorText("a");
  await page.typeInEditor("!");
  await page.pressCtrl("n");
  await page.waitForTabBar("*a.md b.md [Untitled.md]");
  await page.typeInEditor("draft");
  await page.waitForTabBar("*a.md b.md [*Untitled.md]");
  return page;
}

function fileText(page: AppPage, path: string): Promise<string | null> {
  return page.page.evaluate((p: string) => (window as any).__fakeHost.fileText(p), path);
}

describe("closing the window", () => {
  it("closes at once when nothing is modified", async () => {
    const page = await start();
    await page.emit("close-requested", null);
    await page.page.waitForFunction(() => (window as any).__fakeHost.closeConfirmed === 1);
    expect(await page.calls("dialog_message")).toEqual([]);
  });

  it("asks once about all modified tabs and on Save & Close writes them before closing", async () => {
    const page = await startWithUnsavedWork({ answers: [SAVE_CLOSE, "/w/new.md"] });
    await page.emit("close-requested", null);
    await page.page.waitForFunction(() => (window as any).__fakeHost.closeConfirmed === 1);
    const [question] = await page.calls("dialog_message");
    expect(question.args).toEqual({
      title: "Quillora",
      kind: "warning",
      message: `"a.md", "Untitled.md"${translate("ko", "dialog.unsavedChanges")}`,
      buttons: { ok: SAVE_CLOSE, cancel: CLOSE },
    });
    expect((await page.calls("fs_write_text_file")).map((c) => c.args.path)).toEqual(["/w/a.md", "/w/new.md"]);
    expect(await fileText(page, "/w/a.md")).toBe("a!\n");
    expect(await fileText(page, "/w/new.md")).toBe("draft\n");
  });

  it("stays open with the edits kept when the save dialog is cancelled, and asks again next time", async () => {
    const page = await startWithUnsavedWork({ answers: [SAVE_CLOSE, null] });
    await page.emit("close-requested", null);
    await page.waitForCalls("dialog_save");
    await page.waitForTabBar("a.md b.md [*Untitled.md]");
    await page.pushAnswers(CLOSE);
    await page.emit("close-requested", null);
    await page.page.waitForFunction(() => (window as any).__fakeHost.closeConfirmed === 1);
    expect(await page.calls("dialog_message")).toHaveLength(2);
    expect(await page.editorText()).toBe("draft");
  });

  it("stays open when a write fails", async () => {
    const page = await startWithUnsavedWork({ answers: [SAVE_CLOSE], failingWrites: ["/w/a.md"] });
    await page.emit("close-requested", null);
    await page.waitForCalls("fs_write_text_file");
    await page.pushAnswers(null);
    await page.emit("close-requested", null);
    await page.waitForCalls("dialog_message", 2);
    expect(await page.closeConfirmations()).toBe(0);
    expect(await page.tabBar()).toBe("*a.md b.md [*Untitled.md]");
  });

  it("closes without writing when the answer is Close", async () => {
    const page = await startWithUnsavedWork({ answers: [CLOSE] });
    await page.emit("close-requested", null);
    await page.page.waitForFunction(() => (window as any).__fakeHost.closeConfirmed === 1);
    expect(await page.calls("fs_write_text_file")).toEqual([]);
  });

  it("asks about an edit typed just before the request, while its report is still delayed, and saves it", async () => {
    const page = await start({ files: { "/w/a.md": { text: "a" } }, answers: [SAVE_CLOSE], cliPath: "/w/a.md" });
    await page.waitForEditorText("a");
    // The page itself requests the close on the task after the key's input: a round
    // trip of the test driver could outlast the editor's 200 ms report delay under load.
    await page.page.evaluate(() => {
      const requestClose = () =>
        setTimeout(() => {
          (window as any).reportedBeforeRequest = document.querySelector(".tabbar-tab-dot") !== null;
          (window as any).__fakeHost.emit("close-requested", null);
        });
      document.querySelector(".editor-wrapper .ProseMirror")!.addEventListener("input", requestClose, { once: true });
    });
    // One key: with two, the first one's report could come before the second under load.
    await page.typeInEditor("b");
    await page.page.waitForFunction(() => (window as any).__fakeHost.closeConfirmed === 1);
    // Reported before the request, the edit would only show the plain case.
    expect(await page.page.evaluate(() => (window as any).reportedBeforeRequest)).toBe(false);
    const [question] = await page.calls("dialog_message");
    expect(question.args.message).toBe(`"a.md"${translate("ko", "dialog.unsavedChanges")}`);
    expect(await fileText(page, "/w/a.md")).toBe("ab\n");
  });

  it("stays open when the question is dismissed; the next request asks again", async () => {
    const page = await startWithUnsavedWork();
    await page.emit("close-requested", null);
    await page.waitForCalls("dialog_message");
    await page.pushAnswers(CLOSE);
    await page.emit("close-requested", null);
    await page.page.waitForFunction(() => (window as any).__fakeHost.closeConfirmed === 1);
    expect(await page.calls("dialog_message")).toHaveLength(2);
  });
});

describe("auto-save", () => {
  it("writes the modified tab that has a path and never the untitled one", async () => {
    const page = await start({
      testAutoSaveMs: 200,
      files: { "/w/a.md": { text: "a" } },
      storage: { quillora_open_tabs: JSON.stringify([{ filePath: "/w/a.md", fileName: "a.md", fileType: "markdown" }]) },
    });
    await page.waitForEditorText("a");
    await page.pressCtrl("n");
    await page.typeInEditor("draft");
    await page.page.click(".tabbar-tab");
    await page.waitForEditorText("a");
    await page.typeInEditor("!");
    await page.page.waitForFunction(() => (window as any).__fakeHost.fileText("/w/a.md") === "a!\n");
    await page.waitForTabBar("[a.md] *Untitled.md");
    expect((await page.calls("fs_write_text_file")).map((c) => c.args.path)).toContain("/w/a.md");
    expect((await page.calls("fs_write_text_file")).every((c) => c.args.path === "/w/a.md")).toBe(true);
    expect(await page.calls("dialog_save")).toEqual([]);
  });
});
