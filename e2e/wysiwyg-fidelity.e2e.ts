// Real documents edited in one paragraph in the program itself: what reaches the disk,
// on Ctrl+S and by auto-save, differs from the file in that paragraph alone, and the
// paragraph means what it meant with the typed word.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import { caretAtMiddleParagraph, changesOneParagraph } from "../ui/editing/wysiwyg/fidelity/check/paragraphEdit";
import { checkRoundTrip } from "../ui/editing/wysiwyg/fidelity/check/roundTripCheck";
import { pressWithControl, tabState, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

const CORPUS = join(__dirname, "../ui/editing/wysiwyg/fidelity/corpus");
/** A word none of the documents holds. */
const TYPED = "Qzv8";

/** Copies the corpus document `name` into the sandbox and gives its path and text. */
function documentOf(name: string): { path: string; markdown: string } {
  const markdown = readFileSync(join(CORPUS, name), "utf8");
  const path = join(session.sandbox.docs, name);
  writeFileSync(path, markdown);
  return { path, markdown };
}

async function typeInMiddleParagraph(page: Page): Promise<void> {
  await page.waitForSelector(".editor-content .ProseMirror[contenteditable=true]", { timeout: 20_000 });
  await page.focus(".editor-content .ProseMirror");
  expect(await page.evaluate(caretAtMiddleParagraph)).toBe(true);
  await page.keyboard.type(` ${TYPED}`);
}

/** Waits until the file at `path` holds the typed word, and gives it. */
function savedText(path: string, timeoutMs?: number): Promise<string> {
  return waitFor("the edit on disk", () => {
    const text = readFileSync(path, "utf8");
    return text.includes(` ${TYPED}`) ? text : undefined;
  }, timeoutMs);
}

function expectOneParagraphChanged(markdown: string, saved: string): void {
  expect(changesOneParagraph(markdown, saved, TYPED), `saved as:\n${saved}`).toBe(true);
  expect(checkRoundTrip(markdown, saved, { text: ` ${TYPED}`, times: 1 }).faults, `saved as:\n${saved}`).toEqual([]);
}

describe("a real document edited in one paragraph", () => {
  it.each(["readme-http-client.md", "readme-korean-library.md", "notes-japanese-lecture.md"])(
    "reaches the disk on Ctrl+S changed in that paragraph alone: %s",
    async (name) => {
      const { path, markdown } = documentOf(name);
      const app = await session.start({ args: [path] });
      await typeInMiddleParagraph(app.page);
      await waitFor("the modified mark", async () => (await tabState(app.page)).modified.length === 1);
      await pressWithControl(app.page, "s");
      expectOneParagraphChanged(markdown, await savedText(path));
    },
    90_000,
  );

  it("reaches the disk by auto-save changed in that paragraph alone", async () => {
    const { path, markdown } = documentOf("changelog-desktop-app.md");
    const app = await session.start({ args: [path], env: { QUILLORA_TEST_AUTOSAVE_MS: "500" } });
    await typeInMiddleParagraph(app.page);
    expectOneParagraphChanged(markdown, await savedText(path, 30_000));
  }, 90_000);
});
