import { describe, expect, it } from "vitest";
import type { Page } from "puppeteer-core";
import type { AppPage } from "./harness";
import { useAppPages } from "./harness";

const start = useAppPages();

const CODE = ".editor-wrapper .code-editor-container .cm-content";
const SOURCE = ".editor-wrapper textarea.source-editor";

/** Opens the interface with `files` (path to text) open in that order, the last one active. */
async function openFiles(files: Record<string, string>, storage: Record<string, string> = {}): Promise<AppPage> {
  const paths = Object.keys(files);
  return start({
    files: Object.fromEntries(paths.map((p) => [p, { text: files[p] }])),
    storage: {
      quillora_open_tabs: JSON.stringify(paths.map((p) => ({ filePath: p, fileName: p.split("/").pop(), fileType: fileTypeOf(p) }))),
      quillora_active_tab: paths[paths.length - 1],
      ...storage,
    },
  });
}

function fileTypeOf(path: string): string {
  const ext = path.split(".").pop()!;
  return { md: "markdown", txt: "text", json: "json", yaml: "yaml", js: "javascript", html: "html", css: "css" }[ext]!;
}

/** Records each distinct status-bar count line: every change report recounts the text. */
async function recordReports(page: Page): Promise<void> {
  await page.evaluate(() => {
    const line = () => [...document.querySelectorAll(".statusbar-right .statusbar-item")].map((e) => e.textContent).join("|");
    const seen: string[] = [];
    (window as any).__reports = seen;
    new MutationObserver(() => {
      const now = line();
      if (seen[seen.length - 1] !== now) seen.push(now);
    }).observe(document.querySelector(".statusbar")!, { subtree: true, childList: true, characterData: true });
  });
}

async function composeKorean(page: Page): Promise<void> {
  const cdp = await page.createCDPSession();
  for (const step of ["ㅎ", "하", "한", "한ㄱ", "한그", "한글"]) {
    await cdp.send("Input.imeSetComposition", { text: step, selectionStart: step.length, selectionEnd: step.length });
  }
  await cdp.send("Input.insertText", { text: "한글" });
}

describe("which view shows a tab", () => {
  it("opens a text file in the plain text area whatever source mode is, and JSON in the highlighting code editor", async () => {
    const page = await openFiles({ "/d/a.json": '{"k": 12, "b": true}', "/d/notes.txt": "plain *text*" }, { quillora_source_mode: "0" });
    await page.waitForEditorText("plain *text*");
    expect(await page.page.$(SOURCE)).not.toBeNull();
    expect(await page.page.evaluate(() => document.activeElement?.className)).toBe("source-editor");

    await page.pressCtrl("Tab", true);
    await page.page.waitForSelector(CODE);
    await page.waitForEditorText('{"k": 12, "b": true}');
    const classes = await page.page.$$eval(`${CODE} span`, (spans) => spans.map((s) => `${s.className}:${s.textContent}`));
    expect(classes).toEqual(expect.arrayContaining(['tok-propertyName:"k"', "tok-number:12", "tok-bool:true"]));
    expect(await page.page.$$eval(".cm-lineNumbers .cm-gutterElement", (g) => g.map((e) => e.textContent))).toContain("1");
    expect(await page.page.$(".cm-foldGutter")).not.toBeNull();
  });

  it("shows a Markdown tab's raw text in source mode, and switching back keeps what was typed there", async () => {
    const page = await openFiles({ "/d/a.md": "# Title\n\nBody" });
    await page.waitForEditorText("Title\nBody");
    await page.pressCtrl("/");
    await page.page.waitForSelector(SOURCE);
    await page.waitForEditorText("# Title\n\nBody");
    await page.waitForStored("quillora_source_mode", "1");
    expect(await page.page.$(".toolbar")).toBeNull();

    await page.typeInEditor(" more");
    await page.pressCtrl("/");
    await page.page.waitForSelector(".editor-wrapper .ProseMirror");
    await page.waitForEditorText("Title\nBody more");
    await page.waitForTabBar("[*a.md]");
    await page.waitForStored("quillora_source_mode", "0");
  });

  it.each([
    ["", 0],
    [", also when the source view's code arrives late", 1000],
  ])("brings a long Markdown tab to the same scroll offset in the other view, both ways%s", async (_, codeDelayMs) => {
    const text = Array.from({ length: 400 }, (_, i) => `Paragraph ${i} with some words in it.`).join("\n\n");
    const page = await openFiles({ "/d/long.md": text });
    await page.page.waitForFunction(() => (document.querySelector(".editor-content")?.scrollHeight ?? 0) > 6000);
    if (codeDelayMs > 0) {
      // Whatever the page loads from now on is the code of a view not shown yet.
      await page.page.setRequestInterception(true);
      page.page.on("request", (request) => void setTimeout(() => request.continue(), codeDelayMs));
    }
    await page.page.$eval(".editor-content", (e) => (e.scrollTop = 3000));
    await page.pressCtrl("/");
    await page.page.waitForFunction(() => Math.abs((document.querySelector(".source-editor")?.scrollTop ?? 0) - 3000) < 2, { timeout: 5000 });

    await page.page.$eval(".source-editor", (e) => (e.scrollTop = 1200));
    await page.pressCtrl("/");
    await page.page.waitForFunction(() => Math.abs((document.querySelector(".editor-content")?.scrollTop ?? 0) - 1200) < 2, { timeout: 5000 });
  });
});

