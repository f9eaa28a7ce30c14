import { describe, expect, it } from "vitest";
import { regroupFormatting, unnestSameFormatting } from "./emphasis";
import type { TreeNode } from "./pipeline";

const text = (value: string): TreeNode => ({ type: "text", value });
const em = (...children: TreeNode[]): TreeNode => ({ type: "emphasis", children });
const strong = (...children: TreeNode[]): TreeNode => ({ type: "strong", children });
const link = (url: string, ...children: TreeNode[]): TreeNode => ({ type: "link", url, children });
const paragraph = (...children: TreeNode[]): TreeNode => ({ type: "root", children: [{ type: "paragraph", children }] });

describe("unnestSameFormatting", () => {
  it.each<[string, TreeNode, TreeNode]>([
    [
      "emphasis inside strong text inside emphasis",
      paragraph(em(text("foo "), strong(text("bar "), em(text("baz")), text(" bim")), text(" bop"))),
      paragraph(em(text("foo "), strong(text("bar "), text("baz"), text(" bim")), text(" bop"))),
    ],
    ["strong text three deep", paragraph(strong(strong(strong(text("a"))))), paragraph(strong(text("a")))],
    ["emphasis inside a link inside emphasis", paragraph(em(text("a "), link("/u", em(text("b"))))), paragraph(em(text("a "), link("/u", text("b"))))],
  ])("reads %s once", (_name, tree, expected) => {
    unnestSameFormatting(tree);
    expect(tree).toEqual(expected);
  });

  it("leaves formatting of different kinds nested", () => {
    const tree = paragraph(strong(em(text("a")), text(" b")));
    unnestSameFormatting(tree);
    expect(tree).toEqual(paragraph(strong(em(text("a")), text(" b"))));
  });
});

describe("regroupFormatting", () => {
  it.each<[string, TreeNode, TreeNode]>([
    [
      "strong text split around emphasis opened first",
      paragraph(em(strong(text("foo"))), strong(text(" bar"))),
      paragraph(strong(em(text("foo")), text(" bar"))),
    ],
    [
      "emphasis split around strong text",
      paragraph(em(text("foo ")), strong(em(text("bar"))), em(text(" bop"))),
      paragraph(em(text("foo "), strong(text("bar")), text(" bop"))),
    ],
    [
      "a link split around formatting at its start",
      paragraph(strong(link("/u", text("200+"))), link("/u", text(" functions"))),
      paragraph(link("/u", strong(text("200+")), text(" functions"))),
    ],
  ])("writes %s as one", (_name, tree, expected) => {
    regroupFormatting(tree);
    expect(tree).toEqual(expected);
  });

  it.each<[string, TreeNode]>([
    ["nesting that is already the shortest", paragraph(strong(em(text("a"))), text(" c "), em(text("b")))],
    ["two links to different targets", paragraph(link("/a", text("a")), link("/b", text("b")))],
    ["emphasis on either side of a space", paragraph(em(text("a")), text(" "), em(text("b")))],
    ["links to one target on either side of a line break", paragraph(link("/u", text("a")), text("\n"), link("/u", text("b")))],
  ])("keeps %s", (_name, tree) => {
    const before = structuredClone(tree);
    regroupFormatting(tree);
    expect(tree).toEqual(before);
  });
});
