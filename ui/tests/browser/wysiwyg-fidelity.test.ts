// Every document of the corpus goes through the real editor as a user would take it: opened
// from disk, edited (a paragraph added at the end), saved with Ctrl+S. What was written must
// hold the file byte for byte, since the edit did not touch it, and mean what the file meant,
// plus the added paragraph, by the independent round-trip check.
import { readFileSync, readdirSync } from "node:fs";
import { basename, resolve } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { caretAtMiddleParagraph, changesOneParagraph } from "../../editing/wysiwyg/fidelity/check/paragraphEdit";
import { checkRoundTrip } from "../../editing/wysiwyg/fidelity/check/roundTripCheck";
import { useAppPages } from "./harness";

const start = useAppPages();

const CORPUS = resolve(__dirname, "../../editing/wysiwyg/fidelity/corpus");
const documents = readdirSync(CORPUS)
  .filter((name) => name.endsWith(".md"))
  .sort()
  .map((name) => [name, readFileSync(resolve(CORPUS, name), "utf8")] as const);

/** The paragraph the test adds; a word no corpus document holds. */
const ADDED = "Qzv8";

/**
 * Opens `markdown` from disk, adds a paragraph at the end of the document, or else types
 * `typed` at the end of each top-level block it names by index, saves, and gives what was
 * written.
 */
async function editAndSave(path: string, markdown: string, typed?: { blocks: number[]; text: string }): Promise<string> {
  const app = await start({ cliPath: path, files: { [path]: { text: markdown } } });
  const name = basename(path);
  await app.waitForTabBar(`[${name}]`);
  await app.page.waitForSelector(".editor-content .ProseMirror[contenteditable=true]");
  // Focusing the document itself, not clicking into it: a click could land on a task
  // label, a link or a diagram and change the document by itself.
  await app.focusField(".editor-content .ProseMirror");
  if (typed) {
    for (const index of typed.blocks) {
      // The caret goes where the browser's selection is put, as after a click there.
      await app.page.evaluate((at: number) => {
        const block = document.querySelector(".editor-content .ProseMirror")!.children[at];
        const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
        let last: Node | null = null;
        for (let text = walker.nextNode(); text; text = walker.nextNode()) last = text;
        getSelection()!.collapse(last, last!.textContent!.length);
      }, index);
      await app.page.keyboard.type(typed.text);
    }
    await app.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
    await app.pressCtrl("s");
    return (await app.waitForCalls("fs_write_text_file"))[0].args.contents;
  }
  await app.pressCtrl("End");
  await app.page.keyboard.press("Enter");
  await app.page.keyboard.type(ADDED);
  // The change report follows 200 ms after the last change; on a busy machine the typing
  // can outlast that, so a save may catch the paragraph half typed. The next report then
  // marks the tab modified again, and saving once more writes the whole of it.
  for (let save = 1; ; save++) {
    // Longer than the tab bar helper waits: the first diagram of a document loads and runs
    // Mermaid on the same thread, which can hold the change report back for seconds.
    await app.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
    await app.pressCtrl("s");
    const written: string = (await app.waitForCalls("fs_write_text_file", save))[save - 1].args.contents;
    if (written.trimEnd().endsWith(ADDED) || save === 3) return written;
  }
}

const outcomes: string[] = [];

afterAll(() => {
  const faithful = outcomes.filter((outcome) => outcome === "").length;
  console.log(`Round trip through the editor: ${faithful} of ${documents.length} corpus documents keep their meaning.`);
});

describe("the corpus edited and saved in the WYSIWYG editor", () => {
  it.each(documents)("keeps the meaning of %s", async (name, markdown) => {
    const written = await editAndSave(`/docs/${name}`, markdown);
    expect(written, "the saved text is the editor's, with the added paragraph").toMatch(new RegExp(`\\n${ADDED}\\n?$`));
    const verdict = checkRoundTrip(`${markdown.trimEnd()}\n\n${ADDED}\n`, written);
    outcomes.push(verdict.faults.join("\n"));
    expect(verdict.faults, `written back as:\n${written}`).toEqual([]);
    expect(written.startsWith(markdown.replace(/\n+$/, "")), `the file is kept byte for byte; written back as:\n${written}`).toBe(true);
  }, 40000);
});

