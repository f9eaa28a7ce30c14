// The decoration pass, links, images, writing mode and code highlighting of the WYSIWYG
// editor, in the built interface with the fake host.
import { describe, expect, it } from "vitest";
import type { ElementHandle } from "puppeteer-core";
import type { AppPage, FakeHostConfig } from "./harness";
import { useAppPages } from "./harness";

const start = useAppPages();

const DOC = "/docs/doc.md";

/** Opens `markdown` as the command-line file and waits until its editor is ready to type in. */
async function openMarkdown(markdown: string, config: FakeHostConfig = {}): Promise<AppPage> {
  const app = await start({ ...config, cliPath: DOC, files: { [DOC]: { text: markdown } } });
  await app.waitForTabBar("[doc.md]");
  await app.page.waitForSelector(".editor-content .ProseMirror[contenteditable=true]");
  return app;
}

/** Saves the active tab with Ctrl+S and gives the text written to the file. */
async function saved(app: AppPage): Promise<string> {
  await app.waitForTabBar("[*doc.md]");
  await app.pressCtrl("s");
  await app.waitForTabBar("[doc.md]");
  return Buffer.from((await app.fileBytes(DOC))!).toString("utf8");
}

/** Puts the caret at the end of the last paragraph holding `text`. */
async function caretAfter(app: AppPage, text: string): Promise<void> {
  await app.page.evaluate((want: string) => {
    const paragraph = [...document.querySelectorAll(".ProseMirror p")].reverse().find((p) => p.textContent!.includes(want))!;
    const range = document.createRange();
    range.selectNodeContents(paragraph);
    range.collapse(false);
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(range);
  }, text);
}

/** Types `typed` at the end of the last paragraph holding `text`. */
async function typeAfter(app: AppPage, text: string, typed: string): Promise<void> {
  await caretAfter(app, text);
  await app.page.keyboard.type(typed);
}

/** Clicks `target` with Control held. */
async function ctrlClick(app: AppPage, target: ElementHandle<Element> | null): Promise<void> {
  await app.page.keyboard.down("Control");
  await target!.click();
  await app.page.keyboard.up("Control");
}

describe("diagrams", () => {
  it("draws a mermaid block in place of its code and does not draw it again after an edit elsewhere", async () => {
    const app = await openMarkdown("# Flow\n\n```mermaid\ngraph TD\n  A-->B\n```\n\nText\n");
    await app.page.waitForSelector(".ProseMirror .mermaid-rendered svg", { timeout: 15000 });
    const shown = await app.page.evaluate(() => {
      const panel = document.querySelector<HTMLElement>(".mermaid-rendered")!;
      (panel as any).__first = true;
      const pre = panel.previousElementSibling as HTMLElement;
      return { code: pre.tagName, hidden: getComputedStyle(pre).display, style: [panel.style.textAlign, panel.style.margin] };
    });
    expect(shown).toEqual({ code: "PRE", hidden: "none", style: ["center", "8px 0px"] });

    // A [TOC] typed below shows when the next pass has run.
    await typeAfter(app, "Text", "\n[TOC]");
    await app.page.waitForSelector(".toc-generated");
    const after = await app.page.$$eval(".mermaid-rendered", (panels) => panels.map((p) => (p as any).__first === true));
    expect(after).toEqual([true]);
    expect(await saved(app)).toContain("```mermaid\ngraph TD\n  A-->B\n```");
  });

  it("leaves a block Mermaid cannot read as visible code and still draws the next one", async () => {
    const app = await openMarkdown("```mermaid\ngraph TD\n  A-->\n```\n\n```mermaid\nsequenceDiagram\n  A->>B: hi\n```\n");
    await app.page.waitForSelector(".ProseMirror .mermaid-rendered svg", { timeout: 15000 });
    const blocks = await app.page.$$eval(".ProseMirror pre", (pres) =>
      pres.map((pre) => ({ visible: getComputedStyle(pre).display !== "none", drawnAfter: !!pre.nextElementSibling?.classList.contains("mermaid-rendered") })),
    );
    expect(blocks).toEqual([
      { visible: true, drawnAfter: false },
      { visible: false, drawnAfter: true },
    ]);
    // Mermaid's scratch elements of the failed render are gone from the page.
    expect(await app.page.$$eval("body > [id^=dmermaid-]", (found) => found.length)).toBe(0);
  });
});

