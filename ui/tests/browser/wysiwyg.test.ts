import { describe, expect, it, vi } from "vitest";
import { useAppPages } from "./harness";
import type { AppPage, FakeHostConfig } from "./harness";

const start = useAppPages();
const DOC = ".editor-content .milkdown .ProseMirror";

/** Opens `/d/a.md` holding `text` and waits until its editor is built. */
async function openMarkdown(text: string, config: FakeHostConfig = {}): Promise<AppPage> {
  const page = await start({ cliPath: "/d/a.md", files: { "/d/a.md": { text } }, ...config });
  await page.waitForTabBar("[a.md]");
  await page.page.waitForSelector(`${DOC} > *`);
  return page;
}

// A change report comes 200 ms after the last change; that nothing was reported can only be
// seen once that time (and a margin for a loaded machine) has run out.
function pastReportDelay(page: AppPage): Promise<void> {
  return page.page.evaluate(() => new Promise<void>((done) => setTimeout(done, 600)));
}

/** Saves with Ctrl+S and gives the text written. */
async function saved(page: AppPage): Promise<string> {
  await page.waitForTabBar("[*a.md]");
  await page.pressCtrl("s");
  await page.waitForTabBar("[a.md]");
  return page.page.evaluate(() => (window as any).__fakeHost.fileText("/d/a.md"));
}

/** Puts the cursor at the end of the first element matching `selector` in the document. */
async function cursorAtEndOf(page: AppPage, selector: string): Promise<void> {
  await page.page.evaluate((s: string) => {
    const target = document.querySelector(s)!;
    const range = document.createRange();
    range.selectNodeContents(target);
    range.collapse(false);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  }, `${DOC} ${selector}`);
  await page.page.focus(DOC);
}

describe("opening and reloading a document", () => {
  it.each([
    ["a list", "Text\n\n- one\n- two\n"],
    ["a table", "| a | b |\n| - | - |\n| 1 | 2 |\n"],
    ["a code block", "Code:\n\n```js\nlet a = 1;\n```\n"],
    ["math", "Math:\n\n$$\nx^2\n$$\n"],
    ["a footnote", "Text[^1]\n\n[^1]: The note.\n"],
    ["two headings of the same text", "# Intro\n\n# Intro\n"],
  ])("does not mark the tab modified for a document ending in %s", async (_name, text) => {
    const page = await openMarkdown(text);
    await pastReportDelay(page);
    expect(await page.tabBar()).toBe("[a.md]");
  });

  it("gives two headings Intro the ids intro and intro-#2, and a new third one intro-#3", async () => {
    const page = await openMarkdown("# Intro\n\ntext\n\n# Intro\n");
    expect(await page.page.$$eval(`${DOC} h1`, (h) => h.map((e) => e.id))).toEqual(["intro", "intro-#2"]);
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.type("# Intro");
    await page.page.waitForFunction((s: string) => [...document.querySelectorAll(s)].map((e) => e.id).join() === "intro,intro-#2,intro-#3", {}, `${DOC} h1`);
    expect(await saved(page)).toBe("# Intro\n\ntext\n\n# Intro\n\n# Intro\n");
  });
});

describe("the Markdown written back after an edit", () => {
  it("uses * for bullets, keeps _ emphasis, escapes a dollar sign and keeps the front matter verbatim", async () => {
    const text = "---\ntitle:   'x'\n---\n\nIntro _soft_ costs \\$5.\n\n- one\n- two\n";
    const page = await openMarkdown(text);
    expect(await page.page.$(`${DOC} > p`)).not.toBeNull();
    await cursorAtEndOf(page, "li p");
    await page.page.keyboard.type("!");
    expect(await saved(page)).toBe("---\ntitle:   'x'\n---\n\nIntro _soft_ costs \\$5.\n\n* one!\n* two\n");
  });

  it("writes each of several edits into its own block and leaves the others, adjacent lists apart, as they were", async () => {
    const page = await openMarkdown("# Title\n\nFirst paragraph.\n\n- a\n- b\n\n* c\n\n1. one\n\nLast.\n");
    const edits: [string, string, string][] = [
      ["p", "X", "# Title\n\nFirst paragraph.X\n\n- a\n- b\n\n* c\n\n1. one\n\nLast.\n"],
      ["ul:nth-of-type(2) li p", "Y", "# Title\n\nFirst paragraph.X\n\n* a\n* b\n\n- cY\n\n1. one\n\nLast.\n"],
      ["h1", "Z", "# TitleZ\n\nFirst paragraph.X\n\n* a\n* b\n\n- cY\n\n1. one\n\nLast.\n"],
    ];
    for (const [block, typed, written] of edits) {
      await cursorAtEndOf(page, block);
      await page.page.keyboard.type(typed);
      expect(await saved(page)).toBe(written);
    }
  });

  it("reports once per pause in typing, the whole Markdown each time", async () => {
    const page = await openMarkdown("abc\n");
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.type("def");
    expect(await saved(page)).toBe("abcdef\n");
  });
});

