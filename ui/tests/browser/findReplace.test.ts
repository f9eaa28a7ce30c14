import { describe, expect, it } from "vitest";
import type { Dialog } from "puppeteer-core";
import { useAppPages } from "./harness";
import type { AppPage } from "./harness";

const start = useAppPages();
const DOC = ".editor-content .ProseMirror";
const FIND = ".find-replace .find-input";

/** Opens `path` holding `text` (Markdown or text by its extension) and waits for its editor. */
async function openFile(path: string, text: string, storage: Record<string, string> = {}): Promise<AppPage> {
  const page = await start({ cliPath: path, files: { [path]: { text } }, storage });
  await page.page.waitForSelector(path.endsWith(".md") && storage.quillora_source_mode !== "1" ? `${DOC} > *` : ".editor-wrapper .source-editor");
  return page;
}

/** The bar as its user reads it: the count, then each highlight as number, text and "*" when current. Runs in the page. */
function readBar(): string {
  const count = document.querySelector(".find-count")?.textContent ?? "(no bar)";
  const marks = [...document.querySelectorAll<HTMLElement>(".ProseMirror mark[data-find]")].map(
    (mark) => `${mark.dataset.find}:${mark.textContent}${mark.style.backgroundColor === "rgb(255, 150, 50)" ? "*" : ""}`,
  );
  return [count, ...marks].join(" ");
}

const barState = (page: AppPage): Promise<string> => page.page.evaluate(readBar);

async function waitForBar(page: AppPage, expected: string): Promise<void> {
  try {
    await page.page.waitForFunction(`(${readBar})() === ${JSON.stringify(expected)}`, { timeout: 5000 });
  } catch {
    throw new Error(`The bar reads "${await barState(page)}", expected "${expected}"`);
  }
}

/** Opens the bar with Ctrl+F (Ctrl+H with `replace`) and types `query` into its find field. */
async function find(page: AppPage, query: string, replace = false): Promise<void> {
  await page.pressCtrl(replace ? "h" : "f");
  await page.page.waitForFunction((s: string) => document.activeElement === document.querySelector(s), {}, FIND);
  await page.page.keyboard.type(query);
}

async function replaceWith(page: AppPage, text: string, button: "Replace" | "Replace All"): Promise<void> {
  const field = (await page.page.$$(FIND))[1];
  await field.click({ count: 3 });
  await field.type(text);
  const buttons = await page.page.$$(".find-action");
  await buttons[button === "Replace" ? 0 : 1].click();
}

/** Saves the modified `path` with Ctrl+S and gives the text written. */
async function saved(page: AppPage, path: string): Promise<string> {
  const name = path.split("/").pop();
  // The change report after a change to hundreds of blocks can take longer than the tab
  // bar helper waits on a busy machine.
  await page.page.waitForSelector(".tabbar-tab.active .tabbar-tab-dot", { timeout: 15000 });
  await page.waitForTabBar(`[*${name}]`);
  await page.pressCtrl("s");
  await page.waitForTabBar(`[${name}]`);
  return page.page.evaluate((p: string) => (window as any).__fakeHost.fileText(p), path);
}

/**
 * Answers the page's prompt dialogs from the queue it gives, in order (null cancels), and
 * records their messages.
 */
function answerPrompts(page: AppPage): { queue: (string | null)[]; asked: string[] } {
  const answers = { queue: [] as (string | null)[], asked: [] as string[] };
  page.page.on("dialog", (dialog: Dialog) => {
    answers.asked.push(dialog.message());
    const answer = answers.queue.shift();
    void (answer === null || answer === undefined ? dialog.dismiss() : dialog.accept(answer));
  });
  return answers;
}