describe("the front-matter panel", () => {
  it("shows the block above the document and keeps it unchanged in the saved text", async () => {
    const app = await openMarkdown("---\ntitle: Test\ntags: [a]\n---\n\n# Heading\n\nBody\n");
    await app.page.waitForSelector(".frontmatter-block");
    const panel = await app.page.evaluate(() => {
      const block = document.querySelector(".frontmatter-block")!;
      return {
        first: block.parentElement!.classList.contains("ProseMirror") && block === block.parentElement!.firstElementChild,
        editable: (block as HTMLElement).isContentEditable,
        title: block.querySelector(".frontmatter-title")!.textContent,
        content: block.querySelector(".frontmatter-content")!.textContent,
      };
    });
    expect(panel).toEqual({ first: true, editable: false, title: "Front Matter", content: "title: Test\ntags: [a]" });

    await typeAfter(app, "Body", " more");
    expect(await saved(app)).toBe("---\ntitle: Test\ntags: [a]\n---\n\n# Heading\n\nBody more\n");
  });
});

describe("the table of contents", () => {
  it("replaces a [TOC] paragraph with entries indented by level that scroll to their heading", async () => {
    const filler = Array.from({ length: 40 }, (_, i) => `Paragraph ${i}`).join("\n\n");
    const app = await openMarkdown(`# One\n\n[toc]\n\n## Two\n\n${filler}\n\n### Three\n\n${filler}\n`);
    await app.page.waitForSelector(".toc-generated");
    const toc = await app.page.evaluate(() => {
      const panel = document.querySelector(".toc-generated")!;
      const marker = panel.previousElementSibling as HTMLElement;
      return {
        marker: [marker.textContent, getComputedStyle(marker).display],
        title: panel.querySelector(".toc-title")!.textContent,
        items: [...panel.querySelectorAll(".toc-list .toc-item")].map((item) => [item.className, item.textContent, item.querySelector("a")!.getAttribute("href")]),
      };
    });
    expect(toc).toEqual({
      marker: ["[toc]", "none"],
      title: "Table of Contents",
      items: [
        ["toc-item toc-level-1", "One", "#"],
        ["toc-item toc-level-2", "Two", "#"],
        ["toc-item toc-level-3", "Three", "#"],
      ],
    });

    const [, , three] = await app.page.$$(".toc-item a");
    await three.click();
    await app.page.waitForFunction(() => {
      const heading = document.querySelector(".ProseMirror h3")!;
      const area = document.querySelector(".editor-content")!;
      return Math.abs(heading.getBoundingClientRect().top - area.getBoundingClientRect().top) < 2;
    });
    expect(await app.page.evaluate(() => location.hash)).toBe("");
  });

  it("leaves a [TOC] paragraph visible in a document without headings", async () => {
    // The front-matter panel shows that the pass has run.
    const app = await openMarkdown("---\na: 1\n---\n[TOC]\n\nNo headings here.\n");
    await app.page.waitForSelector(".frontmatter-block");
    const marker = await app.page.$eval(".ProseMirror p", (p) => [p.textContent, getComputedStyle(p).display]);
    expect(marker).toEqual(["[TOC]", "block"]);
    expect(await app.page.$(".toc-generated")).toBeNull();
  });

  it("keeps the caret out of a [TOC] paragraph the document opens with, so typing and Ctrl+End work on what is shown", async () => {
    const app = await openMarkdown("[TOC]\n\n# Intro\n\nFirst.\n\n## Details\n\nLast.\n");
    await app.page.waitForSelector(".toc-generated");
    await app.focusField(".editor-content .ProseMirror");
    const caretBlock = await app.page.evaluate(() => {
      const caret = getSelection()!.anchorNode!;
      const block = (caret instanceof Element ? caret : caret.parentElement)!.closest("h1, p")!;
      return `${block.tagName} ${block.textContent}`;
    });
    expect(caretBlock, "the caret is in the first block shown").toBe("H1 Intro");
    await app.page.keyboard.type("A ");
    await app.pressCtrl("End");
    await app.page.keyboard.type(" Z");
    expect(await saved(app)).toBe("[TOC]\n\n# A Intro\n\nFirst.\n\n## Details\n\nLast. Z\n");
  });
});

describe("links", () => {
  it("opens an external target on Ctrl+click only, and never a relative one", async () => {
    const app = await openMarkdown("[site](https://example.com/x) and [notes](notes/a.md) and [Mail](MAILTO:someone@example.com)\n");
    const link = (text: string) => app.page.waitForSelector(`::-p-xpath(//a[text()="${text}"])`);

    await (await link("site"))!.click();
    await ctrlClick(app, await link("notes"));
    await ctrlClick(app, await link("site"));
    await ctrlClick(app, await link("Mail"));
    const calls = await app.waitForCalls("opener_open", 2);
    expect(calls.map((c) => c.args.target)).toEqual(["https://example.com/x", "MAILTO:someone@example.com"]);
    expect(app.page.url()).not.toContain("notes");
  });
});