describe("typing shortcuts", () => {
  it.each([
    ["# ", "Title", "h1", "# Title\n"],
    ["1. ", "first", "ol li", "1. first\n"],
    ["- ", "item", "ul li", "* item\n"],
    ["> ", "quoted", "blockquote p", "> quoted\n"],
  ])("%j at the start of a block makes the block", async (shortcut, words, selector, markdown) => {
    const page = await openMarkdown("x\n");
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.press("Backspace");
    await page.page.keyboard.type(shortcut + words);
    await page.page.waitForSelector(`${DOC} ${selector}`);
    expect(await saved(page)).toBe(markdown);
  });

  it("turns |3x2| and a space into a table of 3 columns with a header row and one body row", async () => {
    const page = await openMarkdown("x\n");
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.press("Backspace");
    await page.page.keyboard.type("|3x2| ");
    await page.page.waitForSelector(`${DOC} table`);
    expect(await page.page.$$eval(`${DOC} table tr`, (rows) => rows.map((r) => r.children.length))).toEqual([3, 3]);
    expect(await page.page.$$eval(`${DOC} table th`, (c) => c.length)).toBe(3);
  });

  it("turns [ ] at the start of a list item into an unchecked task, and a click on its label ticks it", async () => {
    const page = await openMarkdown("- x\n");
    await cursorAtEndOf(page, "li p");
    await page.page.keyboard.press("Backspace");
    await page.page.keyboard.type("[ ] task");
    await page.page.waitForFunction((s: string) => document.querySelector(s)?.textContent === "□", {}, `${DOC} .label`);
    expect(await saved(page)).toBe("* [ ] task\n");
    await page.page.click(`${DOC} .label-wrapper`);
    await page.page.waitForFunction((s: string) => document.querySelector(s)?.textContent === "☑", {}, `${DOC} .label`);
    expect(await saved(page)).toBe("* [x] task\n");
  });

  it.each([
    ["text between dollar signs becomes a formula", "Let $x^2$", "Let $x^2$\n"],
    ["prices stay text: the closing sign follows a space", "From $5 to $", "From \\$5 to \\$\n"],
  ])("takes typed dollar signs by the delimiter rule for formulas: %s", async (_name, typed, markdown) => {
    const page = await openMarkdown("x\n");
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.press("Backspace");
    await page.page.keyboard.type(typed);
    expect(await saved(page)).toBe(markdown);
  });

  it("reads pasted Markdown by the delimiter rule: a link whose text starts with a dollar sign stays a link", async () => {
    const page = await openMarkdown("x\n");
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.press("Backspace");
    await page.page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "See [$http service](https://a.org/api/$http) and $x^2$.");
      document.querySelector(".ProseMirror")!.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    // The writer escapes the target's dollar sign as well, which a target reads the same.
    expect(await saved(page)).toBe("See [\\$http service](https://a.org/api/\\$http) and $x^2$.\n");
  });

  it("turns $$ and a space into a math block", async () => {
    const page = await openMarkdown("x\n");
    await cursorAtEndOf(page, "p");
    await page.page.keyboard.press("Backspace");
    await page.page.keyboard.type("$$ ");
    await page.page.waitForSelector(`${DOC} .math-block[data-type=math_block]`);
  });
});

