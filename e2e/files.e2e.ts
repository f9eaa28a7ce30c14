import { mkdirSync, readFileSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import {
  answerDialogs,
  dialogLog,
  cursorToEnd,
  editorText,
  focusAnotherWindow,
  focusWindowOf,
  pressWithControl,
  secondLaunch,
  tabState,
  quietPeriod,
  waitFor,
  type Quillora,
} from "./harness";
import { markdownOfSize } from "./documents";
import { useTestSession } from "./session";

const session = useTestSession();


async function typeAtEnd(page: Page, text: string): Promise<void> {
  await cursorToEnd(page);
  await page.keyboard.type(text);
}

const bytesOf = (path: string) => readFileSync(path);

describe("saving", () => {
  it("writes an edit on Ctrl+S as UTF-8 with line feeds and no byte-order mark", async () => {
    const path = join(session.sandbox.docs, "한글 노트.txt");
    writeFileSync(path, "첫 줄\n");
    const app = await session.start({ args: [path] });
    await waitFor("the text", async () => (await editorText(app.page)) === "첫 줄\n");

    await typeAtEnd(app.page, "둘째 줄");
    await waitFor("the modified mark", async () => (await tabState(app.page)).modified.length === 1);
    await pressWithControl(app.page, "s");

    await waitFor("the saved file", () => bytesOf(path).equals(Buffer.from("첫 줄\n둘째 줄", "utf8")));
    await waitFor("the mark cleared", async () => (await tabState(app.page)).modified.length === 0);
  });

  it("reads a CRLF file with a byte-order mark as unmodified text and saves it with line feeds only", async () => {
    const path = join(session.sandbox.docs, "windows.txt");
    writeFileSync(path, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("a\r\nb\r\n")]));
    const app = await session.start({ args: [path] });
    await waitFor("the text", async () => (await editorText(app.page)) === "a\nb\n");
    expect((await tabState(app.page)).modified).toEqual([]);

    await typeAtEnd(app.page, "c");
    await pressWithControl(app.page, "s");

    await waitFor("the saved file", () => bytesOf(path).equals(Buffer.from("a\nb\nc")));
  });

  it("saves an untitled tab under the path chosen in the save dialog, offering Markdown first", async () => {
    const path = join(session.sandbox.docs, "fresh.json");
    const app = await session.start();
    await typeAtEnd(app.page, '{"a":1}');
    answerDialogs(session.sandbox, [path]);

    await pressWithControl(app.page, "S", true);

    await waitFor("the saved file", () => {
      try {
        // Typed into a Markdown tab: saved as the editor's Markdown, a paragraph line.
        return readFileSync(path, "utf8") === '{"a":1}\n';
      } catch {
        return false;
      }
    });
    await waitFor("the new name", async () => (await tabState(app.page)).active === "fresh.json");
    const save = dialogLog(session.sandbox).find((d) => d.op === "dialog_save");
    expect((save?.filters as { name: string }[])[0].name).toBe("Markdown");
  });

  it("auto-saves a modified tab that has a path without being asked, and never an untitled one", async () => {
    const path = join(session.sandbox.docs, "auto.txt");
    writeFileSync(path, "start");
    const app = await session.start({ args: [path], env: { QUILLORA_TEST_AUTOSAVE_MS: "500" } });
    await waitFor("the text", async () => (await editorText(app.page)) === "start");

    await typeAtEnd(app.page, " and more");
    await waitFor("the auto-saved file", () => readFileSync(path, "utf8") === "start and more", 10_000);
    await pressWithControl(app.page, "n");
    await waitFor("the new tab", async () => (await tabState(app.page)).active === "Untitled.md");
    await typeAtEnd(app.page, "never saved");
    await quietPeriod(1200);

    expect(dialogLog(session.sandbox).filter((d) => d.op === "dialog_save")).toEqual([]);
    expect((await tabState(app.page)).modified).toEqual(["Untitled.md"]);
  });
});

