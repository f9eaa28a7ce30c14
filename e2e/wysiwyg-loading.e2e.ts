// A long Markdown document is shown from its head while the rest is still being read: what
// the user types and saves meanwhile must land where it was typed, with nothing lost or moved.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { markdownOfSize } from "./documents";
import { pressWithControl, tabState, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

const BUSY_EDITOR = ".editor-content .ProseMirror[aria-busy=true]";

describe("a 5 MiB Markdown document", () => {
  it("takes typing and Ctrl+S while the rest is read, and saves every byte in its place", async () => {
    // Just under the size above which opening asks first.
    const text = markdownOfSize(5 * 1024 * 1024 - 4096);
    const path = join(session.sandbox.docs, "long.md");
    writeFileSync(path, text);
    const app = await session.start({ args: [path] });
    const { page } = app;
    page.setDefaultTimeout(120_000);

    await page.waitForSelector(`${BUSY_EDITOR} h2`, { timeout: 120_000 });
    // A click puts the caret at the start of the first paragraph.
    const start = await page.$eval(".editor-content .ProseMirror > p", (paragraph) => {
      const box = paragraph.getBoundingClientRect();
      return { x: box.left + 1, y: box.top + 4 };
    });
    await page.mouse.click(start.x, start.y);
    await page.keyboard.type("Typed ");
    await pressWithControl(page, "s");
    const edited = text.replace("Paragraph 1 with", "Typed Paragraph 1 with");
    await waitFor("the saved file", () => readFileSync(path, "utf8") === edited, 120_000);
    expect(await page.$(BUSY_EDITOR)).not.toBeNull();

    // Once every block is in place, the document written is still the same.
    await page.waitForSelector(".editor-content .ProseMirror:not([aria-busy])", { timeout: 300_000 });
    await page.keyboard.type("again ");
    await waitFor("the modified mark", async () => (await tabState(page)).modified.length === 1, 30_000);
    await pressWithControl(page, "s");
    await waitFor("the file saved again", () => readFileSync(path, "utf8") === edited.replace("Typed ", "Typed again "), 120_000);
  }, 600_000);
});
