import { describe, expect, it } from "vitest";
import type { TreeNode } from "./pipeline";
import { keepReferences, restoreReferences, type Reference } from "./references";

const text = (value: string): TreeNode => ({ type: "text", value });
const paragraph = (...children: TreeNode[]): TreeNode => ({ type: "paragraph", children });
const root = (...children: TreeNode[]): TreeNode => ({ type: "root", children });
const definition = (identifier: string, url: string, title: string | null = null): TreeNode => ({
  type: "definition",
  identifier,
  label: identifier.toUpperCase(),
  url,
  title,
});

describe("keepReferences", () => {
  it.each<[string, TreeNode, TreeNode]>([
    [
      "a full link reference",
      { type: "linkReference", identifier: "a", label: "A", referenceType: "full", children: [text("go")] },
      { type: "link", url: "/a", title: "T", children: [text("go")], data: { reference: { identifier: "a", label: "A", referenceType: "full" } } },
    ],
    [
      "a shortcut link reference",
      { type: "linkReference", identifier: "a", label: "a", referenceType: "shortcut", children: [text("a")] },
      { type: "link", url: "/a", title: "T", children: [text("a")], data: { reference: { identifier: "a", label: "a", referenceType: "shortcut" } } },
    ],
    [
      "a collapsed image reference",
      { type: "imageReference", identifier: "a", label: "a", referenceType: "collapsed", alt: "a" },
      { type: "image", url: "/a", title: "T", alt: "a", data: { reference: { identifier: "a", label: "a", referenceType: "collapsed" } } },
    ],
  ])("resolves %s into a node that remembers it", (_name, reference, resolved) => {
    const tree = root(paragraph(reference), definition("a", "/a", "T"));
    keepReferences(tree);
    expect(tree.children![0].children![0]).toEqual(resolved);
  });

  it("moves every definition out of the preset's reach, keeping all its fields", () => {
    const tree = root(definition("a", "/a", "T"), { type: "blockquote", children: [definition("b", "/b")] });
    keepReferences(tree);
    expect(tree.children![0]).toEqual({ ...definition("a", "/a", "T"), type: "keptDefinition" });
    expect(tree.children![1].children![0].type).toBe("keptDefinition");
  });

  it("resolves a label defined twice by its first definition", () => {
    const tree = root(
      paragraph({ type: "linkReference", identifier: "a", label: "a", referenceType: "shortcut", children: [text("a")] }),
      definition("a", "/first"),
      definition("a", "/second"),
    );
    keepReferences(tree);
    expect(tree.children![0].children![0].url).toBe("/first");
  });
});

describe("restoreReferences", () => {
  const reference: Reference = { identifier: "a", label: "A", referenceType: "full" };
  const link = (url: string, title: string | null): TreeNode => ({ type: "link", url, title, children: [text("go")], data: { reference } });

  it("writes a link back as its reference while a definition gives the same target and title", () => {
    const tree = root(paragraph(link("/a", "T")), definition("a", "/a", "T"));
    restoreReferences(tree);
    expect(tree.children![0].children![0]).toEqual({ type: "linkReference", identifier: "a", label: "A", referenceType: "full", children: [text("go")], data: { reference } });
  });

  it("takes an empty image title for no title", () => {
    const image: TreeNode = { type: "image", url: "/a", title: "", alt: "x", data: { reference } };
    const tree = root(paragraph(image), definition("a", "/a"));
    restoreReferences(tree);
    expect(tree.children![0].children![0].type).toBe("imageReference");
  });

  it.each<[string, TreeNode]>([
    ["its definition is gone, as in a copied part of the document", root(paragraph(link("/a", "T")))],
    ["its definition now gives another target", root(paragraph(link("/a", "T")), definition("a", "/elsewhere", "T"))],
    ["its definition now gives another title", root(paragraph(link("/a", "T")), definition("a", "/a", "Other"))],
  ])("leaves an inline link when %s", (_name, tree) => {
    restoreReferences(tree);
    expect(tree.children![0].children![0]).toMatchObject({ type: "link", url: "/a", title: "T" });
  });
});
