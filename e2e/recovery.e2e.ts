import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import { answerDialogs, cursorToEnd, dialogLog, editorText, pressWithControl, tabState, waitFor, type Quillora } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

const journalFolder = () => join(session.sandbox.home, ".local/share/qlr.quillora.desktop/recovery");

/** The texts of the journal's entries on disk, read as a crash would leave them. */
function journalTexts(): string[] {
  if (!existsSync(journalFolder())) return [];
  return readdirSync(journalFolder())
    .filter((name) => name.endsWith(".entry.json"))
    .map((name) => (JSON.parse(readFileSync(join(journalFolder(), name), "utf8")) as { entry: { text: string } }).entry.text)
    .sort();
}

/** Whether the journal holds `count` entries and the tab order beside them, as written after a pause in typing. */
const journalWritten = (count: number) => journalTexts().length === count && existsSync(join(journalFolder(), "session.json"));

async function killHard(app: Quillora): Promise<void> {
  app.process.kill("SIGKILL");
  await app.exited;
  await app.browser.disconnect().catch(() => undefined);
}

async function typeAtEnd(page: Page, text: string): Promise<void> {
  await cursorToEnd(page);
  await page.keyboard.type(text);
}

/** Whether the active plain-text view shows exactly `text` (compared in the page: it may be long). */
const shownTextIs = (page: Page, text: string) =>
  page.evaluate((length: number, tail: string) => {
    // A text area, or for a long text the large text view, whose field answers to value as a text area does.
    const field = document.querySelector(".editor-wrapper .source-editor") as HTMLTextAreaElement | null;
    if (field === null) return false;
    const { value } = field;
    return value.length === length && value.endsWith(tail);
  }, text.length, text.slice(-300));

/** Starts the program with a file `name` holding `saved`, types `typed` at its end and waits until the journal holds it. */
async function startWithUnsavedText(name: string, saved: string, typed: string): Promise<{ app: Quillora; path: string }> {
  const path = join(session.sandbox.docs, name);
  writeFileSync(path, saved);
  const app = await session.start({ args: [path] });
  await waitFor("the file's text", async () => (await editorText(app.page)) === saved);
  await typeAtEnd(app.page, typed);
  await waitFor("the text in the journal", () => journalWritten(1) && journalTexts()[0] === saved + typed);
  return { app, path };
}

const toastText = (page: Page) => page.evaluate(() => document.querySelector(".app-toast")?.textContent ?? "");