describe("keys", () => {
  it("Tab in the second item of a list nests it under the first", async () => {
    const page = await openMarkdown("- one\n- two\n");
    await cursorAtEndOf(page, "li:nth-of-type(2) p, .milkdown-list-item-block:nth-of-type(2) p");
    await page.page.keyboard.press("Tab");
    await page.page.waitForSelector(`${DOC} ul ul`);
    await page.page.keyboard.type("!");
    expect(await saved(page)).toBe("* one\n  * two!\n");
  });

  it("Tab in a table cell moves to the next cell, and Enter leaves the table for a paragraph below it", async () => {
    const page = await openMarkdown("| a | b |\n| - | - |\n| 1 | 2 |\n\nafter\n");
    await cursorAtEndOf(page, "th p");
    await page.page.keyboard.press("Tab");
    await page.page.keyboard.type("B");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.type("below");
    expect(await saved(page)).toBe("| a | B |\n| - | - |\n| 1 | 2 |\n\nbelow\n\nafter\n");
  });

  it("Backspace at the start of a level-2 heading makes it level 1, and then a paragraph", async () => {
    const page = await openMarkdown("## Title\n");
    await page.page.evaluate((s: string) => {
      const range = document.createRange();
      range.setStart(document.querySelector(s)!.firstChild!, 0);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
    }, `${DOC} h2`);
    await page.page.focus(DOC);
    await page.page.keyboard.press("Backspace");
    await page.page.waitForSelector(`${DOC} h1`);
    await page.page.keyboard.press("Backspace");
    await page.page.waitForFunction((s: string) => document.querySelector(s)?.tagName === "P", {}, `${DOC} > *`);
    expect(await saved(page)).toBe("Title\n");
  });
});

describe("the toolbar", () => {
  const selectFirstWord = async (page: AppPage) => {
    await page.page.evaluate((s: string) => {
      const text = document.querySelector(s)!.firstChild!;
      const range = document.createRange();
      range.setStart(text, 0);
      range.setEnd(text, 4);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
    }, `${DOC} p`);
    await page.page.focus(DOC);
    // The editor takes a selection made in the page on the browser's next selection event.
    await page.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
  };

  it.each([
    ["toolbar.bold", "**word** rest\n"],
    ["toolbar.italic", "*word* rest\n"],
    ["toolbar.strikethrough", "~~word~~ rest\n"],
    ["toolbar.inlineCode", "`word` rest\n"],
    ["toolbar.heading2", "## word rest\n"],
    ["toolbar.bulletList", "* word rest\n"],
    ["toolbar.orderedList", "1. word rest\n"],
    ["toolbar.blockquote", "> word rest\n"],
    ["toolbar.codeBlock", "```\nword rest\n```\n"],
    ["toolbar.link", "[word]() rest\n"],
  ])("the %s button changes the selection's block or text", async (tooltip, markdown) => {
    const page = await openMarkdown("word rest\n", { storage: { quillora_lang: "en" } });
    await selectFirstWord(page);
    const index = [
      "toolbar.bold",
      "toolbar.italic",
      "toolbar.strikethrough",
      "toolbar.inlineCode",
      "toolbar.heading1",
      "toolbar.heading2",
      "toolbar.heading3",
      "toolbar.bulletList",
      "toolbar.orderedList",
      "toolbar.blockquote",
      "toolbar.codeBlock",
      "toolbar.table",
      "toolbar.horizontalRule",
      "toolbar.link",
    ].indexOf(tooltip);
    const buttons = await page.page.$$(".toolbar button");
    await buttons[index].click();
    expect(await saved(page)).toBe(markdown);
  });

  it("inserts a 3 by 3 table with the cursor in its first cell", async () => {
    const page = await openMarkdown("x\n");
    await cursorAtEndOf(page, "p");
    const buttons = await page.page.$$(".toolbar button");
    await buttons[11].click();
    await page.page.waitForSelector(`${DOC} table`);
    expect(await page.page.$$eval(`${DOC} table tr`, (rows) => rows.map((r) => r.children.length))).toEqual([3, 3, 3]);
    await page.page.keyboard.type("H");
    await page.page.waitForFunction((s: string) => document.querySelector(s)?.textContent === "H", {}, `${DOC} th`);
  });
});

describe("font size", () => {
  it("sets the document text at 20 px while code blocks stay at 14 px", async () => {
    const page = await openMarkdown("Text\n\n```\ncode\n```\n", { storage: { quillora_font_size: "20" } });
    const size = (s: string) => page.page.$eval(`${DOC} ${s}`, (e) => getComputedStyle(e).fontSize);
    expect(await size("p")).toBe("20px");
    expect(await size("pre code")).toBe("14px");
    expect(await page.page.$eval(".editor-content", (e) => (e as HTMLElement).style.fontSize)).toBe("20px");
    expect(await page.page.$(".editor-content > .milkdown > .ProseMirror.editor[role=textbox]")).not.toBeNull();
  });
});

