import { describe, expect, it } from "vitest";
import { EMPTY_ANALYSIS, analyzeText, cleanMarkdown, countSyllables } from "./analysis";

const words = (n: number) => Array.from({ length: n }, (_, i) => `w${i}`).join(" ");

describe("analysing a document", () => {
  it.each([
    {
      text: "# 제목\n\n나는 학교에 갔다. 그는 매우 달렸다! It was written quickly. Just do it?",
      expected: { sentences: 4, avgSentenceLen: 3.5, longSentences: 0, passiveHits: 1, adverbHits: 2, fillerHits: 1 },
    },
    {
      // No word boundary follows a Hangul syllable before a space: the Korean fillers are not counted here.
      text: "그냥 사실 정말로 아주머니가 만들어졌다. 문서가 사용되었다.",
      expected: { sentences: 2, passiveHits: 2, adverbHits: 2, fillerHits: 0, readability: 0 },
    },
    { text: "It is really simple.", expected: { adverbHits: 1, fillerHits: 1 } },
    { text: "It is simply so.", expected: { adverbHits: 1, fillerHits: 1 } },
    { text: "The cat sat on the mat. It was a sunny day.", expected: { sentences: 2, avgSentenceLen: 5.5, readability: 100 } },
    {
      text: "日本語の文章です。句読点の後に空白はありません。",
      expected: { sentences: 1, avgSentenceLen: 1, readability: 100 },
    },
  ])("$text", ({ text, expected }) => {
    expect(analyzeText(text)).toMatchObject(expected);
  });

  it("counts a short English paragraph as worked out by hand", () => {
    const text =
      "The report was finished late last night. Our team really worked hard, and the results were published quickly. Honestly, I think we should celebrate!";
    // 24 words in 3 sentences, 37 syllables: 206.835 - 1.015 * 8 - 84.6 * 37 / 24 = 68.29.
    expect(analyzeText(text)).toEqual({
      sentences: 3,
      avgSentenceLen: 8,
      longSentences: 0,
      passiveHits: 2,
      adverbHits: 3,
      fillerHits: 1,
      readability: 68,
    });
  });

  it("counts a short Korean paragraph as worked out by hand", () => {
    const text =
      "오늘은 아침 일찍 일어났다. 창문을 열자 매우 시원한 바람이 천천히 들어왔다. 나는 조용히 커피를 마셨다. 그 순간 모든 것이 완벽하게 느껴졌다.";
    // 21 words in 4 sentences (5.25 shows as 5.3); 57 Hangul syllables give a raw score of about -28.
    // 천천히, 조용히 and 완벽하게 end before a space, where no word boundary follows Hangul.
    expect(analyzeText(text)).toEqual({
      sentences: 4,
      avgSentenceLen: 5.3,
      longSentences: 0,
      passiveHits: 1,
      adverbHits: 1,
      fillerHits: 0,
      readability: 0,
    });
  });

  it("counts Korean word ends only before an ASCII word character", () => {
    expect(analyzeText("조용히x 빠르게1 그냥a 정말.")).toMatchObject({ adverbHits: 3, fillerHits: 1 });
  });

  it.each([
    ["a document of only a fenced code block", "```js\nconst a = 1. b = 2.\n```"],
    ["a document of only display math", "$$\nx = 1. y = 2.\n$$"],
    ["an empty document", ""],
    ["a document of marks and white space", "# \n\n---\n> *"],
  ])("gives all zeros for %s", (_, text) => {
    expect(analyzeText(text)).toEqual(EMPTY_ANALYSIS);
  });

  it("calls a sentence long from 26 words on", () => {
    expect(analyzeText(`${words(25)}.`).longSentences).toBe(0);
    expect(analyzeText(`${words(26)}.`).longSentences).toBe(1);
    expect(analyzeText(`${words(25)}. ${words(26)}. ${words(30)}!`).longSentences).toBe(2);
  });

  it("counts the words of dropped pieces in the total, not as sentences", () => {
    // The piece "!" is under 2 code units and dropped, but it is still one of the 5 words.
    expect(analyzeText("One two. ! Three four.")).toMatchObject({ sentences: 2, avgSentenceLen: 2.5 });
  });
});

describe("cleaning the Markdown", () => {
  it.each([
    ["front matter at the start", "---\ntitle: A. B.\n---\nHello world. Bye now.", "Hello world. Bye now."],
    ["thematic breaks further down", "Intro here.\n\n---\n\nMiddle part.\n\n---\n\nEnd.", "Intro here. Middle part. End."],
    ["inline code across a line break", "Run `npm\nci` now.", "Run now."],
    ["a fenced block between prose", "Before.\n```\nx. y.\n```\nAfter.", "Before. After."],
    ["images and links", "See ![a. b.](x.png) [the docs](http://a.b/c) here.", "See the docs here."],
    ["inline math kept", "Let $a.b$ be.", "Let $a.b$ be."],
    ["marks", "## A *b* _c_ ~~d~~ > e | f - g = h", "A b c d e f g h"],
  ])("%s", (_, markdown, cleaned) => {
    expect(cleanMarkdown(markdown)).toBe(cleaned);
  });

  it("splits after end punctuation followed by white space only, dropping one-character sentences", () => {
    // Pi is 3.14 or so. | Mr. | Smith agreed! | 정말？ | 네。 | ! (dropped) | Yes: 12 words.
    expect(analyzeText("Pi is 3.14 or so.\nMr. Smith agreed! 정말？ 네。 ! Yes")).toMatchObject({ sentences: 6, avgSentenceLen: 2 });
    expect(analyzeText("a")).toEqual(EMPTY_ANALYSIS);
  });
});

describe("counting syllables", () => {
  it.each([
    ["the", 1],
    ["e", 1],
    ["free", 1],
    ["simple", 1],
    ["sunny", 2],
    ["celebrate!", 3],
    ["Honestly,", 3],
    ["Queue", 1],
    ["한국어abc", 3],
    ["3.14", 0],
    ["日本語", 0],
    ["\u212Aey", 1],
  ])("%s has %i", (word, syllables) => {
    expect(countSyllables(word)).toBe(syllables);
  });
});
