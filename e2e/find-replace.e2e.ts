import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import { markdownOfSize } from "./documents";
import { answerDialogs, editorText, pressWithControl, secondLaunch, tabState, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();
const DOC = ".editor-content .ProseMirror";

const findCount = (page: Page) => page.$eval(".find-count", (count) => count.textContent);

/** Opens the find bar with Ctrl+F (Ctrl+H with `replace`) and types `query` into it. */
async function find(page: Page, query: string, replace = false): Promise<void> {
  await pressWithControl(page, replace ? "h" : "f");
  await page.waitForFunction(() => document.activeElement?.classList.contains("find-input"), { timeout: 10_000 });
  await page.keyboard.type(query);
}

describe("find and replace in the program", () => {
  it("replaces in a Markdown document as one change, saved as Markdown with everything else as it was", async () => {
    const path = join(session.sandbox.docs, "notes.md");
    const untouched = "한글 문서와 日本語のテキスト, 😀 and $theme^2$ typeset.";
    const text = `# The Theme\n\n${untouched}\n\nA theme, \`theme()\` in code, and **the** *me*.\n`;
    writeFileSync(path, text);
    const app = await session.start({ args: [path] });
    await app.page.waitForSelector(`${DOC} h1`, { timeout: 20_000 });

    await find(app.page, "theme", true);
    await waitFor("the count", async () => (await findCount(app.page)) === "1/3");
    expect(await app.page.$$eval("mark[data-find]", (marks) => marks.map((m) => m.textContent))).toEqual(["Theme", "theme", "theme"]);
    await app.page.keyboard.press("Enter");
    await waitFor("the second match", async () => (await findCount(app.page)) === "2/3");

    const fields = await app.page.$$(".find-input");
    await fields[1].type("$1");
    const [, replaceAll] = await app.page.$$(".find-action");
    await replaceAll.click();
    await waitFor("the count after Replace All", async () => (await findCount(app.page)) === "결과 없음");
    await waitFor("the modified mark", async () => (await tabState(app.page)).modified.includes("notes.md"));
    await pressWithControl(app.page, "s");
    await waitFor("the save", async () => (await tabState(app.page)).modified.length === 0);
    // Written as Markdown, where a dollar sign may need its escape; what was not replaced is as it was.
    const literally = (t: string) => t.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    const dollarOne = String.raw`\\?\$1`;
    expect(readFileSync(path, "utf8")).toMatch(
      new RegExp(`^# The ${dollarOne}\n\n${literally(untouched)}\n\nA ${dollarOne}${literally(", `$1()` in code, and **the** *me*.")}\n$`),
    );
    expect(await app.page.$eval(`${DOC} h1`, (h) => h.textContent)).toBe("The $1");

    await app.page.focus(DOC);
    await pressWithControl(app.page, "z");
    await waitFor("one undo step back to the text as read", async () => (await editorText(app.page)).startsWith("The Theme\n"));
    expect(await app.page.$eval(`${DOC} p:last-of-type`, (p) => p.textContent)).toBe("A theme, theme() in code, and the me.");

    await app.page.keyboard.press("Escape");
    await app.page.waitForFunction(() => !document.querySelector(".find-replace, mark[data-find]"), { timeout: 10_000 });
  });

  it("finds one character all over a large document without stopping the window or changing it", { timeout: 400_000 }, async () => {
    const path = join(session.sandbox.docs, "large.md");
    const text = markdownOfSize(2 * 1024 * 1024);
    writeFileSync(path, text);
    const app = await session.start();
    answerDialogs(session.sandbox, [path]);
    await pressWithControl(app.page, "o");
    await app.page.waitForSelector(`${DOC} h2`, { timeout: 120_000 });

    await find(app.page, "e");
    await waitFor("the count", async () => /^1\/\d{5,}$/.test((await findCount(app.page)) ?? ""), 120_000);
    await app.page.keyboard.press("Enter");
    await waitFor("the next match", async () => (await findCount(app.page))?.startsWith("2/"), 60_000);
    // The window still takes typing: the query grows and the count follows.
    await app.page.keyboard.type("mphasis");
    await waitFor("the longer query's count", async () => /^1\/\d{3,5}$/.test((await findCount(app.page)) ?? ""), 60_000);
    await app.page.keyboard.press("Escape");
    await app.page.waitForFunction(() => !document.querySelector(".find-replace"), { timeout: 30_000 });
    expect((await tabState(app.page)).modified).toEqual([]);
    expect(readFileSync(path, "utf8")).toBe(text);
  });

  it("opens the code editor's panel for JSON, and asks and replaces literally in a text file", async () => {
    const json = join(session.sandbox.docs, "data.json");
    const path = join(session.sandbox.docs, "list.txt");
    writeFileSync(json, '{"a": 1}\n');
    writeFileSync(path, "a.b A.B a.b axb\n");
    const app = await session.start({ args: [json] });
    await app.page.waitForSelector(".cm-content", { timeout: 20_000 });
    await pressWithControl(app.page, "h");
    await app.page.waitForSelector(".cm-panels .cm-search input[name=replace]", { timeout: 10_000 });

    await secondLaunch(session.sandbox, [path], session.sandbox.docs);
    await waitFor("the text file", async () => (await editorText(app.page)) === "a.b A.B a.b axb\n");
    // The web view's own prompt is a native dialog; a stand-in answers it here.
    await app.page.evaluate(() => {
      const answers = ["a.b", "$&"];
      window.prompt = () => answers.shift() ?? null;
    });
    await pressWithControl(app.page, "h");
    await app.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent === "3건 바꿈", { timeout: 10_000 });
    await waitFor("the replaced text", async () => (await editorText(app.page)) === "$& $& $& axb\n");
    await pressWithControl(app.page, "s");
    await waitFor("the saved file", () => readFileSync(path, "utf8") === "$& $& $& axb\n");
  });
});
