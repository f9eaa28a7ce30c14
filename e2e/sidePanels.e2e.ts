import { chmodSync, mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "puppeteer-core";
import { describe, expect, it } from "vitest";
import { fileTreeLines } from "../ui/tests/pageProbes";
import { answerDialogs, pressWithControl, tabState, waitFor } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

const treeLines = (page: Page) => page.evaluate(fileTreeLines);

async function waitForTree(page: Page, expected: string[]): Promise<void> {
  await waitFor(`the tree ${JSON.stringify(expected)}`, async () => JSON.stringify(await treeLines(page)) === JSON.stringify(expected));
}

async function clickRow(page: Page, name: string): Promise<void> {
  await page.evaluate((n: string) => {
    const row = [...document.querySelectorAll(".file-tree-item")].find((r) => (r.textContent ?? "").endsWith(n));
    if (!row) throw new Error(`No row ${n}`);
    (row as HTMLElement).click();
  }, name);
}

// 240 characters in 250 bytes: within the file system's limit on a name.
const LONG_NAME = `${"긴".repeat(5)}${"n".repeat(232)}.md`;

describe("the file tree on real folders", () => {
  it("lists odd names, survives link loops and unreadable folders, opens files, refreshes with F5 and comes back after a restart", async () => {
    const root = join(session.sandbox.docs, "project root");
    mkdirSync(join(root, "src", "deep"), { recursive: true });
    mkdirSync(join(root, ".git"));
    mkdirSync(join(root, "locked"));
    for (const name of ["README.md", "b.png", "a.txt", "한글 메모.md", "日本語.md", LONG_NAME, "src/main.ts", "src/deep/x.md"]) {
      writeFileSync(join(root, name), `# ${name}\n`);
    }
    symlinkSync(join(root, "loop-b"), join(root, "loop-a.md"));
    symlinkSync(join(root, "loop-a.md"), join(root, "loop-b"));
    symlinkSync(join(root, "src"), join(root, "src", "again"));
    chmodSync(join(root, "locked"), 0);
    const app = await session.start();
    await app.page.evaluate(() => ((window as any).__sameDocument = true));
    await pressWithControl(app.page, "r");

    await app.page.click('.menubar-toggles .toggle-btn[title="파일 트리"]');
    answerDialogs(session.sandbox, [root]);
    await app.page.waitForSelector(".file-tree-empty");
    await app.page.click(".file-tree-empty");
    // loop-a.md and loop-b point at each other: neither is a folder, and only the first has a listed extension.
    const files = await app.page.evaluate(
      (names: string[]) => names.sort(new Intl.Collator().compare),
      ["README.md", "a.txt", "한글 메모.md", "日本語.md", LONG_NAME, "loop-a.md"],
    );
    await waitForTree(app.page, ["▸locked", "▸src", ...files]);

    await clickRow(app.page, "locked");
    await clickRow(app.page, "src");
    await waitFor("src open", async () => (await treeLines(app.page)).includes("  ▸again"));
    await clickRow(app.page, "again");
    await waitFor("the linked folder open", async () => (await treeLines(app.page)).includes("    ▸again"));

    await clickRow(app.page, LONG_NAME);
    await waitFor("the long-named tab", async () => (await tabState(app.page)).active === LONG_NAME);
    rmSync(join(root, "a.txt"));
    await clickRow(app.page, "a.txt");
    writeFileSync(join(root, "new file.md"), "new\n");
    await app.page.keyboard.press("F5");
    await waitFor("the new file listed", async () => (await treeLines(app.page)).some((line) => line === "new file.md"));
    expect(await treeLines(app.page)).not.toContain("a.txt");
    expect(await app.page.evaluate(() => (window as any).__sameDocument)).toBe(true);
    expect((await tabState(app.page)).names).toEqual([LONG_NAME]);
    await app.stop();

    const again = await session.start();
    await waitFor("the tree after a restart", async () => {
      const lines = await treeLines(again.page);
      return lines.includes("▾src") && lines.includes("  ▾again") && lines.includes("new file.md");
    });
    chmodSync(join(root, "locked"), 0o700);
  });
});

describe("moving a section in the outline", () => {
  it("saves the moved lines and changes no other byte", async () => {
    const text = [
      "---",
      "title: Notes # not a heading",
      "tags: [a, b]",
      "---",
      "",
      "# First",
      "",
      "```sh",
      "# a shell comment",
      "echo hi",
      "```",
      "",
      "A [reference][ref] link.",
      "",
      "## Inside first",
      "",
      "# Second",
      "",
      "[ref]: https://example.com/a  \"Title\"",
      "",
    ].join("\n");
    const path = join(session.sandbox.docs, "notes.md");
    writeFileSync(path, text);
    const app = await session.start({ args: [path] });
    await app.page.waitForSelector(".editor-content .ProseMirror h1");
    await pressWithControl(app.page, "L", true);
    await waitFor("the outline", async () =>
      (await app.page.$$eval(".sidebar-item", (items) => items.map((i) => i.textContent)).catch(() => [])).join() === "First,Inside first,Second",
    );

    await app.page.evaluate(() => {
      const items = document.querySelectorAll(".sidebar-item");
      const data = new DataTransfer();
      const fire = (index: number, type: string) => items[index].dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      fire(2, "dragstart");
      fire(0, "dragover");
      fire(0, "drop");
      fire(2, "dragend");
    });
    await waitFor("the modified mark", async () => (await tabState(app.page)).modified.length === 1);
    await waitFor("the new order in the view", async () =>
      (await app.page.$$eval(".editor-content .ProseMirror h1", (hs) => hs.map((h) => h.textContent))).join() === "Second,First",
    );
    await pressWithControl(app.page, "s");

    const lines = text.split("\n");
    const expected = [...lines.slice(0, 5), ...lines.slice(16), ...lines.slice(5, 16)].join("\n");
    await waitFor("the saved file", () => readFileSync(path, "utf8") === expected);
  });
});
