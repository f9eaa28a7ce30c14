import { describe, expect, it } from "vitest";
import { extractHeadings, moveHeadingSection } from "./headings";

const ABC = "# A\ntext\n## B\n# C";

/** Moves the section of the heading titled `source` before the one titled `target`. */
function move(markdown: string, source: string, target: string): string {
  const entries = extractHeadings(markdown);
  const index = (text: string) => entries.findIndex((entry) => entry.text === text);
  return moveHeadingSection(markdown, entries, index(source), index(target));
}

describe("extractHeadings", () => {
  it("lists headings with their level, cleaned text and line, outside backquote fences", () => {
    const text = [
      "# Title",
      "#NoSpace",
      "####### seven",
      "```md",
      "# in a fence",
      "```",
      "  ``` indented fence line",
      "## hidden by the indented fence",
      "```",
      "### **Bold** and `code` with [link](https://x.y) and _under_ ###",
      "    # indented",
      "> # quoted",
      "Setext",
      "===",
      "######\tsix",
    ].join("\n");
    expect(extractHeadings(text)).toEqual([
      { level: 1, text: "Title", lineStart: 0 },
      { level: 3, text: "Bold and code with link(https://x.y) and _under_", lineStart: 9 },
      { level: 6, text: "six", lineStart: 14 },
    ]);
  });

  it("takes only line feeds for line ends: a heading never spans lines and a carriage return starts no line", () => {
    const text = "#\nnext\ntext\r# not a line start\n# a\r# b\n  \t```\n# fenced\n```\n#\t \n## last";
    expect(extractHeadings(text)).toEqual([
      { level: 1, text: "a", lineStart: 3 },
      { level: 1, text: "", lineStart: 7 },
      { level: 2, text: "last", lineStart: 8 },
    ]);
  });

  it("gives nothing for a text without headings and lists YAML comments as headings", () => {
    expect(extractHeadings("")).toEqual([]);
    expect(extractHeadings("plain\n\ntext\n")).toEqual([]);
    expect(extractHeadings("key: 1\n# a comment\n").map((e) => e.text)).toEqual(["a comment"]);
  });
});

describe("moveHeadingSection", () => {
  it.each([
    ["C onto A puts C first", "C", "A", "# C\n# A\ntext\n## B"],
    ["B onto A takes B out of A", "B", "A", "## B\n# A\ntext\n# C"],
    ["A onto C changes nothing: A's section already ends before C", "A", "C", ABC],
    ["A onto B, nested in A, changes nothing", "A", "B", ABC],
    ["A onto A changes nothing", "A", "A", ABC],
  ])("%s", (_name, source, target, expected) => {
    expect(move(ABC, source, target)).toBe(expected);
  });

  it("moves a level-2 section with its level-3 sub-sections before a level-1 heading above it", () => {
    const text = "intro\n# One\n## Two\n### Two.a\nbody\n## Three\n";
    expect(move(text, "Two", "One")).toBe("intro\n## Two\n### Two.a\nbody\n# One\n## Three\n");
  });

  it("returns the same text for indexes out of range", () => {
    const entries = extractHeadings(ABC);
    expect(moveHeadingSection(ABC, entries, 5, 0)).toBe(ABC);
    expect(moveHeadingSection(ABC, entries, 0, -1)).toBe(ABC);
  });

  it("moves whole lines only, leaving front matter, fenced number signs and reference definitions byte for byte", () => {
    const text = [
      "---",
      "title: Notes # not a heading",
      "---",
      "",
      "# First",
      "```sh",
      "# a shell comment",
      "```",
      "[ref]: https://example.com/a  \"Title\"",
      "",
      "# Second\r",
      "tail without final line feed",
    ].join("\n");
    const moved = move(text, "Second", "First");
    const lines = text.split("\n");
    expect(moved).toBe([...lines.slice(0, 4), ...lines.slice(10), ...lines.slice(4, 10)].join("\n"));
    expect([...moved].sort().join("")).toBe([...text].sort().join(""));
  });
});
