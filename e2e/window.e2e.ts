import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import {
  answerDialogs,
  dialogLog,
  dropFiles,
  cursorToEnd,
  editorText,
  tabState,
  quietPeriod,
  waitFor,
  type Quillora,
} from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();


async function startWithEdit(): Promise<{ app: Quillora; path: string }> {
  const path = join(session.sandbox.docs, "draft.md");
  writeFileSync(path, "saved");
  const started = await session.start({ args: [path] });
  await waitFor("the text", async () => (await editorText(started.page)) === "saved");
  await cursorToEnd(started.page);
  await started.page.keyboard.type(" plus unsaved words");
  await waitFor("the modified mark", async () => (await tabState(started.page)).modified.length === 1);
  return { app: started, path };
}

describe("closing the window", () => {
  it("closes at once when nothing is modified", async () => {
    const app = await session.start();

    app.requestClose();

    expect(await app.exited).toBe(0);
    expect(dialogLog(session.sandbox)).toEqual([]);
  });

  it.each([
    // draft.md is edited as Markdown, which the editor writes with a final line feed.
    { answer: "저장하고 닫기", closes: true, onDisk: "saved plus unsaved words\n" },
    { answer: "닫기", closes: true, onDisk: "saved" },
    { answer: null, closes: false, onDisk: "saved" },
  ])("with unsaved work asks first; the answer $answer decides", async ({ answer, closes, onDisk }) => {
    const { app, path } = await startWithEdit();
    answerDialogs(session.sandbox, [answer]);

    app.requestClose();

    await waitFor("the question", () => dialogLog(session.sandbox).length === 1);
    expect(dialogLog(session.sandbox)[0]).toMatchObject({ op: "dialog_message", message: expect.stringContaining('"draft.md"') });
    if (closes) {
      expect(await app.exited).toBe(0);
    } else {
      await quietPeriod(500);
      expect(app.process.exitCode).toBeNull();
      expect((await tabState(app.page)).modified).toEqual(["draft.md"]);
    }
    expect(readFileSync(path, "utf8")).toBe(onDisk);
  });
});

describe("dropping files on the window", () => {
  it("opens each dropped file in a tab and leaves the interface in place", async () => {
    const paths = ["dropped one.md", "드롭.txt"].map((name) => join(session.sandbox.docs, name));
    paths.forEach((path, i) => writeFileSync(path, `dropped ${i}`));
    const app = await session.start();

    await dropFiles(app, paths);

    await waitFor("both files", async () => (await tabState(app.page)).names.length === 2);
    expect((await tabState(app.page)).names.sort()).toEqual(["dropped one.md", "드롭.txt"].sort());
    expect(app.page.url().startsWith("quillora://app")).toBe(true);
  });
});
