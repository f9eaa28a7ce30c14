// Files a user may hand the program that are not plain UTF-8 Markdown of a friendly shape:
// other encodings, program files, named pipes and devices, very large or pathologically
// structured documents, and a file already open in a restored tab.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import { markdownOfSize, nestedList, singleLine, wideTable } from "./documents";
import { answerDialogs, cursorToEnd, dialogLog, editorText, quietPeriod, secondLaunch, tabState, waitFor, type Sandbox } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

/** "café à è ù ç" in Latin-1: five bytes that are not UTF-8. */
const LATIN1 = Buffer.from("caf\xe9 \xe0 \xe8 \xf9 \xe7", "latin1");
/** The start of a Linux program: mostly valid UTF-8, with runs of NUL bytes. */
const PROGRAM = Buffer.concat([Buffer.from([0x7f, 0x45, 0x4c, 0x46, 2, 1, 1, 0]), Buffer.alloc(56), Buffer.from("ld-linux.so")]);
/** "한글 text\r\nline 2" as UTF-16 little-endian with its byte-order mark, as Windows Notepad saves "Unicode". */
const UTF16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("한글 text\r\nline 2", "utf16le")]);

const ENCODING_TITLE = "인코딩 경고";

function docPath(name: string, bytes?: Buffer): string {
  const path = join(session.sandbox.docs, name);
  if (bytes) writeFileSync(path, bytes);
  return path;
}

async function pressControl(page: Page, key: string): Promise<void> {
  await page.keyboard.down("Control");
  await page.keyboard.press(key as never);
  await page.keyboard.up("Control");
}