describe("typing in the source views", () => {
  it("replaces the selection with two spaces on Tab in the plain text area", async () => {
    const page = await openFiles({ "/d/a.txt": "abcdef" });
    await page.page.waitForSelector(SOURCE);
    await page.selectInEditor(1, 3);
    await page.page.keyboard.press("Tab");
    await page.waitForEditorText("a  def");
    expect(await page.page.$eval(SOURCE, (a) => (a as HTMLTextAreaElement).selectionStart)).toBe(3);
    await page.page.keyboard.down("Shift");
    await page.page.keyboard.press("Tab");
    await page.page.keyboard.up("Shift");
    await page.waitForEditorText("a    def");
    await page.waitForTabBar("[*a.txt]");
  });

  it("indents the selected lines on Tab in the code editor, and Shift-Tab takes it back", async () => {
    const page = await openFiles({ "/d/a.js": "one;\ntwo;" });
    await page.page.waitForSelector(CODE);
    await page.pressCtrl("a");
    await page.page.keyboard.press("Tab");
    await page.waitForEditorText("  one;\n  two;");
    await page.page.keyboard.down("Shift");
    await page.page.keyboard.press("Tab");
    await page.page.keyboard.up("Shift");
    await page.waitForEditorText("one;\ntwo;");
  });

  it.each([
    ["the plain text area", "/d/a.txt", SOURCE],
    ["the code editor", "/d/a.yaml", CODE],
  ])("reports Korean typed through an input method in %s once, when the composition ends", async (_, path, field) => {
    const page = await openFiles({ [path]: "a: " });
    await page.page.waitForSelector(field);
    await page.typeInEditor("");
    await recordReports(page.page);
    await composeKorean(page.page);
    await page.waitForEditorText("a: 한글");
    await page.page.waitForFunction(() => (window as any).__reports.length >= 1);
    await page.waitForTabBar(`[*${path.split("/").pop()}]`);
    expect(await page.page.evaluate(() => (window as any).__reports.length)).toBe(1);
  });

  it("takes typing in the code editor into the tab without losing or repeating characters", async () => {
    const page = await openFiles({ "/d/a.css": "" });
    await page.page.waitForSelector(CODE);
    await page.typeInEditor("body { color: red; }");
    await page.waitForEditorText("body { color: red; }");
    await page.waitForTabBar("[*a.css]");
    await page.pressCtrl("s");
    const [write] = await page.waitForCalls("fs_write_text_file");
    expect(write.args).toMatchObject({ path: "/d/a.css", contents: "body { color: red; }" });
  });

  it("toggles a line comment on Ctrl+/ in a JavaScript tab and says that source mode is for Markdown", async () => {
    const page = await openFiles({ "/d/a.js": "let x = 1;" });
    await page.page.waitForSelector(CODE);
    await page.typeInEditor("");
    await page.pressCtrl("/");
    await page.waitForEditorText("// let x = 1;");
    await page.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent === "소스 모드는 마크다운 파일에서만 동작합니다");
    expect(await page.stored("quillora_source_mode")).toBe("0");
  });

  it("opens the code editor's search panel with its replace field on Ctrl+F", async () => {
    const page = await openFiles({ "/d/a.json": "{}" });
    await page.page.waitForSelector(CODE);
    await page.typeInEditor("");
    await page.pressCtrl("f");
    await page.page.waitForSelector(".cm-panels .cm-search input[name=replace]");
  });
});

