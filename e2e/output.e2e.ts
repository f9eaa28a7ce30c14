// Export as HTML, Export as PDF through the print dialog, and Copy as Plain Text, in the
// real program: its save and print dialogs (scripted), its files and the X clipboard.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { answerDialogs, chooseMenuItem, dialogLog, focusWindowOf, waitFor, type Quillora } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();
const DOC = ".editor-content .ProseMirror";

const RICH_DOCUMENT = [
  "---",
  "title: Field notes",
  "---",
  "",
  "[TOC]",
  "",
  "# Field notes",
  "",
  "Inline $E = mc^2$ in a sentence, and snake_case_name.",
  "",
  "$$",
  "\\int_0^1 x^2 \\, dx",
  "$$",
  "",
  "```mermaid",
  "graph TD",
  "  A[Start] --> B[End]",
  "```",
  "",
  "```js",
  "const answer = 42;",
  "```",
  "",
].join("\n");

async function openDocument(name: string, text: string): Promise<{ app: Quillora; path: string }> {
  const path = join(session.sandbox.docs, name);
  writeFileSync(path, text);
  const app = await session.start({ args: [path] });
  await app.page.waitForSelector(`${DOC} > *`, { timeout: 60_000 });
  return { app, path };
}

async function waitForToast(app: Quillora, text: string): Promise<void> {
  await waitFor(`the toast "${text}"`, () => app.page.evaluate((want) => document.querySelector(".app-toast")?.textContent === want, text));
}

const fileText = (path: string) => (existsSync(path) ? readFileSync(path, "utf8") : undefined);

function clipboardText(): string {
  return execFileSync("xclip", ["-selection", "clipboard", "-o", "-t", "UTF8_STRING"]).toString("utf8");
}

async function pressCopyPlainText(app: Quillora): Promise<void> {
  await app.page.keyboard.down("Control");
  await app.page.keyboard.down("Shift");
  await app.page.keyboard.press("KeyC");
  await app.page.keyboard.up("Shift");
  await app.page.keyboard.up("Control");
}