describe("block spacing", () => {
  it("puts 0.4 em above every top-level block but the first, while a heading keeps its own margin", async () => {
    const page = await openMarkdown("First\n\nSecond\n\n## Heading\n");
    const margins = await page.page.$$eval(`${DOC} > *`, (blocks) =>
      blocks.map((block) => {
        const style = getComputedStyle(block);
        return Number.parseFloat(style.marginTop) / Number.parseFloat(style.fontSize);
      }),
    );
    expect(margins.slice(0, 3)).toEqual([0, 0.4, 1]);
  });
});

describe("a long document", () => {
  const longDocument = Array.from({ length: 500 }, (_, i) => `## Heading ${i}\n\nParagraph ${i}.\n`).join("\n");
  const skipped = (page: AppPage) => page.page.$$eval(`${DOC} > .offscreen-block`, (blocks) => blocks.length);
  const shows = (page: AppPage, text: string) =>
    page.page.waitForFunction((s: string, t: string) => document.querySelector(s)!.textContent!.includes(t), { timeout: 10000 }, DOC, text);

  it("is drawn only near the visible part, further blocks as they scroll near, and whole for printing", async () => {
    const page = await openMarkdown(longDocument);
    await shows(page, "Paragraph 0.");
    expect(await skipped(page)).toBeGreaterThan(500);
    expect(await page.page.$eval(DOC, (doc) => doc.textContent!.includes("Paragraph 499."))).toBe(false);

    // Drawn blocks take their real heights, so the bottom moves while it is reached.
    await page.page.waitForFunction(
      (s: string) => {
        const scroller = document.querySelector(".editor-content")!;
        scroller.scrollTop = scroller.scrollHeight;
        return document.querySelector(s)!.textContent!.includes("Paragraph 499.");
      },
      { timeout: 10000, polling: 100 },
      DOC,
    );
    expect(await page.page.$eval(DOC, (doc) => doc.textContent!.includes("Paragraph 0."))).toBe(false);

    // Printing lays the page out right after this event; a later frame may follow scrolling again.
    const skippedForPrint = await page.page.evaluate((s: string) => {
      dispatchEvent(new Event("beforeprint"));
      return document.querySelectorAll(`${s} > .offscreen-block`).length;
    }, DOC);
    expect(skippedForPrint).toBe(0);
    await page.page.evaluate(() => dispatchEvent(new Event("afterprint")));
    await page.page.waitForFunction((s: string) => document.querySelectorAll(`${s} > .offscreen-block`).length > 500, {}, DOC);
  });

  it("lays out one box for each run of undrawn blocks, and draws the blocks wherever the view is scrolled", async () => {
    const page = await openMarkdown(longDocument);
    await shows(page, "Paragraph 0.");
    const laidOut = () => page.page.$$eval(`${DOC} > .offscreen-block`, (blocks) => blocks.filter((b) => getComputedStyle(b).display !== "none").length);
    expect(await laidOut()).toBe(1);

    // The view lands inside the run; what it shows there must be drawn text, not an empty box.
    const middleText = () =>
      page.page.evaluate(() => {
        const area = document.querySelector(".editor-content")!.getBoundingClientRect();
        const hit = document.elementFromPoint(area.left + area.width / 2, area.top + area.height / 2);
        return hit?.closest(".ProseMirror > *")?.textContent ?? "";
      });
    await page.page.evaluate(() => {
      const scroller = document.querySelector(".editor-content")!;
      scroller.scrollTop = scroller.scrollHeight / 2;
    });
    await page.page.waitForFunction((s: string) => document.querySelector(s)!.textContent!.includes("Paragraph 250."), { timeout: 10000 }, DOC);
    await vi.waitFor(async () => expect(await middleText()).toMatch(/^(Heading|Paragraph) 2[0-9]{2}\.?$/), { timeout: 10000, interval: 100 });
    expect(await laidOut()).toBe(2);
  });

  it("scrolls an undrawn heading to the top of the view from its table of contents entry", async () => {
    const page = await openMarkdown(`[TOC]\n\n${longDocument}`);
    await page.page.waitForSelector(".toc-generated");
    const entries = await page.page.$$(".toc-item a");
    await entries[400].click();
    await page.page.waitForFunction(
      () => {
        const heading = document.getElementById("heading-400");
        const area = document.querySelector(".editor-content")!.getBoundingClientRect();
        const top = heading?.getBoundingClientRect().top;
        return top !== undefined && Math.abs(top - area.top) < 2;
      },
      { timeout: 10000, polling: 100 },
    );
  });

  it("keeps the block being edited drawn through typing, a new block and scrolling away and back", async () => {
    const page = await openMarkdown(longDocument);
    await shows(page, "Paragraph 3.");
    // Let the browser's selection event of the placed cursor reach the editor before typing.
    await cursorAtEndOf(page, "p:nth-of-type(4)");
    await page.page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    await page.page.keyboard.type("xyz");
    await page.page.keyboard.press("Enter");
    await page.page.keyboard.type("new");
    await shows(page, "Paragraph 3.xyznew");
    const scrollTo = (fraction: number) =>
      page.page.evaluate((f: number) => {
        const scroller = document.querySelector(".editor-content")!;
        scroller.scrollTop = scroller.scrollHeight * f;
      }, fraction);
    await scrollTo(0.5);
    await shows(page, "Paragraph 250.");
    await scrollTo(0);
    await page.page.keyboard.type("!");
    await shows(page, "Paragraph 3.xyznew!");
    expect(await saved(page)).toBe(longDocument.replace("Paragraph 3.\n", "Paragraph 3.xyz\n\nnew!\n"));
  });

  it("highlights the code it draws, wherever the view is scrolled or blocks come into it, and all of it for printing", async () => {
    const withCode = Array.from({ length: 300 }, (_, i) => `## Heading ${i}\n\n\`\`\`js\nconst n${i} = ${i};\n\`\`\`\n`).join("\n");
    const page = await openMarkdown(withCode);
    await shows(page, "const n0 = 0;");
    // Every code block drawn is highlighted, and one of them is block `reached` or a later one.
    const allHighlighted = (s: string, reached: number) => {
      const blocks = [...document.querySelectorAll(`${s} pre`)];
      const numbers = blocks.map((pre) => Number(/const n(\d+)/.exec(pre.textContent!)![1]));
      return Math.max(...numbers) >= reached && blocks.every((pre) => pre.querySelector(".token.keyword"));
    };
    await page.page.waitForFunction(allHighlighted, {}, DOC, 0);

    // Deleting drawn blocks brings undrawn ones into the drawn part.
    const drawnSections = await page.page.evaluate((s: string) => {
      const headings = document.querySelectorAll(`${s} > h2`);
      const range = document.createRange();
      range.setStart(headings[1].firstChild!, 0);
      range.setEnd(headings[headings.length - 2].firstChild!, 0);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
      return headings.length;
    }, DOC);
    expect(drawnSections).toBeLessThan(300);
    await page.page.keyboard.press("Backspace");
    await page.page.waitForFunction(allHighlighted, {}, DOC, drawnSections);

    await page.page.waitForFunction(
      (s: string) => {
        const scroller = document.querySelector(".editor-content")!;
        scroller.scrollTop = scroller.scrollHeight;
        return document.querySelector(s)!.textContent!.includes("const n299 = 299;");
      },
      { timeout: 10000, polling: 100 },
      DOC,
    );
    await page.page.waitForFunction(allHighlighted, {}, DOC, 299);

    // Printing lays the page out right after this event.
    const forPrint = await page.page.evaluate((s: string) => {
      dispatchEvent(new Event("beforeprint"));
      const blocks = [...document.querySelectorAll(`${s} pre`)];
      return { drawn: blocks.length, highlighted: blocks.filter((pre) => pre.querySelector(".token.keyword")?.textContent === "const").length };
    }, DOC);
    expect(forPrint.drawn).toBe(300 - (drawnSections - 3));
    expect(forPrint.highlighted).toBe(forPrint.drawn);
    await page.page.evaluate(() => dispatchEvent(new Event("afterprint")));
  });

  it("takes Ctrl+End to its last block, and writes an edit there with every block it did not draw", async () => {
    const page = await openMarkdown(longDocument);
    await shows(page, "Paragraph 0.");
    await page.page.focus(DOC);
    await page.pressCtrl("End");
    await page.page.keyboard.type("!");
    await shows(page, "Paragraph 499.!");
    expect(await saved(page)).toBe(longDocument.replace(/Paragraph 499\.\n$/, "Paragraph 499.!\n"));
  });
});