describe("formatting", () => {
  it("formats a JSON tab on Ctrl+Shift+F, keeping its numbers as written, and the code editor shows it", async () => {
    const page = await openFiles({ "/d/a.json": '{"big":12345678901234567890,"f":1.0}' });
    await page.page.waitForSelector(CODE);
    await page.pressCtrl("F", true);
    await page.waitForEditorText('{\n  "big": 12345678901234567890,\n  "f": 1.0\n}');
    await page.waitForTabBar("[*a.json]");
  });

  it("formats the text read back from disk after a reload", async () => {
    const page = await openFiles({ "/d/a.json": "[1]" });
    await page.page.waitForSelector(CODE);
    await page.pushAnswers("Yes");
    await page.page.evaluate(() => {
      (window as any).__fakeHost.setFile("/d/a.json", { text: '{"reloaded":true}', mtime: 5000 });
      window.dispatchEvent(new Event("focus"));
    });
    await page.waitForEditorText('{"reloaded":true}');
    await page.pressCtrl("F", true);
    await page.waitForEditorText('{\n  "reloaded": true\n}');
  });

  it("leaves a YAML tab with a comment as it is and says why, and leaves invalid JSON without a word", async () => {
    const page = await openFiles({ "/d/b.json": "[1,", "/d/a.yaml": "# keep me\nkey:    value\n" });
    await page.page.waitForSelector(CODE);
    await page.pressCtrl("F", true);
    await page.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent?.includes("YAML"));
    await page.waitForEditorText("# keep me\nkey:    value\n");

    await page.pressCtrl("Tab", true);
    await page.waitForEditorText("[1,");
    await page.page.waitForFunction(() => !document.querySelector(".app-toast"), { timeout: 5000 });
    await page.pressCtrl("F", true);
    await page.pressCtrl("F", true);
    await page.waitForEditorText("[1,");
    expect(await page.page.$(".app-toast")).toBeNull();
    await page.waitForTabBar("[b.json] a.yaml");
  });
});

describe("the HTML preview", () => {
  const PAGE = "<!doctype html><html><head><title>t</title></head><body><p id=p>Hi</p><script>document.title='ran'</script></body></html>";

  it("shows an HTML tab in a sandboxed frame without scripts or same-origin rights, with the padding style", async () => {
    const page = await openFiles({ "/d/a.md": "text", "/d/p.html": PAGE });
    await page.page.waitForSelector(CODE);
    await page.pressCtrl("P", true);
    const frame = await page.page.waitForSelector("iframe.html-preview-frame");
    expect(await frame!.evaluate((f) => [f.getAttribute("sandbox"), f.getAttribute("title")])).toEqual(["allow-popups allow-forms allow-modals", "HTML Preview"]);
    expect(await frame!.evaluate((f) => (f as HTMLIFrameElement).srcdoc)).toBe(PAGE.replace("<head>", '<head><style id="ql-preview-pad">html{box-sizing:border-box}body{margin:0;padding:24px clamp(16px,6vw,64px)}</style>'));
    const content = await frame!.contentFrame();
    await content!.waitForSelector("#p");
    expect(await content!.evaluate(() => document.title)).toBe("t");
    expect(await page.page.$eval(".html-preview-label", (l) => l.textContent)).toBe("HTML 미리보기 (sandbox · 스크립트 비실행)");
    await page.waitForStored("quillora_html_preview", "1");

    await page.pressCtrl("Tab", true);
    await page.page.waitForSelector(".editor-wrapper .ProseMirror");
    await page.pressCtrl("P", true);
    await page.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent === "미리보기는 HTML 파일에서만 동작합니다");
    await page.pressCtrl("Tab", true);
    await page.page.waitForSelector("iframe.html-preview-frame");
  });

  it("hands the tab's own text, without the padding, to the host for the default browser", async () => {
    const page = await openFiles({ "/d/p.html": "<p>raw</p>" }, { quillora_html_preview: "1" });
    await page.page.waitForSelector(".html-preview-open");
    await page.page.click(".html-preview-open");
    const [call] = await page.waitForCalls("preview_open_in_browser");
    expect(call.args).toEqual({ html: "<p>raw</p>" });
  });
});

