import { describe, expect, it } from "vitest";
import { useAppPages } from "./harness";

const start = useAppPages();
const IMAGES = ".editor-content .ProseMirror img:not(.ProseMirror-separator)";

const sources = (page: import("puppeteer-core").Page) =>
  page.$$eval(IMAGES, (images) => images.map((image) => image.getAttribute("src")));

describe("images of a Markdown document", () => {
  it("shows a picture beside the file from the host's address, follows Save As and loads it afresh on F5, keeping the Markdown", async () => {
    const text = "![a](img/a%20b.png \"A\") and ![w](https://example.com/w.png) and ![up](../p.png)\n";
    const app = await start({ cliPath: "/d/a.md", files: { "/d/a.md": { text } } });
    await app.waitForTabBar("[a.md]");
    await app.page.waitForSelector(IMAGES);

    const [first, web, up] = await sources(app.page);
    const generation = /\?v=(\d+)$/.exec(first!)![1];
    expect([first, web, up]).toEqual([
      `/local-image/%2Fd%2Fimg%2Fa%20b.png?v=${generation}`,
      "https://example.com/w.png",
      `/local-image/%2Fp.png?v=${generation}`,
    ]);

    await app.pushAnswers("/e/f/b.md");
    await app.pressCtrl("S", true);
    await app.waitForTabBar("[b.md]");
    await app.page.waitForFunction((selector: string) => document.querySelector(selector)!.getAttribute("src")!.startsWith("/local-image/%2Fe%2F"), {}, IMAGES);
    expect(await sources(app.page)).toEqual([
      `/local-image/%2Fe%2Ff%2Fimg%2Fa%20b.png?v=${generation}`,
      "https://example.com/w.png",
      `/local-image/%2Fe%2Fp.png?v=${generation}`,
    ]);

    await app.page.keyboard.press("F5");
    const [again] = await sources(app.page);
    expect(again).toMatch(/^\/local-image\/%2Fe%2Ff%2Fimg%2Fa%20b\.png\?v=\d+$/);
    expect(again).not.toBe(`/local-image/%2Fe%2Ff%2Fimg%2Fa%20b.png?v=${generation}`);
    expect(await app.page.evaluate(() => (window as any).__fakeHost.fileText("/e/f/b.md"))).toBe(text);
  });

  it("leaves a relative picture of an untitled document unshown, and an absolute one shown", async () => {
    const app = await start({});
    await app.typeInEditor("");
    await app.page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "![rel](img/a.png) ![abs](/pictures/a.png)");
      document.querySelector(".ProseMirror")!.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await app.page.waitForFunction((selector: string) => document.querySelectorAll(selector).length === 2, {}, IMAGES);
    const [relative, absolute] = await sources(app.page);
    expect(relative).toBeNull();
    expect(absolute).toMatch(/^\/local-image\/%2Fpictures%2Fa\.png\?v=\d+$/);
  });
});
