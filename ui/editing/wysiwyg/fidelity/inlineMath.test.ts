import { fromMarkdown } from "mdast-util-from-markdown";
import { mathFromMarkdown } from "mdast-util-math";
import { math } from "micromark-extension-math";
import { describe, expect, it } from "vitest";
import { applyInlineMathRule } from "./inlineMath";

interface Inline {
  type: string;
  value?: string;
  url?: string;
  children?: Inline[];
}

/** The inline math and link targets of `markdown`'s first paragraph, as remark-math reads it with the rule. */
function inlineMath(markdown: string): string[] {
  const extensions = [math()];
  applyInlineMathRule(extensions);
  const tree = fromMarkdown(markdown, { extensions, mdastExtensions: [mathFromMarkdown()] });
  const found: string[] = [];
  const visit = (node: Inline) => {
    if (node.type === "inlineMath") found.push(node.value!);
    if (node.type === "link") found.push(`link to ${node.url}`);
    node.children?.forEach(visit);
  };
  visit(tree.children[0] as Inline);
  return found;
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
    ["a link whose text starts with a dollar sign", "[$http service](https://a.org/api/$http)", ["link to https://a.org/api/$http"]],
    ["a formula inside a link's text", "[see $x$ here](/u) and $y]$", ["link to /u", "x", "y]"]],
    ["a formula holding a bracket with none open before it", "a] $x]$", ["x]"]],
  ])("reads %s", (_name, markdown, formulas) => {
    expect(inlineMath(markdown)).toEqual(formulas);
  });
});
