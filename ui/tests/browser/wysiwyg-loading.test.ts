// A long document is shown from its head and read part by part: once read, it must be the
// document read whole, written back byte for byte where the user did not edit it.
import { readFileSync, readdirSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { useAppPages } from "./harness";

const start = useAppPages();

const CORPUS = resolve(__dirname, "../../editing/wysiwyg/fidelity/corpus");

// The corpus documents without definitions (a text holding one is read whole), one after
// another, until the text is long enough to be read in parts several times over.
function longDocument(): string {
  const documents = readdirSync(CORPUS)
    .filter((name) => name.endsWith(".md"))
    .sort()
    .map((name) => readFileSync(resolve(CORPUS, name), "utf8"))
    .filter((markdown) => !/\]:/.test(markdown) && !markdown.startsWith("---"));
  let text = "";
  while (text.length < 120 * 1024) text += documents.map((markdown) => markdown.trimEnd() + "\n\n").join("");
  return `${text}The end.\n`;
}

const EDITOR = ".editor-content .ProseMirror";
const ADDED = "Qzv8";

describe("a long document read in parts", () => {
  it("shows every block once read, and writes back the text as read with words typed at its end", async () => {
    const text = longDocument();
    const app = await start({ cliPath: "/d/long.md", files: { "/d/long.md": { text } } });
    await app.page.waitForSelector(`${EDITOR}:not([aria-busy])`, { timeout: 60_000 });
    expect(await app.page.$$eval(`${EDITOR} .pending-source`, (pending) => pending.length)).toBe(0);

    await app.page.focus(EDITOR);
    await app.pressCtrl("End");
    await app.page.keyboard.type(ADDED);
    await app.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
    await app.page.waitForFunction(
      (selector: string, added: string) => document.querySelector(selector)!.lastElementChild!.textContent === `The end.${added}`,
      {},
      EDITOR,
      ADDED,
    );
    await app.pressCtrl("s");
    const written: string = (await app.waitForCalls("fs_write_text_file"))[0].args.contents;
    expect(written).toBe(`${text.trimEnd()}${ADDED}\n`);
  }, 120_000);
});

// Two headings of the same text far apart: the second takes "-#2" while the first keeps its text.
function twoHeadingsFarApart(): string {
  const paragraphs = Array.from({ length: 20000 }, (_, index) => `Paragraph ${index} of the filler between the two headings, long enough to be read in many parts.`);
  return `# Dup\n\nFirst.\n\n${paragraphs.join("\n\n")}\n\n# Dup\n\nThe end.\n`;
}

describe("heading ids of a long document read in parts", () => {
  it.each([
    { edit: "", ids: ["dup", "dup-#2"] },
    // Typed once parts after the head are placed and before the last: those placed later
    // counted the first heading's old id.
    { edit: "X", ids: ["xdup", "dup"] },
  ])("are those the whole document gives, with $edit typed into the first heading while it loads", async ({ edit, ids }) => {
    const app = await start({ cliPath: "/d/long.md", files: { "/d/long.md": { text: twoHeadingsFarApart() } } });
    if (edit) {
      await app.page.waitForFunction((selector: string) => (document.querySelector(`${selector}[aria-busy]`)?.children.length ?? 0) > 100, { polling: 10, timeout: 60_000 }, EDITOR);
      await app.page.focus(EDITOR);
      await app.pressCtrl("Home");
      await app.page.keyboard.type(edit);
      expect(await app.page.$(`${EDITOR}[aria-busy]`), "the document was read whole before the edit").not.toBeNull();
    }
    await app.page.waitForSelector(`${EDITOR}:not([aria-busy])`, { timeout: 60_000 });
    await app.page.focus(EDITOR);
    const shownIds: string[] = [];
    // Each heading is drawn once the caret goes to its end of the document.
    for (const [key, followedBy] of [["Home", "First."], ["End", "The end."]]) {
      await app.pressCtrl(key);
      const id = await app.page.waitForFunction(
        (selector: string, text: string) => [...document.querySelectorAll(`${selector} h1`)].find((h1) => h1.nextElementSibling?.textContent === text)?.id,
        {},
        EDITOR,
        followedBy,
      );
      shownIds.push((await id.jsonValue()) ?? "");
    }
    expect(shownIds).toEqual(ids);
  }, 120_000);
});
