import { describe, expect, it } from "vitest";
import { useAppPages } from "./harness";
import type { AppPage } from "./harness";

const start = useAppPages();
const DOC = ".editor-content .milkdown .ProseMirror";

async function openMarkdown(text: string, answers: unknown[] = []): Promise<AppPage> {
  const page = await start({ cliPath: "/d/notes.md", files: { "/d/notes.md": { text } }, answers });
  await page.waitForTabBar("[notes.md]");
  await page.page.waitForSelector(`${DOC} > *`);
  return page;
}

describe("Export as PDF", () => {
  it("writes the PDF template into a hidden frame, prints that document 250 ms later and removes the frame after", async () => {
    const page = await openMarkdown("# Report\n\nText of the report.\n", ["/d/notes.pdf"]);
    const started = await page.page.evaluate(() => performance.now());
    await page.chooseMenuItem(0, "PDF로 내보내기");

    const frame = await page.page.waitForFunction(() => {
      const found = document.querySelector("body > iframe") as HTMLIFrameElement | null;
      return found && found.contentDocument?.body?.innerHTML.includes("Report") ? { style: found.getAttribute("style") } : null;
    });
    expect(await frame.jsonValue()).toEqual({ style: "position: fixed; left: -9999px; top: -9999px; width: 0px; height: 0px;" });

    const [print] = await page.waitForCalls("print_document");
    const printedAfter = (await page.page.evaluate(() => performance.now())) - started;
    expect(printedAfter).toBeGreaterThanOrEqual(250);
    const lines = (print.args.html as string).split("\n");
    expect(lines[0]).toBe("<!DOCTYPE html>");
    expect(print.args.html).toContain('<html lang="ko">');
    expect(print.args.html).toContain("'Segoe UI', 'Noto Sans KR', sans-serif;");
    expect(print.args.html).not.toContain("viewport");
    expect(print.args.html).toMatch(/<body>\s*<h1[^>]*>Report<\/h1>\s*<p>Text of the report\.<\/p>/);

    await page.page.waitForFunction(() => document.querySelectorAll("iframe").length === 0, { timeout: 5000 });
    expect(await page.calls("dialog_save")).toEqual([]);
  });

  it("shows the Korean notice on a tab that is not Markdown and prints nothing", async () => {
    const page = await start({ cliPath: "/d/data.json", files: { "/d/data.json": { text: "{}\n" } } });
    await page.waitForTabBar("[data.json]");
    await page.chooseMenuItem(0, "PDF로 내보내기");
    await page.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent === "PDF 내보내기는 마크다운 파일에서만 지원합니다");
    expect(await page.page.$("iframe")).toBeNull();
  });
});

describe("Export as HTML", () => {
  it("marks the page busy while a long document is drawn whole and written, and keeps the view where it was", async () => {
    const text = Array.from({ length: 500 }, (_v, i) => `## Heading ${i + 1}\n\nParagraph ${i + 1}.\n`).join("\n");
    const page = await openMarkdown(text, ["/d/notes.html"]);
    await page.page.waitForSelector(`${DOC} .offscreen-block`);
    // The start writes the remembered source-mode offset (none yet: the top) into the view
    // until 200 ms after it; a timer of the same delay set later runs after those writes.
    await page.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
    // The assignment is clamped while the document is still being laid out.
    await page.page.waitForFunction(() => {
      const content = document.querySelector(".editor-content")!;
      content.scrollTop = 3000;
      return content.scrollTop === 3000;
    });
    const scrolled = await page.page.evaluate(() => document.querySelector(".editor-content")!.scrollTop);
    await page.page.evaluate(() => {
      (window as any).__busySeen = false;
      new MutationObserver(() => {
        if (document.documentElement.classList.contains("output-busy")) (window as any).__busySeen = true;
      }).observe(document.documentElement, { attributes: true });
    });

    await page.chooseMenuItem(0, "HTML로 내보내기");
    await page.waitForCalls("fs_write_text_file");
    const written = await page.page.evaluate(() => (window as any).__fakeHost.fileText("/d/notes.html") as string);
    expect(written.match(/<h2[^>]*>Heading \d+<\/h2>/g)).toHaveLength(500);
    expect(await page.page.evaluate(() => (window as any).__busySeen)).toBe(true);
    await page.page.waitForFunction(() => !document.documentElement.classList.contains("output-busy"));
    expect(await page.page.$(`${DOC} .offscreen-block`)).not.toBeNull();
    expect(await page.page.evaluate(() => document.querySelector(".editor-content")!.scrollTop)).toBe(scrolled);
  });
});
