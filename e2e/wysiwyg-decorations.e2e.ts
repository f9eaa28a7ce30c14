// Math, diagrams and highlighted code of the WYSIWYG editor inside the program's own web
// view, which is older than the browsers these libraries are usually tried in.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useTestSession } from "./session";

const session = useTestSession();

const DOCUMENT = [
  "# Notes",
  "",
  "Inline $E = mc^2$ in a sentence.",
  "",
  "$$",
  "\\int_0^1 x^2 \\, dx = \\frac{1}{3}",
  "$$",
  "",
  "```mermaid",
  "graph TD",
  "  A[Start] --> B{Choice}",
  "  B --> C[End]",
  "```",
  "",
  "```js",
  "const answer = 42;",
  "```",
  "",
].join("\n");

describe("a document with math, a diagram and code", () => {
  it("typesets the math, draws the diagram and highlights the code in the program's web view", async () => {
    const path = join(session.sandbox.docs, "mixed.md");
    writeFileSync(path, DOCUMENT);
    const app = await session.start({ args: [path] });
    const { page } = app;
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(String(error)));

    await page.waitForSelector(".editor-content .ProseMirror .mermaid-rendered svg", { timeout: 30_000 });
    const shown = await page.evaluate(() => {
      const doc = document.querySelector(".editor-content .ProseMirror")!;
      const diagram = doc.querySelector(".mermaid-rendered")!;
      const source = diagram.previousElementSibling as HTMLElement;
      return {
        browser: /Chrome\/(\d+)/.exec(navigator.userAgent)?.[1],
        inlineMath: doc.querySelector(".math-inline .katex") !== null,
        blockMath: doc.querySelector(".math-block .katex") !== null,
        diagramLabels: [...diagram.querySelectorAll(".nodeLabel")].map((label) => label.textContent),
        sourceHidden: getComputedStyle(source).display === "none",
        keyword: doc.querySelector("pre[data-language=js] .token.keyword")?.textContent,
        number: doc.querySelector("pre[data-language=js] .token.number")?.textContent,
      };
    });
    expect(shown).toEqual({
      browser: "102",
      inlineMath: true,
      blockMath: true,
      diagramLabels: ["Start", "Choice", "End"],
      sourceHidden: true,
      keyword: "const",
      number: "42",
    });
    expect(errors).toEqual([]);
    expect(app.output()).not.toMatch(/Uncaught|TypeError|ReferenceError/);
  });
});
