/// <reference path="../../../tests/browser/commonmark-spec.d.ts" />
import { tests as commonMarkExamples } from "commonmark-spec";
import { fromMarkdown } from "mdast-util-from-markdown";
import { gfmFromMarkdown } from "mdast-util-gfm";
import { mathFromMarkdown } from "mdast-util-math";
import { gfm } from "micromark-extension-gfm";
import { math } from "micromark-extension-math";
import { describe, expect, it } from "vitest";
import { cutFinder, mightHoldDefinition } from "./boundaries";

interface Block {
  type: string;
  start: number;
  end: number;
  tree: string;
}

const withoutPositions = (key: string, value: unknown) => (key === "position" ? undefined : value);

// The top-level blocks of `markdown` as the editor's parser reads them, at offsets from `base`.
function blocksOf(markdown: string, base = 0): Block[] {
  const tree = fromMarkdown(markdown, { extensions: [gfm(), math()], mdastExtensions: [gfmFromMarkdown(), mathFromMarkdown()] });
  return tree.children.map((node) => ({
    type: node.type,
    start: node.position!.start.offset! + base,
    end: node.position!.end.offset! + base,
    tree: JSON.stringify(node, withoutPositions),
  }));
}

// Read part by part, cut at every offset given.
function blocksReadInParts(markdown: string, cuts: readonly number[]): Block[] {
  const starts = [0, ...cuts];
  return starts.flatMap((start, index) => blocksOf(markdown.slice(start, starts[index + 1] ?? markdown.length), start));
}

// Every cut of `markdown`, asked for one after another.
function cutOffsets(markdown: string): number[] {
  const next = cutFinder(markdown);
  const cuts: number[] = [];
  for (let cut = next(0); cut < markdown.length; cut = next(cut + 1)) cuts.push(cut);
  return cuts;
}

describe("cutFinder", () => {
  it("cuts only where reading the parts gives the blocks of the whole", () => {
    // Each CommonMark example, with lines after it that could be cut at, and a few cases of its own.
    const texts = [
      ...commonMarkExamples.map((example) => example.markdown.replace(/→/g, "\t")),
      "$$\nmath\n\nAfter a blank line\n$$\n",
      "<!-- a comment\n\nStill the comment -->\n",
      "> quote\n> ```\n> code\n\nz\n",
      "- item\n  ```\n  code\n\nz\n  ```\n",
    ].map((markdown) => `${markdown}\nAfter\n\n# Heading\n\nText\n`);
    let cutCount = 0;
    for (const text of texts) {
      const cuts = cutOffsets(text);
      cutCount += cuts.length;
      expect(blocksReadInParts(text, cuts), text).toEqual(blocksOf(text));
    }
    expect(cutCount).toBeGreaterThan(texts.length);
  }, 60_000);

  it.each([
    ["after a blank line, at a letter or a heading", "a\n\n# b\n\nc\nd\n\n- e\n\n  f\n\ng\n", ["# b", "c\nd", "g"]],
    ["never inside a fence or a running HTML block", "```\n\nx\n```\n\ny\n\n<pre>\n\nz\n</pre>\n\n~~~~\n~~~\n\nw\n", ["y"]],
    ["nowhere after a fence left open", "a\n\n```\n\nb\n\nc\n", []],
    ["nowhere in a text with a definition", "a\n\n[x]: /url\n\nb\n", []],
    ["nowhere in a text with a footnote", "a[^1]\n\n[^1]: note\n\nb\n", []],
  ])("cuts %s", (_, markdown, at) => {
    expect(cutOffsets(markdown).map((offset) => markdown.slice(offset, markdown.indexOf("\n\n", offset)))).toEqual(at);
  });

  it("gives the first cut at or after the offset asked for, and the length past the last one", () => {
    const markdown = "a\n\nb\n\nc\n";
    const next = cutFinder(markdown);
    expect([next(0), next(4), next(5), next(7)]).toEqual([3, 6, 6, markdown.length]);
  });
});

describe("mightHoldDefinition", () => {
  // The rule as one pattern: a line with a "[" before a "]:".
  const DEFINITION = /^[^\n]*\[[^\n]*\]:/m;
  it.each([
    "[x]: /url",
    "text\n  [^1]: note",
    "[]:",
    "a [b] c]: d",
    "]: before [ on the line",
    "[ on one line\n]: on the next",
    "carriage\r[x]: /url",
    "separator\u2028[x]: /url",
    "[x]:",
    "no brackets at all",
    "ends with ]",
    "",
  ])("agrees with the line pattern for %j", (text) => {
    expect(mightHoldDefinition(text)).toBe(DEFINITION.test(text));
    expect(mightHoldDefinition("lead\n" + text + "\ntrail")).toBe(DEFINITION.test("lead\n" + text + "\ntrail"));
  });
});
