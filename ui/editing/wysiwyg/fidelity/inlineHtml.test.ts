import { describe, expect, it } from "vitest";
import { keepInlineLineBreaks } from "./inlineHtml";
import type { TreeNode } from "./pipeline";

const br = (value = "<br>"): TreeNode => ({ type: "html", value });
const text = (value: string): TreeNode => ({ type: "text", value });

describe("keepInlineLineBreaks", () => {
  it.each<[string, TreeNode, TreeNode]>([
    ["between words of a paragraph", { type: "paragraph", children: [text("a"), br(), text("b")] }, { type: "paragraph", children: [text("a"), { type: "inlineHtml", value: "<br>" }, text("b")] }],
    ["alone in a table cell", { type: "tableCell", children: [br("<BR />")] }, { type: "tableCell", children: [{ type: "inlineHtml", value: "<BR />" }] }],
  ])("moves a line-break tag %s out of the preset's reach", (_name, parent, expected) => {
    keepInlineLineBreaks({ type: "root", children: [parent] });
    expect(parent).toEqual(expected);
  });

  it.each<[string, TreeNode]>([
    ["a tag on a line of its own", { type: "root", children: [br("<br />")] }],
    ["a tag alone in a paragraph", { type: "root", children: [{ type: "paragraph", children: [br("<br/>")] }] }],
    ["another tag inside a paragraph", { type: "root", children: [{ type: "paragraph", children: [text("a"), br("<b>")] }] }],
  ])("leaves %s as it is", (_name, tree) => {
    const before = structuredClone(tree);
    keepInlineLineBreaks(tree);
    expect(tree).toEqual(before);
  });
});
