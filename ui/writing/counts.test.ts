import { describe, expect, it } from "vitest";
import { countText, createTextCounter, readingMinutes } from "./counts";

describe("countText", () => {
  it.each([
    ["an empty document", "", 0, 0, 1],
    ["one letter and a final line feed", "a\n", 2, 1, 2],
    ["a lone line feed", "\n", 1, 0, 2],
    ["two final line feeds", "a\n\n", 3, 1, 3],
    ["only spaces, tabs and line breaks", "  \n \n\t ", 7, 0, 3],
    ["a heading of a number sign and 제목", "# 제목", 4, 2, 1],
    ["a single emoji", "😀", 2, 1, 1],
    ["Korean words separated by a space", "안녕 하세요", 6, 2, 1],
    ["Japanese without spaces", "日本語の文章です", 8, 1, 1],
    ["a list item and a table row, marks counted as words", "- item\n| a | b |", 16, 7, 2],
    ["a carriage return, which splits words but does not end a line", "a\rb", 3, 2, 1],
    ["leading and trailing white space", "\t one  two \n", 12, 2, 2],
  ])("counts %s", (_name, text, chars, words, lines) => {
    expect(countText(text)).toEqual({ chars, words, lines });
  });

  it.each([
    ["no-break space", "\u00a0"],
    ["ogham space mark", "\u1680"],
    ["en quad", "\u2000"],
    ["hair space", "\u200a"],
    ["line separator", "\u2028"],
    ["paragraph separator", "\u2029"],
    ["narrow no-break space", "\u202f"],
    ["medium mathematical space", "\u205f"],
    ["ideographic space", "\u3000"],
    ["byte-order mark", "\ufeff"],
    ["vertical tab", "\v"],
    ["form feed", "\f"],
  ])("splits words at a %s", (_name, space) => {
    expect(countText(`a${space}b${space}`).words).toBe(2);
  });

  it.each([
    ["zero-width space", "\u200b"],
    ["next line", "\u0085"],
    ["Mongolian vowel separator", "\u180e"],
  ])("does not split words at a %s, which is not white space here", (_name, character) => {
    expect(countText(`a${character}b`).words).toBe(1);
  });
});

describe("readingMinutes", () => {
  it.each([
    [0, 1],
    [1, 1],
    [200, 1],
    [201, 2],
    [400, 2],
    [401, 3],
  ])("gives %i words a reading time of %i minutes", (words, minutes) => {
    expect(readingMinutes(words)).toBe(minutes);
  });

  it("reads 401 counted words as three minutes and 400 as two", () => {
    expect(readingMinutes(countText("word ".repeat(401)).words)).toBe(3);
    expect(readingMinutes(countText("word\n".repeat(400)).words)).toBe(2);
  });
});

describe("createTextCounter", () => {
  it.each([
    ["a word typed into the middle of a line", "one two\nthree four\n", "one two\nthree new four\n"],
    ["two words joined by deleting the space between them", "alpha beta\ngamma", "alphabeta\ngamma"],
    ["a line feed typed into a word", "one two three", "one tw\no three"],
    ["a line feed deleted between two words", "a\nb\nc", "ab\nc"],
    ["text typed at the start", "b c\n", "a b c\n"],
    ["text typed at the end", "a b", "a b c\n\n"],
    ["the same letter typed again in a run of it", "aaa\n\nbbb", "aaaa\n\nbbb"],
    ["everything replaced", "# 제목\n\n본문입니다\n", "- x\n- y"],
    ["everything deleted", "a b\nc", ""],
    ["a white space character only", "a b", "a\u3000b"],
  ])("counts %s as countText does", (_name, before, after) => {
    const count = createTextCounter();
    expect(count(before)).toEqual(countText(before));
    expect(count(after)).toEqual(countText(after));
    expect(count(before)).toEqual(countText(before));
  });

  it("follows a long run of edits anywhere in a text", () => {
    const count = createTextCounter();
    const pieces = ["word ", "\n", "\n\n", "한국어 ", "  ", "x", "\t", "😀"];
    let text = "The quick brown fox\njumps over\n\nthe lazy dog.\n";
    let seed = 7;
    const next = (below: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % below;
    };
    for (let edit = 0; edit < 300; edit++) {
      const at = next(text.length + 1);
      const removed = next(4);
      text = text.slice(0, at) + (next(3) === 0 ? "" : pieces[next(pieces.length)]) + text.slice(at + removed);
      expect(count(text)).toEqual(countText(text));
    }
  });
});
