import { describe, expect, it } from "vitest";
import { isWindowsUserAgent, markdownToPlainText, tidyPlainText, withCrlf } from "./plainText";

describe("markdownToPlainText", () => {
  it.each([
    ["an empty text", "", ""],
    ["front matter at the start", "---\ntitle: x\n---\n\n\nBody", "Body"],
    ["front matter with CRLF line ends", "---\r\ntitle: x\r\n---\r\nBody", "Body"],
    ["a rule of hyphens later in the text, which is no front matter", "Intro\n---\nmore\n---\nend", "Intro\n\nmore\n\nend"],
    ["a fenced code block with a language", "```js\nconst a = 1;\n```", "const a = 1;"],
    ["a fence whose info string holds a space", "```js title\ncode\n```", "```js title\ncode\n```"],
    ["an image with its alternative text", "See ![a cat](cat.png) here", "See  here"],
    ["a link", "Go [home](https://example.com) now", "Go home now"],
    ["headings of every level", "# One\n###### Six\n####### Seven", "One\nSix\n####### Seven"],
    ["strong and emphasis with asterisks", "**bold** and *italic*", "bold and italic"],
    ["strong and emphasis with low lines", "__bold__ and _italic_", "bold and italic"],
    ["strikethrough, highlight and inline code", "~~gone~~ ==marked== `code`", "gone marked code"],
    ["quotes, one level a line", "> quoted\n> > nested", "quoted\n> nested"],
    ["task, bullet and numbered items, keeping their indentation", "- [ ] todo\n  * [x] done\n+ item\n1. first", "todo\n  done\nitem\nfirst"],
    ["thematic breaks", "above\n\n***\n\nbelow", "above\n\nbelow"],
    ["a table of a header, a delimiter and a data row", "| A | B |\n|---|:-:|\n| 1 | 2 |", "A\tB\n1\t2"],
    ["a table row followed by an empty line, which loses a line feed", "| a | b |\n\nAfter", "a\tb\nAfter"],
    ["a table-of-contents marker in any case", "[TOC]\n\n# Title", "Title"],
    ["display math, while inline math stays", "Area $a^2$\n\n$$\n\\int x\n$$\n\nend", "Area $a^2$\n\nend"],
    ["HTML tags, keeping their text", "<b>bold</b> and <br/>", "bold and"],
    ["non-breaking spaces and runs of line feeds", "a\u00a0b\n\n\n\nc", "a b\n\nc"],
  ])("converts %s", (_name, markdown, expected) => {
    expect(markdownToPlainText(markdown)).toBe(expected);
  });

  it.each([
    ["snake_case_name", "snake_case_name"],
    ["file names and links: my_notes_v2.md, https://x.org/a_b_c", "file names and links: my_notes_v2.md, https://x.org/a_b_c"],
    ["digits: 1_000_000", "digits: 1_000_000"],
    ["non-ASCII words: 변수_이름_값", "non-ASCII words: 변수_이름_값"],
    ["emphasis beside a word stays emphasis: _this_, (_that_)", "emphasis beside a word stays emphasis: this, (that)"],
    ["a low line that cannot close: _open_close", "a low line that cannot close: _open_close"],
  ])("keeps low lines inside words: %s", (markdown, expected) => {
    expect(markdownToPlainText(markdown)).toBe(expected);
  });
});

describe("clipboard text", () => {
  it("tidies spaces, line ends and the ends of the text", () => {
    expect(tidyPlainText("  a\u00a0b\r\n\r\n\r\n\r\nc \n")).toBe("a b\n\nc");
  });

  it("writes every line end as CRLF for a Windows user agent only", () => {
    expect(withCrlf("a\nb\r\nc")).toBe("a\r\nb\r\nc");
    expect(isWindowsUserAgent("Mozilla/5.0 (Windows NT 10.0; Win64; x64)")).toBe(true);
    expect(isWindowsUserAgent("Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2")).toBe(false);
  });
});
