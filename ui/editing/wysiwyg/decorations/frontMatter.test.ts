import { describe, expect, it } from "vitest";
import { splitFrontMatter } from "./frontMatter";

describe("splitFrontMatter", () => {
  it.each([
    ["a YAML line between fences", "---\ntitle: A\n---\n# Hi\n", "---\ntitle: A\n---\n", "title: A", "# Hi\n"],
    ["blank lines after the closing fence", "---\na: 1\n---\n\n\nText", "---\na: 1\n---\n\n\n", "a: 1", "Text"],
    ["a closing fence at the very end", "---\na: 1\n---", "---\na: 1\n---", "a: 1", ""],
    ["the nearest closing fence of two", "---\na\n---\nb\n---\n", "---\na\n---\n", "a", "b\n---\n"],
    ["a closing line with more after the dashes", "---\na\n--- x\nbody", "---\na\n--- x\n", "a", "body"],
    ["several lines with Korean text", "---\n제목: 회의\ntags: [a, b]\n---\nbody", "---\n제목: 회의\ntags: [a, b]\n---\n", "제목: 회의\ntags: [a, b]", "body"],
    ["an empty line as content", "---\n\n---\nbody", "---\n\n---\n", "", "body"],
  ])("splits %s", (_name, markdown, head, content, body) => {
    const found = splitFrontMatter(markdown);
    expect(found).toEqual({ head, content, body });
    expect(found!.head + found!.body).toBe(markdown);
  });

  it.each([
    ["text without a fence", "# Title\n---\n"],
    ["an opening fence without a closing one", "---\ntitle: A\n"],
    ["a fence that is not the first line", "\n---\na\n---\n"],
    ["a first line of four dashes", "----\na\n---\n"],
    ["a fence followed by a closing fence on the next line only", "---\n---\n"],
    ["a fence with carriage returns, which documents never hold", "---\r\na\r\n---\r\n"],
  ])("finds nothing in %s", (_name, markdown) => {
    expect(splitFrontMatter(markdown)).toBeNull();
  });
});
