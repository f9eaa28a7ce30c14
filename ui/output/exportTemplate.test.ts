import { describe, expect, it } from "vitest";
import { exportDocument, htmlFileNameFor } from "./exportTemplate";

describe("exportDocument", () => {
  it("writes the HTML template line by line around the markup", () => {
    const lines = exportDocument("html", "en", "notes.md", "<h1>Title</h1>\n<p>Text</p>").split("\n");
    expect(lines.slice(0, 7)).toEqual([
      "<!DOCTYPE html>",
      '<html lang="en">',
      "<head>",
      '<meta charset="UTF-8">',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
      "<title>notes.md</title>",
      "<style>",
    ]);
    expect(lines[7]).toBe(
      "body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif; max-width: 800px; margin: 40px auto; padding: 0 20px; color: #333; line-height: 1.7; }",
    );
    expect(lines[18]).toBe("a { color: #4183c4; }");
    expect(lines.slice(19)).toEqual(["</style>", "</head>", "<body>", "<h1>Title</h1>", "<p>Text</p>", "</body>", "</html>"]);
  });

  it("leaves out the viewport line and names the Korean font in the PDF template", () => {
    const html = exportDocument("html", "ko", "a.md", "x").split("\n");
    const pdf = exportDocument("pdf", "ko", "a.md", "x").split("\n");
    expect(pdf).toHaveLength(html.length - 1);
    expect(pdf.some((line) => line.includes("viewport"))).toBe(false);
    expect(pdf[6]).toContain("'Segoe UI', 'Noto Sans KR', sans-serif;");
    expect(pdf.slice(7)).toEqual(html.slice(8));
    expect(pdf[1]).toBe('<html lang="ko">');
  });

  it("keeps a file name and a stored language id from changing the markup", () => {
    const lines = exportDocument("html", 'x"><script>', "<b>&</b>.md", "").split("\n");
    expect(lines[1]).toBe('<html lang="x&quot;&gt;&lt;script&gt;">');
    expect(lines[5]).toBe("<title>&lt;b&gt;&amp;&lt;/b&gt;.md</title>");
  });
});

describe("htmlFileNameFor", () => {
  it.each([
    ["notes.md", "notes.html"],
    ["archive.tar.gz", "archive.tar.html"],
    ["README", "README.html"],
    ["ends.", "ends..html"],
    [".profile", ".html"],
  ])("offers %s as %s", (fileName, expected) => {
    expect(htmlFileNameFor(fileName)).toBe(expected);
  });
});