/**
 * Opens `markdown` from disk, types at the end of the top-level paragraph in the middle
 * of the document and deletes part of what it typed, saves, and gives what was written.
 */
async function editMiddleParagraph(path: string, markdown: string): Promise<string> {
  const app = await start({ cliPath: path, files: { [path]: { text: markdown } } });
  await app.waitForTabBar(`[${basename(path)}]`);
  await app.page.waitForSelector(".editor-content .ProseMirror[contenteditable=true]");
  await app.page.focus(".editor-content .ProseMirror");
  expect(await app.page.evaluate(caretAtMiddleParagraph), "the document has a paragraph of its own").toBe(true);
  await app.page.keyboard.type(` ${ADDED}x`);
  await app.page.keyboard.press("Backspace");
  // As above: a save may catch the typing half done; the next report marks the tab again.
  for (let save = 1; ; save++) {
    await app.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
    await app.pressCtrl("s");
    const written: string = (await app.waitForCalls("fs_write_text_file", save))[save - 1].args.contents;
    if (written.includes(` ${ADDED}`) && !written.includes(`${ADDED}x`)) return written;
  }
}

describe("the corpus with one paragraph edited in the WYSIWYG editor", () => {
  it.each(documents)("changes in %s only the lines of that paragraph, which keeps its meaning", async (name, markdown) => {
    const written = await editMiddleParagraph(`/docs/${name}`, markdown);
    expect(changesOneParagraph(markdown, written, ADDED), `written back as:\n${written}`).toBe(true);
    expect(checkRoundTrip(markdown, written, { text: ` ${ADDED}`, times: 1 }).faults, `written back as:\n${written}`).toEqual([]);
  }, 40000);
});

describe("constructs the framework alone would lose", () => {
  it("are written back in the form they were read when their blocks are edited: references, definitions, linked images, line-break tags, empty cells", async () => {
    const read = [
      "# Kept as written",
      "",
      "[Full][site], [collapsed][], [shortcut] and ![logo][img] with [![badge](b.svg)](https://ci.example.com).",
      "",
      "One<br>two, and &lt;b&gt; **stays text**.",
      "",
      "| a | b |",
      "|---|---|",
      "|   | x<br>y |",
      "",
      "[site]: https://example.com \"Site\"",
      "[collapsed]: /c",
      "[shortcut]: /s",
      "[img]: logo.png",
      "[unused]: /u",
      "",
    ].join("\n");
    const written = await editAndSave("/docs/kept.md", read, { blocks: [1, 2, 3], text: "Z" });
    expect(written).toBe(
      [
        "# Kept as written",
        "",
        "[Full][site], [collapsed][], [shortcut] and ![logo][img] with [![badge](b.svg)](https://ci.example.com).Z",
        "",
        "One<br>two, and \\<b> **stays text**.Z",
        "",
        "| a | b       |",
        "| - | ------- |",
        "|   | x<br>yZ |",
        "",
        "[site]: https://example.com \"Site\"",
        "[collapsed]: /c",
        "[shortcut]: /s",
        "[img]: logo.png",
        "[unused]: /u",
        "",
      ].join("\n"),
    );
  }, 40000);

  it("keep their meaning in blocks that are edited: links starting with formatting, alerts, addresses, empty links, items starting with code, prices", async () => {
    const read = [
      "[**200+ functions** for all occasions](https://example.com/f).",
      "",
      "> [!NOTE]",
      "> Useful information.",
      "",
      "See https://example.com/a_b and <https://example.com/c>, or [](#top) here.",
      "",
      "- ```sh",
      "  npm install foo",
      "  ```",
      "",
      "Costs $45, or $30.",
      "",
    ].join("\n");
    const written = await editAndSave("/docs/edited.md", read, { blocks: [0, 1, 2, 3, 4], text: "Z" });
    expect(written).toBe(
      [
        "[**200+ functions** for all occasions](https://example.com/f).Z",
        "",
        "> [!NOTE]",
        "> Useful information.Z",
        "",
        "See https://example.com/a_b and <https://example.com/c>, or [](#top) here.Z",
        "",
        "* ```sh",
        "  npm install fooZ",
        "  ```",
        "",
        "Costs \\$45, or \\$30.Z",
        "",
      ].join("\n"),
    );
  }, 40000);
});