async function waitUntil(condition: () => boolean, what: string): Promise<void> {
  const deadline = Date.now() + 5000;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const waitForToast = (page: AppPage, text: string) =>
  page.page.waitForFunction((t: string) => document.querySelector(".app-toast")?.textContent === t, { timeout: 5000 }, text);

describe("the find bar over the WYSIWYG document", () => {
  it("finds whatever the letter case, numbers the matches, steps through them with Enter and Shift+Enter and closes with Escape", async () => {
    const page = await openFile("/d/a.md", "The theme\n\nno match here");
    await find(page, "the");
    await waitForBar(page, "1/2 1:The* 2:the");
    expect(await page.page.$eval("mark[data-find='2']", (m) => (m as HTMLElement).getAttribute("style"))).toBe(
      "background: rgb(255, 255, 0); color: rgb(51, 51, 51); border-radius: 2px;",
    );

    await page.page.keyboard.press("Enter");
    await waitForBar(page, "2/2 1:The 2:the*");
    await page.page.keyboard.press("Enter");
    await waitForBar(page, "1/2 1:The* 2:the");
    await page.page.keyboard.press("Enter");
    await waitForBar(page, "2/2 1:The 2:the*");
    await page.page.keyboard.down("Shift");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.up("Shift");
    await waitForBar(page, "2/2 1:The 2:the*");

    await page.page.keyboard.press("Escape");
    await waitForBar(page, "(no bar)");
    expect(await page.editorText()).toBe("The theme\nno match here");
    await page.waitForTabBar("[a.md]");
  });

  it("finds a query in bold and in plain text but not across the two, and shows no result for an empty query", async () => {
    const page = await openFile("/d/a.md", "**word** and word, **wo**rd");
    await find(page, "word");
    await waitForBar(page, "1/2 1:word* 2:word");
    for (let i = 0; i < 4; i++) await page.page.keyboard.press("Backspace");
    // Korean is the interface language until another is chosen.
    await waitForBar(page, "결과 없음");
    expect(await page.page.$eval(FIND, (input) => (input as HTMLInputElement).placeholder)).toBe("찾기...");
  });

  it("speaks the interface language", async () => {
    const page = await openFile("/d/a.md", "text", { quillora_lang: "ja" });
    await find(page, "zzz", true);
    await waitForBar(page, "結果なし");
    const texts = await page.page.$$eval(".find-replace button, .find-replace input", (elements) =>
      elements.map((e) => (e instanceof HTMLInputElement ? e.placeholder : `${e.textContent}|${e.getAttribute("title") ?? ""}`)),
    );
    expect(texts).toEqual(["検索...", "▲|前へ (Shift+Enter)", "▼|次へ (Enter)", "▾|置換を切替", "✕|", "置換...", "置換|", "すべて置換|"]);
    await page.page.click(".find-replace button[title='置換を切替']");
    expect(await page.page.$$(FIND)).toHaveLength(1);
  });

  it("replaces the current match as one edit to undo, and all matches as one more", async () => {
    const page = await openFile("/d/a.md", "concat cat\n\n*cat* cat\n\ncat `cat` cat", { quillora_lang: "en" });
    await find(page, "cat", true);
    await waitForBar(page, "1/7 1:cat* 2:cat 3:cat 4:cat 5:cat 6:cat 7:cat");
    await replaceWith(page, "", "Replace");
    await waitForBar(page, "1/6 1:cat* 2:cat 3:cat 4:cat 5:cat 6:cat");
    await page.waitForTabBar("[*a.md]");
    expect(await page.editorText()).toBe("con cat\ncat cat\ncat cat cat");

    await replaceWith(page, "dog", "Replace All");
    await waitForBar(page, "No results");
    expect(await page.editorText()).toBe("con dog\ndog dog\ndog dog dog");
    expect(await saved(page, "/d/a.md")).toBe("con dog\n\n*dog* dog\n\ndog `dog` dog\n");

    await page.page.focus(DOC);
    await page.pressCtrl("z");
    await page.waitForEditorText("con cat\ncat cat\ncat cat cat");
    await page.pressCtrl("z");
    await page.waitForEditorText("concat cat\ncat cat\ncat cat cat");
  });

  it("keeps Enter's editing effect in the document and moves to the next match", async () => {
    const page = await openFile("/d/a.md", "one two one");
    await find(page, "one");
    await waitForBar(page, "1/2 1:one* 2:one");
    await page.page.evaluate((selector: string) => {
      const text = document.querySelector(selector)!.firstChild!.firstChild!;
      getSelection()!.collapse(text, 3);
    }, `${DOC} p`);
    await page.page.focus(DOC);
    await page.page.keyboard.press("Enter");
    await waitForBar(page, "2/2 1:one 2:one*");
    await page.waitForEditorText("one\n two one");
  });

  it("finds regular-expression characters, Korean, Japanese and emoji literally, in inline code but not in typeset math, changing nothing else", async () => {
    const untouched = "한글 문서, 日本語のテキスト";
    const page = await openFile("/d/a.md", `a.\\*[( and .\\*[(\n\n${untouched}\n\n😀😀 and \`code.*[(\` with $x.*[($\n`);
    await find(page, ".*[(", true);
    await waitForBar(page, "1/3 1:.*[(* 2:.*[( 3:.*[(");
    await replaceWith(page, "$&", "Replace All");
    await waitForBar(page, "결과 없음");
    expect(await page.page.$eval(`${DOC} p`, (p) => p.textContent)).toBe("a$& and $&");
    const markdown = await saved(page, "/d/a.md");
    expect(markdown).toContain(`\n\n${untouched}\n\n`);
    expect(markdown).toContain("`code$&` with $x.*[($");

    await page.page.click(FIND, { count: 3 });
    await page.page.keyboard.type("テキスト");
    await waitForBar(page, "1/1 1:テキスト*");
    await page.page.click(FIND, { count: 3 });
    await page.page.keyboard.type("한글");
    await waitForBar(page, "1/1 1:한글*");
    await page.page.click(FIND, { count: 3 });
    await page.page.keyboard.type("😀");
    await waitForBar(page, "1/2 1:😀* 2:😀");
    // Half of one emoji and half of the next are never a match.
    await page.page.$eval(FIND, (input) => {
      (input as HTMLInputElement).value = "\uDE00\uD83D";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await waitForBar(page, "결과 없음");
  });

  it("counts a match in a block a long document has not drawn, and scrolls it into the middle of the view", async () => {
    const blocks = Array.from({ length: 600 }, (_, i) => (i === 550 ? "the needle is here" : `Paragraph ${i} of filler text.`));
    const page = await openFile("/d/a.md", blocks.join("\n\n"));
    expect(await page.page.$$eval(`${DOC} > *`, (children) => children.filter((c) => c.textContent?.includes("needle")).length)).toBe(0);
    await find(page, "needle");
    await page.page.waitForFunction(
      () => {
        const mark = document.querySelector("mark[data-find='1']");
        const area = document.querySelector(".editor-content")!.getBoundingClientRect();
        const box = mark?.getBoundingClientRect();
        return box !== undefined && box.top > area.top && box.bottom < area.bottom;
      },
      { timeout: 10000 },
    );
    expect(await barState(page)).toBe("1/1 1:needle*");
  });
});

describe("the find bar over a long document", () => {
  it("counts and numbers every match, marks those drawn, follows typing, steps to the last and replaces all as one change", async () => {
    const section = (i: number) => `## Part ${i} needle\n\nText ${i} with a needle.\n\n\`\`\`js\nconst needle = ${i};\n\`\`\``;
    const text = Array.from({ length: 200 }, (_, i) => section(i)).join("\n\n") + "\n";
    const page = await openFile("/d/long.md", text, { quillora_lang: "en" });
    await find(page, "needle", true);
    await page.page.waitForFunction(() => document.querySelector(".find-count")?.textContent === "1/600", { timeout: 30000 });
    // Over a long document the highlights follow once the query rests.
    await page.page.waitForSelector("mark[data-find='1']", { timeout: 30000 });
    const drawnMarks = await page.page.$$eval("mark[data-find]", (marks) => marks.length);
    expect(drawnMarks).toBeGreaterThan(0);
    expect(drawnMarks).toBeLessThan(600);

    // Typing before a match moves its highlight along.
    await page.page.evaluate((selector: string) => {
      const heading = document.querySelector(selector)!.firstChild!;
      getSelection()!.collapse(heading, 0);
    }, `${DOC} h2:nth-of-type(2)`);
    await page.page.focus(DOC);
    await page.page.keyboard.type("ab ");
    await page.page.waitForFunction(() => document.querySelector(".ProseMirror h2:nth-of-type(2)")?.textContent === "ab Part 1 needle");
    expect(await page.page.$eval("mark[data-find='4']", (mark) => mark.textContent)).toBe("needle");

    await page.page.focus(FIND);
    await page.page.keyboard.down("Shift");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.up("Shift");
    await page.page.waitForFunction(
      () => {
        const mark = document.querySelector<HTMLElement>("mark[data-find='600']");
        const area = document.querySelector(".editor-content")!.getBoundingClientRect();
        const box = mark?.getBoundingClientRect();
        return document.querySelector(".find-count")?.textContent === "600/600" && mark?.style.backgroundColor === "rgb(255, 150, 50)" && box!.top > area.top && box!.bottom < area.bottom;
      },
      { timeout: 30000 },
    );

    await replaceWith(page, "pin", "Replace All");
    await page.page.waitForFunction(() => document.querySelector(".find-count")?.textContent === "No results", { timeout: 30000 });
    expect(await barState(page)).toBe("No results");
    const replaced = text.replaceAll("needle", "pin").replace("## Part 1 ", "## ab Part 1 ");
    expect(await saved(page, "/d/long.md")).toBe(replaced);
    await page.page.focus(DOC);
    await page.pressCtrl("z");
    await page.page.waitForFunction(() => document.querySelector(".ProseMirror h2")?.textContent === "Part 0 needle");
    expect(await saved(page, "/d/long.md")).toBe(text.replace("## Part 1 ", "## ab Part 1 "));
  });

  it("shows the count at once and the highlights once the query rests, stepped through or edited meanwhile", async () => {
    const text = Array.from({ length: 1500 }, (_, i) => `Paragraph ${i} has a needle.`).join("\n\n") + "\n";
    const page = await openFile("/d/many.md", text);
    await page.pressCtrl("f");
    await page.page.waitForFunction((s: string) => document.activeElement === document.querySelector(s), {}, FIND);

    // Typed and stepped to the next match in one task, before the query can rest. A timer
    // set after the search's, and longer, runs after the highlights would have been drawn.
    const stepped = await page.page.evaluate(async (selector: string) => {
      const field = document.querySelector<HTMLInputElement>(selector)!;
      field.value = "needle";
      field.dispatchEvent(new Event("input", { bubbles: true }));
      await Promise.resolve();
      const counted = `${document.querySelector(".find-count")!.textContent} with ${document.querySelectorAll("mark[data-find]").length} highlights`;
      field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
      await new Promise((resolve) => setTimeout(resolve, 1000));
      return counted;
    }, FIND);
    expect(stepped).toBe("1/1500 with 0 highlights");
    await page.page.waitForFunction(currentInView, { timeout: 15000 }, 2);
    expect(await page.page.$eval(".find-count", (count) => count.textContent)).toBe("2/1500");
    await waitForHighlightsOnScreen(page);

    // A new query, then an edit of the document before its highlights are drawn: they are
    // drawn where the matches have moved to.
    await page.page.evaluate((selector: string) => {
      const field = document.querySelector<HTMLInputElement>(selector)!;
      field.value = "has a";
      field.dispatchEvent(new Event("input", { bubbles: true }));
      const editor = document.querySelector<HTMLElement>(".ProseMirror")!;
      const area = document.querySelector(".editor-content")!.getBoundingClientRect();
      const paragraph = [...editor.querySelectorAll("p")].find((p) => p.getBoundingClientRect().top > area.top)!;
      editor.focus();
      getSelection()!.collapse(paragraph.firstChild, 0);
      document.execCommand("insertText", false, "An ");
    }, FIND);
    await page.page.waitForFunction(() => [...document.querySelectorAll(".ProseMirror p")].some((p) => p.textContent!.startsWith("An Paragraph")));
    await page.page.waitForFunction(() => document.querySelector("mark[data-find]")?.textContent === "has a", { timeout: 15000 });
    await waitForHighlightsOnScreen(page);
    expect(await page.page.$$eval("mark[data-find]", (marks) => [...new Set(marks.map((mark) => mark.textContent))])).toEqual(["has a"]);
    expect(await page.page.$eval(".find-count", (count) => count.textContent)).toBe("1/1500");
  });
});

/**
 * How the paragraphs on screen read, each "Paragraph i has a needle.": "none" when none is
 * on screen, else "ok" when each shows a highlight numbered i + 1, else the first that does
 * not, with what it shows. Runs in the page.
 */
function highlightsOnScreen(): string {
  const area = document.querySelector(".editor-content")!.getBoundingClientRect();
  const onScreen = [...document.querySelectorAll<HTMLElement>(".ProseMirror > p")].filter((paragraph) => {
    const box = paragraph.getBoundingClientRect();
    return box.height > 0 && box.bottom > area.top && box.top < area.bottom;
  });
  if (onScreen.length === 0) return "none";
  const wrong = onScreen.find((paragraph) => {
    const number = Number(/Paragraph (\d+)/.exec(paragraph.textContent!)![1]) + 1;
    return paragraph.querySelector<HTMLElement>("mark[data-find]")?.dataset.find !== String(number);
  });
  return wrong ? `${wrong.textContent} shows ${wrong.querySelector("mark")?.outerHTML ?? "no highlight"}` : "ok";
}

async function waitForHighlightsOnScreen(page: AppPage): Promise<void> {
  try {
    await page.page.waitForFunction(`(${highlightsOnScreen})() === "ok"`, { timeout: 15000 });
  } catch {
    throw new Error(`On screen: ${await page.page.evaluate(highlightsOnScreen)}`);
  }
}

// Whether match `number` shows in the view as the current match.
function currentInView(number: number): boolean {
  const mark = document.querySelector<HTMLElement>(`mark[data-find='${number}']`);
  const area = document.querySelector(".editor-content")!.getBoundingClientRect();
  const box = mark?.getBoundingClientRect();
  return mark?.style.backgroundColor === "rgb(255, 150, 50)" && box!.top > area.top && box!.bottom < area.bottom;
}

describe("the find bar's highlights over a document with matches all over it", () => {
  it.each([
    { kind: "drawn whole", paragraphs: 300 },
    { kind: "drawn only near the view", paragraphs: 1500 },
  ])("in a document $kind, highlights the matches scrolled into view and the current one after a jump", async ({ paragraphs }) => {
    const text = Array.from({ length: paragraphs }, (_, i) => `Paragraph ${i} has a needle.`).join("\n\n") + "\n";
    const page = await openFile("/d/many.md", text);
    await find(page, "needle");
    await page.page.waitForFunction((n: number) => document.querySelector(".find-count")?.textContent === `1/${n}`, { timeout: 30000 }, paragraphs);
    await waitForHighlightsOnScreen(page);
    // Only the matches near the view are highlighted, not every one.
    expect(await page.page.$$eval("mark[data-find]", (marks) => marks.length)).toBeLessThan(paragraphs / 2);

    await page.page.$eval(".editor-content", (scroller) => (scroller.scrollTop = scroller.scrollHeight));
    await page.page.waitForFunction(`document.querySelector("mark[data-find='${paragraphs}']") !== null`, { timeout: 15000 });
    await waitForHighlightsOnScreen(page);

    // From the last match to the first, far above: drawn, current and in the middle of the view.
    await page.page.keyboard.down("Shift");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.up("Shift");
    await page.page.waitForFunction(currentInView, { timeout: 15000 }, paragraphs);
    await page.page.keyboard.press("Enter");
    await page.page.waitForFunction(currentInView, { timeout: 15000 }, 1);
    expect(await page.page.$eval(".find-count", (count) => count.textContent)).toBe(`1/${paragraphs}`);
    await waitForHighlightsOnScreen(page);
    // Highlights are display-only: the tab is still unmodified.
    await page.waitForTabBar("[many.md]");
  });
});

describe("find and replace in the plain text area", () => {
  it("in a text file replaces every occurrence with the replacement taken literally and says how many", async () => {
    const page = await openFile("/d/notes.txt", "Cat, cat and CAT.", { quillora_lang: "en" });
    const prompts = answerPrompts(page);
    prompts.queue.push("cat", "$&");
    await page.pressCtrl("h");
    await waitForToast(page, "3건 바꿈");
    expect(prompts.asked).toEqual(["Find...", "Replace..."]);
    await page.waitForEditorText("$&, $& and $&.");
    await page.waitForTabBar("[*notes.txt]");

    prompts.queue.push("dog", "cat");
    await page.pressCtrl("h");
    await waitForToast(page, "No results");
    await page.waitForEditorText("$&, $& and $&.");
  });

  it("in a text too large for the text area replaces in its whole text", async () => {
    const line = "a line of the large text with a cat in it\n";
    const text = line.repeat(3000);
    const page = await openFile("/d/large.txt", text, { quillora_lang: "en" });
    await page.page.waitForSelector("large-text-field.source-editor .cm-content");
    const prompts = answerPrompts(page);
    prompts.queue.push("CAT", "dog");
    await page.pressCtrl("h");
    await waitForToast(page, "3000건 바꿈");
    await page.page.waitForFunction(
      // The replaced text gets a new view, made asynchronously: for a moment there is none.
      (want) => (document.querySelector(".editor-wrapper .source-editor") as (HTMLElement & { value: string }) | null)?.value === want,
      {},
      text.replaceAll("cat", "dog"),
    );
  });

  it("in a text too large for the text area shows a replace taken back by another, back to the text typed last", async () => {
    const text = "a line of the large text with a bird in it\n".repeat(3000);
    const page = await openFile("/d/large.txt", text, { quillora_lang: "en" });
    await page.page.waitForSelector("large-text-field.source-editor .cm-content");
    await page.typeInEditor("cat");
    await page.waitForEditorText(`${text}cat`);
    const prompts = answerPrompts(page);
    // The shortcut first hands what was typed to the tab; each replace then comes back to the view.
    for (const [find, replacement] of [["cat", "dog"], ["dog", "cat"]]) {
      prompts.queue.push(find, replacement);
      await page.pressCtrl("h");
      await page.waitForEditorText(`${text}${replacement}`);
    }
  });

  it.each([
    ["asks in a text file", "/d/notes.txt", "text", "h"],
    ["opens the code editor's panel", "/d/data.json", "json", "f"],
  ])("%s when the shortcut comes while the view's code is still loading", async (_, path, fileType, key) => {
    const page = await start({
      files: { "/d/a.md": { text: "# A" }, [path]: { text: '"cat"' } },
      storage: {
        quillora_open_tabs: JSON.stringify([
          { filePath: "/d/a.md", fileName: "a.md", fileType: "markdown" },
          { filePath: path, fileName: path.split("/").pop(), fileType },
        ]),
        quillora_active_tab: "/d/a.md",
        quillora_lang: "en",
      },
    });
    await page.page.waitForSelector(`${DOC} h1`);
    // The find bar brings the prompts' code with it: only the view's code is left to load.
    await page.pressCtrl("f");
    await page.page.waitForSelector(FIND);
    await page.page.keyboard.press("Escape");
    // What the page loads from now on is the code of the view not shown yet, held back until let go.
    const held: (() => void)[] = [];
    await page.page.setRequestInterception(true);
    page.page.on("request", (request) => void held.push(() => request.continue()));
    await page.page.click(".tabbar-tab:last-child");
    await page.page.waitForSelector(".editor-wrapper .source-pending");
    const prompts = answerPrompts(page);
    prompts.queue.push("cat", "dog");
    await page.pressCtrl(key);
    await waitUntil(() => held.length > 0, "the view's code to be asked for");
    await page.page.setRequestInterception(false);
    for (const release of held.splice(0)) release();
    if (fileType === "text") {
      await waitForToast(page, "1건 바꿈");
      await page.waitForEditorText('"dog"');
    } else {
      await page.page.waitForSelector(".cm-panels .cm-search", { timeout: 5000 });
    }
  });

  it("in source mode selects the next occurrence after the caret, wrapping to the start", async () => {
    const page = await openFile("/d/a.md", "# One\n\none two ONE", { quillora_source_mode: "1" });
    await page.page.$eval("textarea.source-editor", (area) => (area as HTMLTextAreaElement).setSelectionRange(3, 3));
    const prompts = answerPrompts(page);
    prompts.queue.push("one", "one", null);
    const selection = () => page.page.$eval("textarea.source-editor", (area) => [(area as HTMLTextAreaElement).selectionStart, (area as HTMLTextAreaElement).selectionEnd]);
    await page.pressCtrl("f");
    await page.page.waitForFunction(() => (document.querySelector("textarea.source-editor") as HTMLTextAreaElement).selectionStart === 7);
    expect(await selection()).toEqual([7, 10]);
    await page.pressCtrl("f");
    await page.page.waitForFunction(() => (document.querySelector("textarea.source-editor") as HTMLTextAreaElement).selectionStart === 15);
    await page.pressCtrl("f");
    await waitUntil(() => prompts.asked.length === 3, "the third prompt");
    expect(await page.page.$(".find-replace")).toBeNull();
    await page.page.$eval("textarea.source-editor", (area) => (area as HTMLTextAreaElement).setSelectionRange(18, 18));
    prompts.queue.push("one");
    await page.pressCtrl("f");
    await page.page.waitForFunction(() => (document.querySelector("textarea.source-editor") as HTMLTextAreaElement).selectionStart === 2);
    expect(await selection()).toEqual([2, 5]);
  });
});
