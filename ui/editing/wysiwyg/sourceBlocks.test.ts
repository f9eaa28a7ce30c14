import { Schema } from "@milkdown/kit/prose/model";
import { describe, expect, it } from "vitest";
import { documentSource, sameBlock } from "./sourceBlocks";

const schema = new Schema({
  nodes: {
    doc: { content: "block*" },
    paragraph: { group: "block", content: "text*" },
    heading: { group: "block", content: "text*", attrs: { level: { default: 1 }, id: { default: "" } } },
    code_block: { group: "block", content: "text*" },
    text: {},
  },
});
const { paragraph, heading, code_block } = schema.nodes;
const para = (text: string) => paragraph.create(null, schema.text(text));

describe("documentSource", () => {
  it("gives each block its source text and the text around it; a node read into no block leaves its text between its neighbours", () => {
    const markdown = "\n# A\n\n<!-- x -->\n\nb\n\n";
    const a = heading.create({ level: 1 }, schema.text("A"));
    const b = para("b");
    const loaded = schema.node("doc", null, [heading.create({ level: 1, id: "a" }, schema.text("A")), b]);
    const source = documentSource(loaded, markdown, [
      { nodes: [a], start: 1, end: 4 },
      { nodes: [], start: 6, end: 16 },
      { nodes: [b], start: 18, end: 19 },
    ]);
    expect(source.before).toBe("\n");
    expect(source.blocks.map(({ text, before, after, index }) => ({ text, before, after, index }))).toEqual([
      { text: "# A", before: "\n", after: "\n\n<!-- x -->\n\n", index: 0 },
      { text: "b", before: "\n\n<!-- x -->\n\n", after: "\n\n", index: 1 },
    ]);
    expect(source.byNode.get(loaded.child(0))?.index).toBe(0);
    expect(source.end).toBe("\n\n");
  });

  it("gives a heading read after definitions at its head only its own text", () => {
    const markdown = "[foo]: /url\nbar\n===\n";
    const definition = para("definition");
    const title = heading.create({ level: 1 }, schema.text("bar"));
    const source = documentSource(schema.node("doc", null, [definition, title]), markdown, [
      { nodes: [definition], start: 0, end: 11 },
      { nodes: [title], start: 0, end: 19 },
    ]);
    expect(source.blocks.map(({ text, after }) => [text, after])).toEqual([
      ["[foo]: /url", "\n"],
      ["bar\n===", "\n"],
    ]);
  });

  it("gives no source to the blocks of a node read into several, and stops at a block that is not the one read", () => {
    const [one, two, three] = [para("1"), para("2"), para("3")];
    const source = documentSource(schema.node("doc", null, [one, two, para("other")]), "1 2\n\n3\n", [
      { nodes: [one, two], start: 0, end: 3 },
      { nodes: [three], start: 5, end: 6 },
    ]);
    expect(source.blocks).toEqual([]);
  });

  it("tells a fence left open at the end of the text (a closing line indented four spaces is code) from a closed one, and from a paragraph starting with backquotes", () => {
    const code = code_block.create(null, schema.text("x"));
    const open = documentSource(schema.node("doc", null, [code]), "```\nx\n", [{ nodes: [code], start: 0, end: 6 }]);
    const closed = documentSource(schema.node("doc", null, [code]), "```\nx\n```\n", [{ nodes: [code], start: 0, end: 9 }]);
    const indented = documentSource(schema.node("doc", null, [code]), "```\nx\n    ```\n", [{ nodes: [code], start: 0, end: 13 }]);
    const backquotes = para("``` ```");
    const paragraph = documentSource(schema.node("doc", null, [backquotes]), "``` ```\n", [{ nodes: [backquotes], start: 0, end: 7 }]);
    expect([open, closed, indented, paragraph].map((source) => source.blocks[0].open)).toEqual([true, false, true, false]);
  });
});

describe("sameBlock", () => {
  it("overlooks heading ids only", () => {
    const titled = (level: number, id: string, text: string) => heading.create({ level, id }, schema.text(text));
    expect(sameBlock(titled(1, "a", "A"), titled(1, "a-#2", "A"))).toBe(true);
    expect(sameBlock(titled(1, "a", "A"), titled(2, "a", "A"))).toBe(false);
    expect(sameBlock(titled(1, "a", "A"), titled(1, "a", "B"))).toBe(false);
  });
});