/** How long the page takes to answer a trivial request; a busy or blocked window takes long or never answers. */
async function answerTime(page: Page, limitMs = 10_000): Promise<number> {
  const asked = Date.now();
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    await Promise.race([
      page.evaluate(() => document.title),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the window did not answer within ${limitMs} ms`)), limitMs);
      }),
    ]);
  } finally {
    clearTimeout(timer);
  }
  return Date.now() - asked;
}

const encodingQuestions = (sandbox: Sandbox) => dialogLog(sandbox).filter((d) => d.title === ENCODING_TITLE);

/** Waits until the host has taken every queued answer: it logs a dialog before it takes the answer, and answers queued in between would be lost. */
function answersTaken(sandbox: Sandbox): Promise<boolean> {
  return waitFor("the answers taken", () => readFileSync(sandbox.dialogScript, "utf8").trim() === "[]");
}

async function encodingQuestionAnswered(sandbox: Sandbox, count: number): Promise<void> {
  await waitFor(`encoding question ${count}`, () => encodingQuestions(sandbox).length === count);
  await answersTaken(sandbox);
}

describe("the command-line file", () => {
  it("activates a restored tab of the same file instead of opening it twice, and keeps it active", async () => {
    const first = docPath("first.md", Buffer.from("one"));
    const second = docPath("second.md", Buffer.from("two"));
    const app = await session.start();
    await app.page.evaluate(
      (tabs: string, active: string) => {
        localStorage.setItem("quillora_open_tabs", tabs);
        localStorage.setItem("quillora_active_tab", active);
      },
      JSON.stringify([first, second].map((filePath) => ({ filePath, fileName: filePath.split("/").pop(), fileType: "markdown" }))),
      first,
    );
    await app.stop();

    const again = await session.start({ args: [second] });

    await waitFor("the command-line file shown", async () => (await editorText(again.page)) === "two");
    // The restore goes on reading the stored files; at its end it used to make the stored
    // active tab active again.
    await quietPeriod(1500);
    expect(await tabState(again.page)).toMatchObject({ names: ["first.md", "second.md"], active: "second.md" });
    await again.page.click(".tabbar-tab:nth-child(1)");
    await waitFor("the first file", async () => (await editorText(again.page)) === "one");
  });

  it.each([
    ["Latin-1 text", "latin1.md", LATIN1, "caf\uFFFD \uFFFD"],
    ["a program file renamed .md", "program.md", PROGRAM, "ld-linux.so"],
  ])("asks about %s: No leaves the empty window, Yes opens it", async (_, name, bytes, shown) => {
    const path = docPath(name, bytes);
    answerDialogs(session.sandbox, ["No"]);
    const declined = await session.start({ args: [path] });
    await encodingQuestionAnswered(session.sandbox, 1);
    expect(await tabState(declined.page)).toMatchObject({ names: ["Untitled"] });
    await declined.stop();

    answerDialogs(session.sandbox, ["Yes"]);
    const accepted = await session.start({ args: [path] });
    await waitFor("the file's text", async () => (await editorText(accepted.page)).includes(shown));
    expect((await tabState(accepted.page)).names).toEqual([name]);
    expect(encodingQuestions(session.sandbox)).toHaveLength(2);
  });
});

describe("files in other encodings on the other roads", () => {
  it("decodes UTF-16 by its byte-order mark on every road without a question, and saves it as UTF-8", async () => {
    const byCommandLine = docPath("cli-utf16.txt", UTF16);
    const bySecondLaunch = docPath("second-utf16.txt", UTF16);
    const byDialog = docPath("dialog-utf16.txt", UTF16);
    const app = await session.start({ args: [byCommandLine] });
    await waitFor("the command-line file", async () => (await editorText(app.page)) === "한글 text\nline 2");

    await secondLaunch(session.sandbox, [bySecondLaunch], session.sandbox.docs);
    await waitFor("the second launch's file", async () => (await tabState(app.page)).active === "second-utf16.txt");
    expect(await editorText(app.page)).toBe("한글 text\nline 2");

    answerDialogs(session.sandbox, [byDialog]);
    await pressControl(app.page, "o");
    await waitFor("the chosen file", async () => (await tabState(app.page)).active === "dialog-utf16.txt");
    expect(await editorText(app.page)).toBe("한글 text\nline 2");
    expect(encodingQuestions(session.sandbox)).toEqual([]);

    await cursorToEnd(app.page);
    await app.page.keyboard.type("!");
    await pressControl(app.page, "s");
    await waitFor("the file saved as UTF-8", () => readFileSync(byDialog).equals(Buffer.from("한글 text\nline 2!", "utf8")));
  });

  it.each([
    ["Latin-1 text", LATIN1, "caf\uFFFD \uFFFD"],
    ["a program file renamed .md", PROGRAM, "ld-linux.so"],
  ])("asks about %s from a second launch and the open dialog: No opens nothing, Yes opens it", async (_, bytes, shown) => {
    const bySecondLaunch = docPath("second-launch.md", bytes);
    const byDialog = docPath("dialog.md", bytes);
    const app = await session.start();
    const roads: [string, (answer: string) => Promise<unknown>][] = [
      [
        "second-launch.md",
        (answer) => {
          answerDialogs(session.sandbox, [answer]);
          return secondLaunch(session.sandbox, [bySecondLaunch], session.sandbox.docs);
        },
      ],
      [
        "dialog.md",
        (answer) => {
          answerDialogs(session.sandbox, [byDialog, answer]);
          return pressControl(app.page, "o");
        },
      ],
    ];
    let asked = 0;
    for (const [name, open] of roads) {
      await open("No");
      await encodingQuestionAnswered(session.sandbox, ++asked);
      await open("Yes");
      await encodingQuestionAnswered(session.sandbox, ++asked);
      await waitFor(`${name} opened`, async () => (await tabState(app.page)).active === name);
      expect(await editorText(app.page)).toContain(shown);
    }
    // A declined file left no tab behind, not even after the next question.
    expect((await tabState(app.page)).names).toEqual(["second-launch.md", "dialog.md"]);
  });
});

describe("what is not a regular file", () => {
  it("refuses a named pipe on every road at once, and the window keeps answering", async () => {
    const pipe = docPath("pipe.md");
    execFileSync("mkfifo", [pipe]);
    const app = await session.start({ args: [pipe] });
    // The command-line road reads the pipe right after the first paint.
    await waitFor("the command-line road to end", () => app.page.evaluate(() => document.querySelectorAll(".tabbar-tab").length === 1));
    expect(await answerTime(app.page)).toBeLessThan(5_000);

    await secondLaunch(session.sandbox, [pipe], session.sandbox.docs);
    expect(await answerTime(app.page)).toBeLessThan(5_000);
    answerDialogs(session.sandbox, [pipe]);
    await pressControl(app.page, "o");
    await waitFor("the dialog answered", () => dialogLog(session.sandbox).some((d) => d.op === "dialog_open"));
    await answersTaken(session.sandbox);
    expect(await answerTime(app.page)).toBeLessThan(5_000);

    // A file opened afterwards shows that the reads behind the pipe's did not stall.
    const after = docPath("after.md", Buffer.from("after the pipe"));
    answerDialogs(session.sandbox, [after]);
    await pressControl(app.page, "o");
    await waitFor("the next file", async () => (await editorText(app.page)) === "after the pipe");
    expect((await tabState(app.page)).names).toEqual(["after.md"]);
  });

  it("drops restored tabs that name a device or a named pipe instead of showing them as empty files", async () => {
    const pipe = docPath("pipe.md");
    execFileSync("mkfifo", [pipe]);
    const kept = docPath("kept.md", Buffer.from("kept"));
    const app = await session.start();
    await app.page.evaluate(
      (tabs: string) => localStorage.setItem("quillora_open_tabs", tabs),
      JSON.stringify([
        { filePath: "/dev/null", fileName: "null", fileType: "markdown" },
        { filePath: pipe, fileName: "pipe.md", fileType: "markdown" },
        { filePath: kept, fileName: "kept.md", fileType: "markdown" },
      ]),
    );
    await app.stop();

    // The files are restored one after another: a pipe that blocked its read would hold back the last.
    const again = await session.start();
    await waitFor("the device's and the pipe's tabs dropped", async () => (await tabState(again.page)).names.join() === "kept.md");
    await waitFor("the kept file's text", async () => (await editorText(again.page)) === "kept");
    expect(await answerTime(again.page)).toBeLessThan(5_000);
  });
});

describe("documents the formatted editor cannot build", () => {
  const TOO_COMPLEX = "문서 구조가 너무 복잡해 일반 텍스트로 엽니다";
  const TOO_LARGE = "파일이 너무 커서 일반 텍스트로 엽니다";
  // Building these as formatted documents stopped the window for two minutes (the nested
  // list), half a minute and more (the long line, the large document) or seconds (the table),
  // and a text area holding megabytes stopped it for seconds more. They now answer within
  // a second; a busy two-core machine adds its own delays to every answer.
  const ANSWER_BOUND_MS = 2_500;
  it.each([
    ["a list nested 10,000 levels deep", "nested.md", () => nestedList(10_000), TOO_COMPLEX],
    ["a table of 5,000 columns", "table.md", () => wideTable(5_000), TOO_COMPLEX],
    ["a 1 MB line without a line feed", "line.md", () => singleLine(1_000_000), TOO_COMPLEX],
    // Past the editor's size limit as well.
    ["a 10 MB line without a line feed", "long-line.md", () => singleLine(10_000_000), TOO_LARGE],
    ["an ordinary document of 13 MiB", "large.md", () => markdownOfSize(13 * 1024 * 1024), TOO_LARGE],
  ])("shows %s as plain text with a toast saying why, the window answering throughout, and saves exactly what was typed", async (_, name, make, toast) => {
    const text = make();
    const path = docPath(name, Buffer.from(text));
    const app = await session.start();
    // The toast shows for less than two seconds: every one is recorded as it appears.
    await app.page.evaluate(() => {
      const shown: string[] = ((window as any).__toasts = []);
      new MutationObserver(() => {
        const toast = document.querySelector(".app-toast")?.textContent;
        if (toast && shown[shown.length - 1] !== toast) shown.push(toast);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    answerDialogs(session.sandbox, ["Yes"]);
    await secondLaunch(session.sandbox, [path], session.sandbox.docs);

    let longest = 0;
    const shownIn = (selector: string) => app.page.evaluate((s: string) => document.querySelector(s) !== null, selector);
    await waitFor(
      "the file's tab, its plain text view and the toast",
      async () => {
        longest = Math.max(longest, await answerTime(app.page, 120_000));
        const toasts = await app.page.evaluate(() => (window as any).__toasts.length > 0);
        return toasts && (await tabState(app.page)).active === name && (await shownIn(".editor-wrapper .source-editor"));
      },
      200_000,
    );
    await waitFor("the whole text", async () => (await editorText(app.page)) === text);
    // The frame after the text arrived lays it out.
    const asked = Date.now();
    await app.page.evaluate(() => new Promise((drawn) => requestAnimationFrame(drawn)));
    longest = Math.max(longest, Date.now() - asked);
    expect(await app.page.evaluate(() => (window as any).__toasts)).toEqual([toast]);
    expect(await app.page.evaluate(() => document.querySelector(".editor-wrapper .ProseMirror") === null)).toBe(true);
    expect(longest).toBeLessThan(ANSWER_BOUND_MS);

    await cursorToEnd(app.page);
    await app.page.keyboard.type("!");
    expect(await answerTime(app.page)).toBeLessThan(ANSWER_BOUND_MS);
    await pressControl(app.page, "s");
    await waitFor("the file saved", () => readFileSync(path, "utf8") === `${text}!`, 60_000);
  }, 300_000);
});
