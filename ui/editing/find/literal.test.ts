import { describe, expect, it } from "vitest";
import { findLiteralWrapping, foldCase, occurrencesFolded, replaceLiteral } from "./literal";

const occurrences = (text: string, query: string) => occurrencesFolded(foldCase(text), foldCase(query));

describe("literal matching", () => {
  it.each([
    ["finds whatever the letter case, inside longer words too", "The theme", "the", [0, 4]],
    ["takes matches left to right without overlapping", "aaaaa", "aa", [0, 2]],
    ["reads regular-expression characters as themselves", "a.*[(\\b .*[(\\", ".*[(\\", [1, 8]],
    ["finds Korean text", "한글 문서의 한글", "한글", [0, 7]],
    ["finds Japanese text", "日本語のテキスト、テキスト", "テキスト", [4, 9]],
    ["finds a whole emoji", "😀a😀", "😀", [0, 3]],
    ["never cuts an emoji in two", "😀😀", "\uDE00\uD83D", []],
    ["never ends inside an emoji", "x😀", "x\uD83D", []],
    ["finds nothing for an empty query", "text", "", []],
  ])("%s", (_name, text, query, expected) => {
    expect(occurrences(text, query)).toEqual(expected);
  });

  it("folds letter case without changing where characters are", () => {
    const text = "İstanbul ISTANBUL";
    expect(foldCase(text)).toHaveLength(text.length);
    expect(occurrences(text, "istanbul")).toEqual([9]);
  });

  it("looks from a position on and wraps to the start when nothing follows", () => {
    expect(findLiteralWrapping("one Two two", "two", 5)).toBe(8);
    expect(findLiteralWrapping("one Two two", "two", 9)).toBe(4);
    expect(findLiteralWrapping("one", "two", 0)).toBe(-1);
  });

  it("replaces every occurrence with the replacement taken literally", () => {
    expect(replaceLiteral("Cat cat CAT dog", "cat", "$&")).toEqual({ text: "$& $& $& dog", count: 3 });
    expect(replaceLiteral("a(b) a(b)", "(b)", "$1")).toEqual({ text: "a$1 a$1", count: 2 });
    expect(replaceLiteral("none here", "x", "y")).toEqual({ text: "none here", count: 0 });
  });
});