describe("recovering unsaved work", () => {
  it("brings back the text of a saved file and of an untitled tab after the program is killed", async () => {
    const path = join(session.sandbox.docs, "notes.txt");
    writeFileSync(path, "first line\n");
    const first = await session.start({ args: [path] });
    await waitFor("the file's text", async () => (await editorText(first.page)) === "first line\n");
    await typeAtEnd(first.page, "typed, never saved");
    await pressWithControl(first.page, "n");
    await waitFor("the new tab", async () => (await tabState(first.page)).names.length === 2);
    await typeAtEnd(first.page, "# 초안\nan untitled draft");
    await waitFor("both texts in the journal", () => journalWritten(2) && journalTexts()[0].includes("untitled draft"));
    expect(statSync(journalFolder()).mode & 0o777).toBe(0o700);
    for (const name of readdirSync(journalFolder())) expect(statSync(join(journalFolder(), name)).mode & 0o777, name).toBe(0o600);
    await killHard(first);

    const second = await session.start();
    // The toast shows for less than two seconds: watched for from the start.
    await waitFor("the recovery toast", async () => (await toastText(second.page)) === "저장하지 않은 내용을 2개 탭에 복구했습니다");
    await waitFor("both tabs back, modified", async () => (await tabState(second.page)).modified.length === 2);
    expect(await tabState(second.page)).toEqual({ names: ["notes.txt", "Untitled.md"], active: "Untitled.md", modified: ["notes.txt", "Untitled.md"] });
    await waitFor("the draft shown", async () => (await editorText(second.page)) === "초안\nan untitled draft");
    await second.page.click(".tabbar-tab");
    await waitFor("the file's unsaved text shown", async () => (await editorText(second.page)) === "first line\ntyped, never saved");
    expect(readFileSync(path, "utf8")).toBe("first line\n");
  });

  it("recovers from a crash of the web view's renderer without a restart of the program", async () => {
    const { app } = await startWithUnsavedText("crash.txt", "before\n", "after");

    const renderers = rendererProcessesOf(app.process.pid!);
    expect(renderers.length).toBeGreaterThan(0);
    for (const pid of renderers) process.kill(pid, "SIGKILL");

    await waitFor("the page back with the text", async () => {
      const page = (await app.browser.pages()).find((p) => p.url().startsWith("quillora://app"));
      if (!page) return false;
      const state = await tabState(page).catch(() => null);
      return state?.modified.length === 1 && (await editorText(page)) === "before\nafter";
    });
    expect(app.process.exitCode).toBeNull();
  });

  it("leaves no journal once everything is saved, and recovers nothing after a kill", async () => {
    const { app: first, path } = await startWithUnsavedText("saved.txt", "a\n", "b");
    await pressWithControl(first.page, "s");
    await waitFor("the journal emptied", () => existsSync(journalFolder()) && readdirSync(journalFolder()).length === 0);
    await killHard(first);

    // The tab list a killed program stored last may not have reached the disk: the file is named again.
    const second = await session.start({ args: [path] });
    await waitFor("the file's text", async () => (await editorText(second.page)) === "a\nb");
    expect((await tabState(second.page)).modified).toEqual([]);
    expect(await toastText(second.page)).toBe("");
    expect(readdirSync(journalFolder())).toEqual([]);
  });

  it("forgets the unsaved text the user chose to throw away when closing the window", async () => {
    const { app: first, path } = await startWithUnsavedText("discard.txt", "kept\n", "thrown away");
    answerDialogs(session.sandbox, ["닫기"]);
    first.requestClose();
    expect(await first.exited).toBe(0);
    expect(readdirSync(journalFolder())).toEqual([]);

    const second = await session.start({ args: [path] });
    await waitFor("the file's text", async () => (await editorText(second.page)) === "kept\n");
    expect((await tabState(second.page)).modified).toEqual([]);
  });

  it("keeps both versions when another program changed the file before the restart, and says so", async () => {
    const { app: first, path } = await startWithUnsavedText("shared.txt", "original\n", "mine");
    await killHard(first);
    writeFileSync(path, "theirs\n");

    const second = await session.start();
    await waitFor("the message naming the file", () => dialogLog(session.sandbox).some((d) => d.message?.includes('"shared.txt"')));
    await waitFor("both versions open", async () => (await tabState(second.page)).names.length === 2);
    expect(await tabState(second.page)).toEqual({ names: ["shared.txt", "Untitled.txt"], active: "Untitled.txt", modified: ["Untitled.txt"] });
    await waitFor("the unsaved text in the new tab", async () => (await editorText(second.page)) === "original\nmine");
    await second.page.click(".tabbar-tab");
    await waitFor("the file as it is on disk", async () => (await editorText(second.page)) === "theirs\n");
  });

  it("shows after each of 20 kills during typing in a 1 MiB document the text of the last whole journal write", { timeout: 600_000 }, async () => {
    const path = join(session.sandbox.docs, "long.txt");
    const line = "The quick brown fox jumps over the lazy dog, 다람쥐 헌 쳇바퀴에 타고파.\n";
    writeFileSync(path, line.repeat(Math.ceil((1024 * 1024) / Buffer.byteLength(line))));
    // Every round starts from a journal entry: the first one is written before the kills begin.
    const first = await session.start({ args: [path] });
    await waitFor("the document", () => shownTextIs(first.page, readFileSync(path, "utf8")), 30_000);
    await typeAtEnd(first.page, "start ");
    await waitFor("the first entry", () => journalWritten(1));
    let expected = journalTexts()[0];
    await killHard(first);

    for (let round = 0; round < 20; round++) {
      const app = await session.start();
      await waitFor(`round ${round}: the text of the last journal write`, () => shownTextIs(app.page, expected), 30_000);
      await cursorToEnd(app.page);
      let typed = "";
      let killed = false;
      const typing = (async () => {
        for (let n = 0; !killed; n++) {
          const word = `r${round}w${n} `;
          await app.page.keyboard.type(word);
          typed += word;
        }
      })().catch(() => undefined);
      await new Promise((r) => setTimeout(r, 300 + Math.random() * 2500));
      killed = true;
      await killHard(app);
      await typing;

      // Whole entries only: the one entry is the text before this round plus part of what was typed in it.
      const texts = journalTexts();
      expect(texts).toHaveLength(1);
      const [text] = texts;
      expect(text.startsWith(expected), `round ${round}`).toBe(true);
      expect(typed.startsWith(text.slice(expected.length)), `round ${round}`).toBe(true);
      expected = text;
    }
  });

  it("starts with an unreadable journal entry set aside, not deleted", async () => {
    mkdirSync(journalFolder(), { recursive: true, mode: 0o700 });
    writeFileSync(join(journalFolder(), "broken.entry.json"), '{"version":1,"entry":{"path":null,"te');
    const app = await session.start();
    await waitFor("the message about it", () => dialogLog(session.sandbox).some((d) => d.message?.includes("unreadable")));
    expect((await tabState(app.page)).names).toEqual(["Untitled"]);
    const aside = readdirSync(join(journalFolder(), "unreadable"));
    expect(aside).toHaveLength(1);
    expect(readFileSync(join(journalFolder(), "unreadable", aside[0]), "utf8")).toContain('"te');
  });
});

// Renderers are forked from the web engine's zygote and keep its command line: a zygote
// process whose parent is a zygote. Other programs' renderers (another test's) are left alone.
function rendererProcessesOf(program: number): number[] {
  const isZygote = (pid: number) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=zygote");
    } catch {
      return false;
    }
  };
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .filter((pid) => isZygote(pid) && isZygote(parentOf(pid)) && isDescendant(pid, program));
}

function parentOf(pid: number): number {
  try {
    return Number(/PPid:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

function isDescendant(pid: number, ancestor: number): boolean {
  for (let current = parentOf(pid); current > 1; current = parentOf(current)) {
    if (current === ancestor) return true;
  }
  return false;
}
