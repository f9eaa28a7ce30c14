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
