import { describe, expect, it } from "vitest";
import { documentOf } from "./documentOf";

describe("documentOf", () => {
  it.each([
    ["the empty text", "", 4],
    ["one line shorter than a slice", "abc", 4],
    ["a line feed right at a slice's end", "abcd\nefgh\nij", 4],
    ["lines longer than a slice", "abcdefghij\nklmnopqrstu\n", 4],
    ["empty lines across slices", "\n\n\nab\n\n\ncd\n\n", 2],
    ["a carriage return kept inside its line", "a\r\nb\rc", 1],
  ])("splits %s into its lines and gives it back whole", async (_, text, sliceChars) => {
    const doc = await documentOf(text, sliceChars);
    expect(doc.toString()).toBe(text);
    expect(doc.lines).toBe(text.split("\n").length);
  });
});
