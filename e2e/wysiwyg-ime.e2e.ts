import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import { quietPeriod, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();
const DOC = ".editor-content .ProseMirror";

// Every change report recounts the status bar; recording its character count from the
// page shows how many distinct texts were reported.
async function recordCounts(page: Page): Promise<void> {
  await page.evaluate(() => {
    const item = () => [...document.querySelectorAll(".statusbar-right .statusbar-item")].map((e) => e.textContent).join("|");
    const seen: string[] = [];
    (window as any).__counts = seen;
    new MutationObserver(() => {
      const now = item();
      if (seen[seen.length - 1] !== now) seen.push(now);
    }).observe(document.querySelector(".statusbar")!, { subtree: true, childList: true, characterData: true });
  });
}

async function placeCursorAtEndOf(page: Page, selector: string): Promise<void> {
  await page.evaluate((s: string) => {
    const range = document.createRange();
    range.selectNodeContents(document.querySelector(s)!);
    range.collapse(false);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  }, selector);
}

describe("typing Korean through an input method", () => {
  it.each([
    // Blocks the composition did not touch are written back as they were read.
    ["a paragraph", `${DOC} > p`, "# Title\n\npara한글\n\n- item\n\n| h |\n| - |\n| c |\n"],
    ["a heading", `${DOC} h1`, "# Title한글\n\npara\n\n- item\n\n| h |\n| - |\n| c |\n"],
    ["a list item", `${DOC} li p`, "# Title\n\npara\n\n* item한글\n\n| h |\n| - |\n| c |\n"],
    ["a table cell", `${DOC} td p`, "# Title\n\npara\n\n- item\n\n| h   |\n| --- |\n| c한글 |\n"],
  ])("commits the composed text once in %s and reports the change once, after the composition", async (_where, target, expected) => {
    const path = join(session.sandbox.docs, "ime.md");
    writeFileSync(path, "# Title\n\npara\n\n- item\n\n| h |\n| - |\n| c |\n");
    const app = await session.start({ args: [path] });
    const page = app.page;
    await page.waitForSelector(`${DOC} td p`);
    await page.focus(DOC);
    await placeCursorAtEndOf(page, target);
    await recordCounts(page);

    const cdp = await page.createCDPSession();
    for (const step of ["ㅎ", "하", "한", "한ㄱ", "한그", "한글"]) {
      await cdp.send("Input.imeSetComposition", { text: step, selectionStart: step.length, selectionEnd: step.length });
    }
    await cdp.send("Input.insertText", { text: "한글" });

    await waitFor("the change report", () => page.evaluate(() => (window as any).__counts.length === 1));
    await quietPeriod(600);
    expect(await page.evaluate(() => (window as any).__counts.length)).toBe(1);
    expect(await page.$eval(target, (e) => e.textContent)).toMatch(/한글$/);
    expect(await page.$eval(DOC, (e) => e.textContent)).not.toMatch(/[ㄱ-ㅎ]|한글한|글글/);

    await page.keyboard.down("Control");
    await page.keyboard.press("s");
    await page.keyboard.up("Control");
    await waitFor("the saved file", () => readFileSync(path, "utf8") !== "# Title\n\npara\n\n- item\n\n| h |\n| - |\n| c |\n");
    expect(readFileSync(path, "utf8")).toBe(expected);
  });
});