describe("Export as HTML", () => {
  it("writes the rendered document, math and diagram included, where the dialog says, and refuses source mode and other file types", async () => {
    const { app } = await openDocument("notes.md", RICH_DOCUMENT);
    await chooseMenuItem(app, 3, "언어: English");
    await app.page.waitForSelector(`${DOC} .mermaid-rendered svg`, { timeout: 30_000 });
    const target = join(session.sandbox.docs, "exported.html");
    answerDialogs(session.sandbox, [target]);

    await chooseMenuItem(app, 0, "Export as HTML");
    const html = await waitFor("the exported file", () => fileText(target));
    const lines = html.split("\n");
    expect(lines.slice(0, 6)).toEqual([
      "<!DOCTYPE html>",
      '<html lang="en">',
      "<head>",
      '<meta charset="UTF-8">',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
      "<title>notes.md</title>",
    ]);
    expect(dialogLog(session.sandbox)).toEqual([
      expect.objectContaining({ op: "dialog_save", defaultPath: "notes.html", filters: [{ name: "HTML", extensions: ["html"] }] }),
    ]);
    expect(html).toMatch(/<pre data-language="mermaid" style="display: none;">[\s\S]*<div class="mermaid-rendered[^>]*><svg[\s\S]*Start[\s\S]*<\/svg>/);
    expect(html).toMatch(/data-type="math_inline"[^>]*>[\s\S]*class="katex"/);
    expect(html).toMatch(/class="frontmatter-block\b[\s\S]*title: Field notes/);
    expect(html).toMatch(/class="toc-generated\b[\s\S]*Field notes/);
    expect(html).toMatch(/<span class="[^"]*\btoken keyword\b[^"]*">const<\/span>/);
    expect(html).not.toMatch(/<script|<link|quillora:\/\//);

    await app.page.keyboard.down("Control");
    await app.page.keyboard.press("Slash");
    await app.page.keyboard.up("Control");
    await app.page.waitForSelector(".editor-wrapper textarea");
    await chooseMenuItem(app, 0, "Export as HTML");
    await waitForToast(app, "내보낼 콘텐츠가 없습니다");

    const page = join(session.sandbox.docs, "page.html");
    writeFileSync(page, "<p>hello</p>\n");
    answerDialogs(session.sandbox, [page]);
    await app.page.keyboard.down("Control");
    await app.page.keyboard.press("KeyO");
    await app.page.keyboard.up("Control");
    await waitFor("the HTML tab", () => app.page.evaluate(() => document.querySelector(".tabbar-tab.active .tabbar-tab-name")?.textContent === "page.html"));
    await chooseMenuItem(app, 0, "Export as HTML");
    await waitForToast(app, "HTML 내보내기는 마크다운 파일에서만 지원합니다");
    expect(dialogLog(session.sandbox).map((d) => d.op)).toEqual(["dialog_save", "dialog_open"]);
  });

  it("holds every block of a long document, drawn or not", { timeout: 240_000 }, async () => {
    const sections: string[] = [];
    for (let i = 1; sections.join("").length < 1024 * 1024; i++) {
      sections.push(`## Section ${i}\n\n${"A paragraph of the long document, long enough to wrap over a line or two. ".repeat(4)}\n\n`);
    }
    const { app } = await openDocument("long.md", sections.join(""));
    await app.page.waitForSelector(`${DOC} .offscreen-block`, { timeout: 60_000 });
    const target = join(session.sandbox.docs, "long.html");
    answerDialogs(session.sandbox, [target]);

    await chooseMenuItem(app, 0, "HTML로 내보내기");
    const html = await waitFor("the exported file", () => fileText(target), 120_000);
    const headings = [...html.matchAll(/<h2[^>]*>Section (\d+)<\/h2>/g)].map((match) => Number(match[1]));
    expect(headings).toEqual(sections.map((_section, index) => index + 1));
    expect(html).not.toContain("offscreen");
    // The editor goes back to drawing the blocks near the view only.
    expect(await app.page.$(`${DOC} .offscreen-block`)).not.toBeNull();
  });
});

describe("Export as PDF", () => {
  it("prints the document alone through the print dialog to the PDF file chosen there", async () => {
    const { app } = await openDocument("report.md", "# Quarterly report\n\nRevenue grew in every region.\n\n분기 보고서\n");
    const target = join(session.sandbox.docs, "report.pdf");
    answerDialogs(session.sandbox, [target]);

    await chooseMenuItem(app, 0, "PDF로 내보내기");
    await waitFor("the PDF file", () => existsSync(target) && statSync(target).size > 0, 60_000);
    const text = await waitFor("the PDF's text", () => {
      const extracted = execFileSync("pdftotext", ["-enc", "UTF-8", target, "-"]).toString("utf8");
      return extracted.includes("분기 보고서") ? extracted : undefined;
    });
    expect(text).toContain("Quarterly report");
    expect(text).toContain("Revenue grew in every region.");
    // The interface itself is not printed: no menus, tabs or status bar.
    expect(text).not.toMatch(/파일|편집|report\.md/);
    expect(dialogLog(session.sandbox).map((d) => d.op)).toEqual(["dialog_print"]);
    await waitFor("the print frame to go", () => app.page.evaluate(() => document.querySelectorAll("iframe").length === 0));
  });
});

describe("Copy as Plain Text", () => {
  it("copies the converted document, or the selection as shown, and says when there is nothing", async () => {
    const { app } = await openDocument("copy.md", "# Title\n\nSome **bold** text about snake_case_name.\n");
    focusWindowOf(app);
    await app.page.focus(DOC);
    await pressCopyPlainText(app);
    await waitForToast(app, "일반 텍스트로 복사했습니다");
    await waitFor("the converted document on the clipboard", () => clipboardText() === "Title\n\nSome bold text about snake_case_name.");

    await app.page.evaluate((doc) => {
      const paragraph = document.querySelector(`${doc} p`)!;
      const range = document.createRange();
      range.selectNodeContents(paragraph);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
    }, DOC);
    await pressCopyPlainText(app);
    await waitFor("the selection on the clipboard", () => clipboardText() === "Some bold text about snake_case_name.");

    await app.page.keyboard.down("Control");
    await app.page.keyboard.press("KeyN");
    await app.page.keyboard.up("Control");
    await waitFor("the new tab", () => app.page.evaluate(() => document.querySelectorAll(".tabbar-tab").length === 2));
    await app.page.waitForSelector(DOC);
    await app.page.focus(DOC);
    await pressCopyPlainText(app);
    await waitForToast(app, "복사할 내용이 없습니다");
  });
});
