// The program's reading and writing rules, on trees of the same parser and writer the
// editor's pipeline uses (remark with GFM), without the editor around them.
import { gfmToMarkdown } from "mdast-util-gfm";
import { toMarkdown, type Info, type State } from "mdast-util-to-markdown";
import type { Root } from "mdast";
import remarkGfm from "remark-gfm";
import remarkParse from "remark-parse";
import { unified } from "unified";
import { describe, expect, it } from "vitest";
import { keepAddresses, restoreAddresses } from "./autolinks";
import { dropLeadingEmptyParagraphs } from "./containers";
import { keepEmptyLinks } from "./emptyLinks";
import type { TreeNode } from "./pipeline";
import { rememberDefinitions, textHandler } from "./text";

/** Reads `markdown` with the reading rules, then writes the tree with the writing rules, as the editor would if nothing were edited in it. */
function readAndWrite(markdown: string): string {
  const tree = unified().use(remarkParse).use(remarkGfm).parse(markdown) as unknown as TreeNode;
  keepEmptyLinks(tree, markdown);
  keepAddresses(tree, markdown);
  return write(tree);
}

function write(tree: TreeNode): string {
  return toMarkdown(tree as never, {
    extensions: [gfmToMarkdown()],
    handlers: {
      text: textHandler,
      root: (node: Root, _parent: unknown, state: State, info: Info) => {
        restoreAddresses(node as unknown as TreeNode);
        rememberDefinitions(state, node as unknown as TreeNode);
        dropLeadingEmptyParagraphs(node as unknown as TreeNode);
        return state.containerFlow(node, info);
      },
    } as never,
  });
}

describe("brackets in text", () => {
  it.each([
    ["an alert mark", "> [!NOTE]\n> Read this.\n", "> [!NOTE]\n> Read this.\n"],
    ["a bracketed word", "Press [Enter] now.\n", "Press [Enter] now.\n"],
    ["brackets that would make a link", "\\[a](b) and \\[c][d]\n", "\\[a]\\(b) and \\[c][d]\n"],
    ["a bracket never closed", "a \\[ b\n", "a \\[ b\n"],
    ["brackets that name a definition", "\\[x] here\n\n[x]: /u\n", "\\[x] here\n\n[x]: /u\n"],
    ["a footnote-like label", "\\[^n] here\n", "\\[^n] here\n"],
    ["brackets inside a link's text", "[link [foo [bar]]](/uri)\n", "[link \\[foo \\[bar\\]\\]](/uri)\n"],
    ["a task-like mark in an item", "* \\[ ] task\n", "* \\[ ] task\n"],
    ["a definition-like line", "\\[a]: b\n", "\\[a]: b\n"],
  ])("writes %s so that it reads the same", (_name, markdown, written) => {
    expect(readAndWrite(markdown)).toBe(written);
  });
});

describe("links kept as they were read", () => {
  it.each([
    ["a bare address", "see www.example.com/a_b now\n"],
    ["an address between angle brackets", "see <https://example.com/x> now\n"],
    ["an address inside literal angle brackets", "<https://foo.bar/baz bim>\n"],
    ["a link without text", "An anchor [](#top) here\n"],
  ])("writes %s back as it was", (_name, markdown) => {
    const written = readAndWrite(markdown);
    expect(written.replace(/\\</g, "<")).toBe(markdown);
  });

  it("writes an address whose text was changed as a link", () => {
    const tree = unified().use(remarkParse).use(remarkGfm).parse("see www.example.com now\n") as unknown as TreeNode;
    keepAddresses(tree, "see www.example.com now\n");
    tree.children![0].children![1].children![0].value = "the site";
    expect(write(tree)).toBe("see [the site](http://www.example.com) now\n");
  });
});

describe("list items and quotes that do not start with a paragraph", () => {
  const emptyParagraph = (): TreeNode => ({ type: "paragraph", children: [{ type: "html", value: "<br />" }] });
  const code: TreeNode = { type: "code", lang: "sh", value: "npm install foo" };

  it.each<[string, TreeNode, string]>([
    ["an item starting with code", { type: "list", children: [{ type: "listItem", children: [emptyParagraph(), code] }] }, "* ```sh\n  npm install foo\n  ```\n"],
    ["an empty item", { type: "list", children: [{ type: "listItem", children: [emptyParagraph()] }] }, "*\n"],
    ["an empty quote", { type: "blockquote", children: [emptyParagraph()] }, ">\n"],
  ])("writes %s without a line-break tag", (_name, block, written) => {
    expect(write({ type: "root", children: [block] }).replace(/^- /gm, "* ").replace(/^-$/gm, "*")).toBe(written);
  });
});
