import { fromMarkdown } from "mdast-util-from-markdown";
import { mathFromMarkdown } from "mdast-util-math";
import { math } from "micromark-extension-math";
import { describe, expect, it } from "vitest";
import { applyInlineMathRule } from "./inlineMath";

/** The inline math of `markdown`'s first paragraph, as remark-math reads it with the rule. */
function inlineMath(markdown: string): string[] {
  const extensions = [math()];
  applyInlineMathRule(extensions);
  const tree = fromMarkdown(markdown, { extensions, mdastExtensions: [mathFromMarkdown()] });
  const paragraph = tree.children[0] as { children?: { type: string; value?: string }[] };
  return (paragraph.children ?? []).filter((node) => node.type === "inlineMath").map((node) => node.value!);
}

describe("the inline math delimiter rule", () => {
  it.each([
    ["a formula", "Let $x^2$ be", ["x^2"]],
    ["a formula at the end of a sentence", "so $a+b$.", ["a+b"]],
    ["two formulas", "$a$ and $b$", ["a", "b"]],
    ["prices", "costs $45, or $30", []],
    ["an opening dollar followed by a space", "$ x$", []],
    ["a closing dollar preceded by a space", "$x $", []],
    ["a closing dollar followed by a digit", "$x$5", []],
    ["double dollars inline, as before", "$$ a $$", ["a"]],
  ])("reads %s", (_name, markdown, formulas) => {
    expect(inlineMath(markdown)).toEqual(formulas);
  });
});