describe("the plain text view of a text too large for a text area", () => {
  const LARGE = Array.from({ length: 12_000 }, (_, i) => `line ${i} of a large text`).join("\n");
  const FIELD = ".editor-wrapper large-text-field.source-editor";

  it("shows the whole text, drawing only the lines near the visible part, and answers to value and selection like the text area", async () => {
    const page = await openFiles({ "/d/large.txt": LARGE });
    await page.page.waitForSelector(`${FIELD} .cm-content`);
    await page.waitForEditorText(LARGE);
    expect(await page.page.$(".editor-wrapper textarea")).toBeNull();
    const shown = await page.page.$eval(FIELD, (field) => ({
      focused: field.contains(document.activeElement),
      drawnLines: field.querySelectorAll(".cm-line").length,
      scrolls: field.scrollHeight > field.clientHeight * 10,
    }));
    expect(shown.focused).toBe(true);
    expect(shown.drawnLines).toBeLessThan(1_000);
    expect(shown.scrolls).toBe(true);

    const selected = await page.page.$eval(FIELD, (element) => {
      const field = element as unknown as HTMLTextAreaElement;
      field.setSelectionRange(5, 9);
      return { length: field.value.length, selected: field.value.slice(field.selectionStart, field.selectionEnd) };
    });
    expect(selected).toEqual({ length: LARGE.length, selected: "0 of" });
    // The status bar counts the whole selection, not only the part that is drawn.
    await page.pressCtrl("a");
    await page.page.waitForFunction((count: string) => document.querySelector(".statusbar-selection")?.textContent?.includes(count), {}, String(LARGE.length));
    await page.page.$eval(FIELD, (field) => (field as unknown as HTMLTextAreaElement).setSelectionRange(5, 9));
    await page.page.keyboard.press("Tab");
    await page.waitForEditorText(`${LARGE.slice(0, 5)}  ${LARGE.slice(9)}`);
    expect(await page.page.$eval(FIELD, (field) => (field as unknown as HTMLTextAreaElement).selectionStart)).toBe(7);
    await page.waitForTabBar("[*large.txt]");
  });

  it("draws the lines scrolled to when the field scrolls, as source mode's scroll offset sets it", async () => {
    const text = Array.from({ length: 6_000 }, (_, i) => `Paragraph ${i} with some words in it.`).join("\n\n");
    const page = await openFiles({ "/d/long.md": text }, { quillora_source_mode: "1" });
    await page.page.waitForSelector(`${FIELD} .cm-content`);
    await page.page.$eval(FIELD, (field) => (field.scrollTop = 30_000));
    // About 24 pixels a line and two lines a paragraph: the view holds paragraphs from about
    // 600 (and the first, which holds the cursor).
    await page.page.waitForFunction(
      (s: string) => {
        const drawn = [...document.querySelector(s)!.querySelectorAll(".cm-line")].map((line) => /^Paragraph (\d+)/.exec(line.textContent!)?.[1]);
        const numbers = drawn.filter((n) => n !== undefined).map(Number);
        return numbers.some((n) => n > 400 && n < 1000);
      },
      { timeout: 5000 },
      FIELD,
    );
  });
});
