import { describe, expect, it } from "vitest";
import { useAppPages } from "./harness";

const start = useAppPages();

const storedTabs = (...paths: string[]) =>
  JSON.stringify(paths.map((p) => ({ filePath: p, fileName: p.split("/").pop(), fileType: "markdown" })));

// Notes, at every frame from the page's first, the active tab's name and the text of the
// WYSIWYG document ("-" while no document is built) into window.__frames.
const FRAME_PROBE = `
  window.__frames = [];
  const note = () => {
    const active = document.querySelector(".tabbar-tab.active .tabbar-tab-name");
    if (active) {
      const doc = document.querySelector(".editor-wrapper .ProseMirror");
      const shown = active.textContent + " | " + (doc ? doc.textContent : "-");
      if (window.__frames[window.__frames.length - 1] !== shown) window.__frames.push(shown);
    }
    requestAnimationFrame(note);
  };
  requestAnimationFrame(note);
`;

async function framesUntil(page: Awaited<ReturnType<typeof start>>, last: string): Promise<string[]> {
  await page.page.waitForFunction((want: string) => (window as any).__frames.includes(want), { timeout: 10_000 }, last);
  return page.page.evaluate(() => (window as any).__frames as string[]);
}

describe("the first frames", () => {
  it("show the command-line file from the first one, its document built once from its text", async () => {
    const page = await start({ cliPath: "/docs/cli.md", files: { "/docs/cli.md": { text: "# Hello\n\nfrom the command line" } } }, FRAME_PROBE);

    const frames = await framesUntil(page, "cli.md | Hellofrom the command line");
    expect(frames[0]).toBe("cli.md | Hellofrom the command line");
    expect(frames.filter((frame) => !frame.startsWith("cli.md | ") || frame === "cli.md | ")).toEqual([]);
  });

  it("show a command-line file that is also a restored tab with its text, never as an empty document", async () => {
    const page = await start(
      {
        storage: { quillora_open_tabs: storedTabs("/docs/a.md", "/docs/cli.md"), quillora_active_tab: "/docs/a.md" },
        cliPath: "/docs/cli.md",
        files: { "/docs/a.md": { text: "alpha" }, "/docs/cli.md": { text: "restored and named" } },
      },
      FRAME_PROBE,
    );

    const frames = await framesUntil(page, "cli.md | restored and named");
    expect(frames[0]).toBe("cli.md | restored and named");
    expect(frames.filter((frame) => !frame.startsWith("cli.md | ") || frame === "cli.md | ")).toEqual([]);
    await page.waitForTabBar("a.md [cli.md]");
  });

  it("leave a command-line file that needs a question to after the first paint, then ask", async () => {
    const latin1 = Buffer.from([0x63, 0x61, 0x66, 0xe9, 0x20, 0xe0, 0x20, 0xe8, 0x20, 0xf9, 0x20, 0xe7]).toString("base64");
    const page = await start({ cliPath: "/docs/latin.md", files: { "/docs/latin.md": { base64: latin1 } }, answers: ["Yes"] }, FRAME_PROBE);

    await page.waitForTabBar("[latin.md]");
    const frames = await page.page.evaluate(() => (window as any).__frames as string[]);
    expect(frames[0]).toBe("Untitled | ");
    expect(await page.calls("dialog_message")).toMatchObject([{ args: { title: "인코딩 경고" } }]);
  });
});

describe("math", () => {
  const loadedKatex = (page: Awaited<ReturnType<typeof start>>) =>
    page.page.evaluate(() => performance.getEntriesByType("resource").some((entry) => /\/katex-[^/]*\.js$/.test(entry.name)));

  it("is typeset by KaTeX, which loads only once a document holds math", async () => {
    const page = await start({
      storage: { quillora_open_tabs: storedTabs("/docs/plain.md", "/docs/math.md"), quillora_active_tab: "/docs/plain.md" },
      files: { "/docs/plain.md": { text: "no formulas here" }, "/docs/math.md": { text: "Inline $a^2$ here.\n\n$$\n\\frac{1}{2}\n$$\n" } },
    });
    await page.waitForEditorText("no formulas here");
    expect(await loadedKatex(page)).toBe(false);

    await page.page.click(".tabbar-tab:nth-child(2)");
    await page.page.waitForSelector(".editor-wrapper .math-inline .katex", { timeout: 10_000 });
    await page.page.waitForSelector(".editor-wrapper .math-block .katex", { timeout: 10_000 });
    expect(await loadedKatex(page)).toBe(true);
  });
});