describe("opening", () => {
  it("asks before opening a file over 5 MiB and opens it only on Yes", async () => {
    const path = join(session.sandbox.docs, "big.txt");
    writeFileSync(path, Buffer.alloc(5 * 1024 * 1024 + 1, "a"));
    const app = await session.start();

    answerDialogs(session.sandbox, [path, "No"]);
    await pressWithControl(app.page, "o");
    await waitFor("the size question", () => dialogLog(session.sandbox).some((d) => d.op === "dialog_message"));
    const question = dialogLog(session.sandbox).find((d) => d.op === "dialog_message")!;
    expect(question.title).toBe("큰 파일 경고");
    expect(question.message).toBe("이 파일은 5.0 MB 입니다. 에디터가 매우 느려질 수 있습니다.\n그래도 열까요?");
    expect((await tabState(app.page)).names).toEqual(["Untitled"]);

    answerDialogs(session.sandbox, [path, "Yes"]);
    await pressWithControl(app.page, "o");
    await waitFor("the big file", async () => (await tabState(app.page)).active === "big.txt", 30_000);
    // A view for large texts shows the text's head while its code loads.
    await waitFor("the whole text shown", async () => (await editorText(app.page)).length === 5 * 1024 * 1024 + 1, 30_000);
  });

  it("asks about a file in a legacy encoding and shows it with replacement characters on Yes", async () => {
    const path = join(session.sandbox.docs, "legacy.txt");
    const eucKr = "bec8b3e7c7cfbcbcbfe420b9ddb0a9bdc0b4cfb4d920c7d1b1b9beee20b9aebcadc0d4b4cfb4d9";
    writeFileSync(path, Buffer.from(eucKr, "hex"));
    const app = await session.start();

    answerDialogs(session.sandbox, [path, "Yes"]);
    await pressWithControl(app.page, "o");

    await waitFor("the legacy file", async () => (await tabState(app.page)).active === "legacy.txt");
    const question = dialogLog(session.sandbox).find((d) => d.op === "dialog_message")!;
    expect(question.title).toBe("인코딩 경고");
    expect(await editorText(app.page)).toContain("\uFFFD");
  });

  // Valid UTF-8 reaches the page as text and anything else as bytes: each way, Ctrl+S
  // writes the text read, as UTF-8. The file's time is set back first, so that the new
  // time tells when the save has written it.
  it.each([
    ["a large UTF-8 document", "large.md", Buffer.from(markdownOfSize(2 * 1024 * 1024) + "끝 😀 \u2028 \uFFFD\n", "utf8"), null],
    [
      "a UTF-16 document with a byte-order mark",
      "utf16.md",
      Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("# 제목\r\n\r\nText 😀\r\n", "utf16le")]),
      Buffer.from("# 제목\n\nText 😀\n", "utf8"),
    ],
  ])("opens %s with Ctrl+O and saves it back as the text it read", async (_, name, bytes, saved) => {
    const path = join(session.sandbox.docs, name);
    writeFileSync(path, bytes);
    utimesSync(path, 1_000_000, 1_000_000);
    const app = await session.start();
    answerDialogs(session.sandbox, [path]);
    await pressWithControl(app.page, "o");
    await waitFor("the file", async () => (await tabState(app.page)).active === name, 60_000);
    expect((await tabState(app.page)).modified).toEqual([]);

    await pressWithControl(app.page, "s");
    await waitFor("the save", () => statSync(path).mtimeMs > 1_000_000_000, 60_000);
    expect(bytesOf(path).equals(saved ?? bytes)).toBe(true);
    expect(dialogLog(session.sandbox).filter((d) => d.op === "dialog_message")).toEqual([]);
  });

  it("opens files with spaces, Korean, Japanese and very long names, and skips folders and missing files", async () => {
    const names = ["with space.md", "메모 파일.md", "日本語のメモ.md", `${"long".repeat(60)}.md`];
    for (const name of names) writeFileSync(join(session.sandbox.docs, name), `text of ${name}`);
    const folder = join(session.sandbox.docs, "a folder.md");
    mkdirSync(folder);
    const app = await session.start();

    answerDialogs(session.sandbox, [names.map((n) => join(session.sandbox.docs, n))]);
    await pressWithControl(app.page, "o");
    await waitFor("every file", async () => (await tabState(app.page)).names.length === names.length);
    expect((await tabState(app.page)).names).toEqual(names);
    await waitFor("the last file's text", async () => (await editorText(app.page)) === `text of ${names[3]}`);

    // A folder or a vanished file stops the open road without a tab or a message.
    answerDialogs(session.sandbox, [[folder, join(session.sandbox.docs, "gone.md")]]);
    await pressWithControl(app.page, "o");
    await waitFor("the dialog answered", () => dialogLog(session.sandbox).filter((d) => d.op === "dialog_open").length === 2);
    expect((await tabState(app.page)).names).toEqual(names);
    expect(dialogLog(session.sandbox).filter((d) => d.op === "dialog_message")).toEqual([]);
  });
});

describe("changes made by other programs", () => {
  it("asks once when the window regains focus after the active file changed on disk", async () => {
    const path = join(session.sandbox.docs, "shared.md");
    writeFileSync(path, "mine");
    const app = await session.start();
    // Opened by a second launch rather than by keys: input sent over the debugging
    // protocol pins the page's focus, and this test needs real focus changes.
    await secondLaunch(session.sandbox, [path], session.sandbox.docs);
    await waitFor("the file", async () => (await editorText(app.page)) === "mine");

    writeFileSync(path, "theirs");
    const later = new Date(Date.now() + 5000);
    utimesSync(path, later, later);
    answerDialogs(session.sandbox, ["No"]);
    await regainFocus(app);
    await waitFor("the question", () => dialogLog(session.sandbox).some((d) => d.title === "외부 변경 감지"));
    expect(dialogLog(session.sandbox).find((d) => d.title === "외부 변경 감지")!.message).toBe(
      '"shared.md" 파일이 외부에서 수정되었습니다.\n다시 읽을까요?',
    );

    await regainFocus(app);
    await quietPeriod(500);
    expect(dialogLog(session.sandbox).filter((d) => d.title === "외부 변경 감지")).toHaveLength(1);
    expect(await editorText(app.page)).toBe("mine");
  });
});

/** Moves the keyboard focus to another program's window and back, as a user switching windows does. */
async function regainFocus(quillora: Quillora): Promise<void> {
  await focusAnotherWindow();
  await quillora.page.waitForFunction(() => !document.hasFocus());
  focusWindowOf(quillora);
  await quillora.page.waitForFunction(() => document.hasFocus());
}