describe("images", () => {
  const PNG = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

  it.each([
    ["pasted", "paste", "pasted-image"],
    ["dropped", "drop", "shot.png"],
  ])("stores a %s screenshot in the Markdown as a data URL", async (_name, kind, alt) => {
    const app = await openMarkdown("Before\n");
    await caretAfter(app, "Before");
    await app.page.evaluate(
      (base64: string, how: string) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const data = new DataTransfer();
        data.items.add("not an image", "text/plain");
        data.items.add(new File([bytes], "shot.png", { type: "image/png" }));
        const target = document.querySelector(".ProseMirror")!;
        const event =
          how === "paste"
            ? new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true })
            : new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true });
        target.dispatchEvent(event);
      },
      PNG,
      kind,
    );
    const image = await app.page.waitForSelector(`.ProseMirror img[alt="${alt}"]`);
    expect(await image!.evaluate((img) => img.getAttribute("src"))).toBe(`data:image/png;base64,${PNG}`);
    expect(await saved(app)).toBe(`Before![${alt}](data:image/png;base64,${PNG})\n`);
  });
});

describe("writing mode", () => {
  it("dims every block but the caret's, scrolls the caret to the middle and checks spelling", async () => {
    const paragraphs = Array.from({ length: 60 }, (_, i) => `Line ${i}`).join("\n\n");
    const app = await openMarkdown(paragraphs + "\n", { storage: { quillora_writing_mode: "1" } });
    await app.page.waitForSelector(".editor-content.writing-mode .ProseMirror[spellcheck=true]");

    await app.page.click(".ProseMirror p:nth-child(3)");
    await app.page.waitForFunction(() => {
      const blocks = [...document.querySelectorAll<HTMLElement>(".ProseMirror > p")];
      return blocks.every((p, i) => getComputedStyle(p).opacity === (i === 2 ? "1" : "0.35"));
    });
    expect(await app.page.$$eval(".current-block", (found) => found.map((b) => b.textContent))).toEqual(["Line 2"]);

    // Far down the document the caret is brought to half the scroll area's height.
    await app.pressCtrl("End");
    await app.page.waitForFunction(() => {
      const caret = getSelection()!.getRangeAt(0).getBoundingClientRect();
      const area = document.querySelector<HTMLElement>(".editor-content")!;
      return area.scrollTop > 0 && Math.abs(caret.top - area.clientHeight / 2) <= 4;
    });
    expect(await app.page.$$eval(".current-block", (found) => found.map((b) => b.textContent))).toEqual(["Line 59"]);

    await app.pressCtrl("W", true);
    await app.page.waitForSelector(".ProseMirror[spellcheck=false]");
    expect(await app.page.$$eval(".current-block", (found) => found.length)).toBe(0);
    expect(await app.page.$eval(".ProseMirror > p", (p) => getComputedStyle(p).opacity)).toBe("1");
  });
});

describe("code highlighting", () => {
  it("highlights a js block and leaves a JS block plain", async () => {
    const app = await openMarkdown("```js\nconst a = 1;\n```\n\n```JS\nconst b = 2;\n```\n");
    await app.page.waitForSelector(".ProseMirror pre .token.keyword");
    const tokens = await app.page.$$eval(".ProseMirror pre", (pres) => pres.map((pre) => pre.querySelectorAll(".token").length));
    expect(tokens[0]).toBeGreaterThan(0);
    expect(tokens[1]).toBe(0);
    const colour = await app.page.$eval(".ProseMirror pre .token.keyword", (token) => getComputedStyle(token).color);
    expect(colour).toBe("rgb(215, 58, 73)");
  });

  it("keeps a block's tokens through changes around it, and highlights what is typed into a block or added as one", async () => {
    const app = await openMarkdown("Intro\n\n```js\nconst a = 1;\n```\n\nOutro\n");
    await app.page.waitForSelector(".ProseMirror pre .token.keyword");
    const tokens = () =>
      app.page.$$eval(".ProseMirror pre", (pres) => pres.map((pre) => [...pre.querySelectorAll(".token")].map((t) => `${t.className}:${t.textContent}`)));
    const [before] = await tokens();
    expect(before).toContain("token keyword:const");

    await typeAfter(app, "Intro", "\nNew paragraph");
    await app.page.waitForFunction(() => document.querySelectorAll(".ProseMirror > p").length === 3);
    expect(await tokens()).toEqual([before]);

    await app.page.evaluate(() => {
      const code = document.querySelector(".ProseMirror pre code")!;
      const range = document.createRange();
      range.selectNodeContents(code);
      range.collapse(false);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
    });
    await app.page.keyboard.type(" return");
    await app.page.waitForFunction(() => [...document.querySelectorAll(".ProseMirror pre .token.keyword")].some((t) => t.textContent === "return"));

    await typeAfter(app, "Outro", "\n```python ");
    await app.page.waitForFunction(() => document.querySelectorAll(".ProseMirror pre").length === 2);
    await app.page.keyboard.type("def f(): pass");
    await app.page.waitForFunction(() => document.querySelectorAll(".ProseMirror pre")[1]?.querySelector(".token.keyword")?.textContent === "def");
    expect((await tokens())[0]).toEqual([...before, "token keyword:return"]);
  });
});
