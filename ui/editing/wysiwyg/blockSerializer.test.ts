import { Schema } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { describe, expect, it } from "vitest";
import { createBlockSerializer } from "./blockSerializer";
import { documentSource } from "./sourceBlocks";

const schema = new Schema({
  nodes: {
    doc: { content: "block*" },
    paragraph: { group: "block", content: "text*" },
    bullet_list: { group: "block", content: "text*" },
    ordered_list: { group: "block", content: "text*" },
    link_definition: { group: "block", atom: true },
    code_block: { group: "block", content: "text*" },
    text: {},
  },
});

const { paragraph, bullet_list, ordered_list, link_definition, code_block } = schema.nodes;
const block = (type: typeof paragraph, text: string) => type.create(null, text ? schema.text(text) : undefined);
const docOf = (...blocks: Node[]) => schema.node("doc", null, blocks);
const separator = { node: block(paragraph, "SEP"), markdown: "paragraph:SEP" };

/**
 * A stand-in for the framework's serialiser with its joining rules: blocks one blank line
 * apart, a list right after a list marked as such, an empty paragraph written as nothing,
 * a line feed at the end unless the text ends in one. Counts its calls.
 */
function wholeSerializer() {
  const calls: string[] = [];
  const serialize = (doc: Node) => {
    const parts: string[] = [];
    let previous: Node | null = null;
    doc.forEach((node) => {
      const afterList = previous?.type.name.endsWith("list") && node.type.name.endsWith("list");
      const empty = node.type.name === "paragraph" && node.textContent === "";
      parts.push(empty ? "" : `${afterList ? "+" : ""}${node.type.name}:${node.textContent}`);
      previous = node;
    });
    calls.push(parts.join("|"));
    const text = parts.join("\n\n");
    return text === "" || text.endsWith("\n") ? text : `${text}\n`;
  };
  return { serialize, calls };
}

describe("the block serialiser", () => {
  it("writes what the whole-document serialiser writes in one call, adjacent lists together, and after an edit only the edited block", () => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize, separator);
    const one = block(paragraph, "one");
    const lists = [block(bullet_list, "a"), block(ordered_list, "b")];
    const three = block(paragraph, "three");
    const first = docOf(one, ...lists, three);

    const expected = whole.serialize(first);
    whole.calls.length = 0;
    expect(blocks.serialize(first)).toBe(expected);
    expect(whole.calls).toEqual(["paragraph:one|paragraph:SEP|bullet_list:a|+ordered_list:b|paragraph:SEP|paragraph:three"]);
    whole.calls.length = 0;

    const edited = docOf(one, ...lists, block(paragraph, "three!"));
    expect(blocks.serialize(edited)).toBe("paragraph:one\n\nbullet_list:a\n\n+ordered_list:b\n\nparagraph:three!\n");
    expect(whole.calls).toEqual(["paragraph:three!"]);
  });

  it("writes a document holding a link definition whole, since its references depend on it", () => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize, separator);
    const doc = docOf(block(paragraph, "see [x]"), link_definition.create());
    expect(blocks.serialize(doc)).toBe("paragraph:see [x]\n\nlink_definition:\n");
    expect(whole.calls).toEqual(["paragraph:see [x]|link_definition:"]);
  });

  it.each([
    ["an empty document", docOf(), ""],
    ["an empty paragraph at the end, ending with one line feed", docOf(block(paragraph, "a"), block(paragraph, "")), "paragraph:a\n"],
  ])("joins %s as the whole-document serialiser does", (_name, doc, expected) => {
    const whole = wholeSerializer();
    expect(createBlockSerializer(whole.serialize, separator).serialize(doc)).toBe(expected);
  });

  it("prepares blocks ahead while there is time, and serialises then without writing any again", () => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize, separator);
    const doc = docOf(block(paragraph, "a"), block(paragraph, "b"), block(paragraph, "c"));
    expect(blocks.prepare(doc, () => false)).toBe(false);
    expect(whole.calls).toEqual([]);
    expect(blocks.prepare(doc, () => true)).toBe(true);
    expect(whole.calls).toEqual(["paragraph:a|paragraph:SEP|paragraph:b|paragraph:SEP|paragraph:c"]);
    whole.calls.length = 0;
    expect(blocks.serialize(doc)).toBe("paragraph:a\n\nparagraph:b\n\nparagraph:c\n");
    expect(whole.calls).toEqual([]);
  });

  it("writes a batch ending in an empty paragraph group by group, with the same result", () => {
    const whole = wholeSerializer();
    const doc = docOf(block(paragraph, "a"), block(paragraph, ""), block(paragraph, "b"), block(paragraph, ""));
    expect(createBlockSerializer(whole.serialize, separator).serialize(doc)).toBe(whole.serialize(doc).replace(/\n+$/, "\n"));
  });
});

/**
 * A document read from `markdown`, whose top-level blocks are the parts of its text that
 * `pattern` finds: a paragraph for "p:…", a bullet list for "- …", a code block for a fence
 * or an indented line, a link definition for "[…]: …".
 */
function read(markdown: string) {
  const units = [...markdown.matchAll(/(p:[^\n]*|- [^\n]*|```\n[^`]*(?:```)?|    [^\n]*|\[[^\n]*)/g)].map((found) => {
    const text = found[0];
    const type = text.startsWith("p:") ? paragraph : text.startsWith("- ") ? bullet_list : text.startsWith("[") ? link_definition : code_block;
    const node = type === link_definition ? link_definition.create() : block(type, text.replace(/^(p:|- |```\n| {4})/, "").replace(/\n?(```)?$/, ""));
    return { nodes: [node], start: found.index, end: found.index + text.length };
  });
  const doc = docOf(...units.map((unit) => unit.nodes[0]));
  const whole = wholeSerializer();
  const serializer = createBlockSerializer(whole.serialize, separator);
  serializer.keepSource(doc, documentSource(doc, markdown, units));
  whole.calls.length = 0;
  return { doc, serializer, calls: whole.calls, blocks: units.map((unit) => unit.nodes[0]) };
}

describe("the block serialiser given the source", () => {
  const markdown = "\np:one\n\n\np:two\n- a\n\np:three  \n";

  it("writes unchanged blocks and what lies between them as read, and only a changed block anew", () => {
    const { doc, serializer, calls, blocks } = read(markdown);
    expect(serializer.serialize(doc)).toBe(markdown);
    expect(calls).toEqual([]);
    const edited = docOf(blocks[0], block(paragraph, "TWO"), ...blocks.slice(2), block(paragraph, ""));
    expect(serializer.serialize(edited)).toBe("\np:one\n\n\nparagraph:TWO\n\n- a\n\np:three  \n");
    expect(calls).toEqual(["paragraph:TWO"]);
  });

  it("writes a block changed and changed back, or moved, as read, keeping the blank lines that stood next to it", () => {
    const { serializer, blocks } = read(markdown);
    expect(serializer.serialize(docOf(block(paragraph, "one"), ...blocks.slice(1)))).toBe(markdown);
    expect(serializer.serialize(docOf(blocks[1], blocks[0], blocks[3]))).toBe("\np:two\n\np:one\n\n\np:three  \n");
  });

  it("ends the text as it did while its last block is the one read, and with a line feed after a new last block", () => {
    const { serializer, blocks } = read("p:one\n\np:two");
    expect(serializer.serialize(docOf(block(paragraph, "ONE"), blocks[1]))).toBe("paragraph:ONE\n\np:two");
    expect(serializer.serialize(docOf(...blocks, block(paragraph, "new")))).toBe("p:one\n\np:two\n\nparagraph:new\n");
    expect(serializer.serialize(docOf(block(paragraph, "")))).toBe("");
  });

  it("writes a list next to a changed list anew with it, so that their markers keep them apart, and keeps other lists as read", () => {
    const { serializer, calls, blocks } = read("- a\n\n- b\n\np:x\n\n- c\n");
    expect(serializer.serialize(docOf(blocks[0], block(bullet_list, "B"), ...blocks.slice(2)))).toBe(
      "bullet_list:a\n\n+bullet_list:B\n\np:x\n\n- c\n",
    );
    expect(calls).toEqual(["bullet_list:a|+bullet_list:B"]);
    expect(serializer.serialize(docOf(blocks[0], blocks[1], blocks[3]))).toBe("bullet_list:a\n\n+bullet_list:b\n\n+bullet_list:c\n");
  });

  it("writes code anew where its indentation would join it to a list it did not follow, and a fence left open once blocks follow it", () => {
    const indented = read("- a\n\np:x\n\n    code\n");
    expect(indented.serializer.serialize(docOf(indented.blocks[0], indented.blocks[2]))).toBe("- a\n\ncode_block:code\n");
    const open = read("p:x\n\n```\nnot closed\n");
    expect(open.serializer.serialize(docOf(...open.blocks, block(paragraph, "")))).toBe("p:x\n\n```\nnot closed\n");
    expect(open.serializer.serialize(docOf(...open.blocks, block(paragraph, "after")))).toBe("p:x\n\ncode_block:not closed\n\nparagraph:after\n");
  });

  it("writes a changed block with the document's link definitions after it, and the whole document once a definition is gone", () => {
    const { serializer, calls, blocks } = read("p:see [x]\n\n[x]: /u\n");
    expect(serializer.serialize(docOf(block(paragraph, "see [x]!"), blocks[1]))).toBe("paragraph:see [x]!\n\n[x]: /u\n");
    expect(calls).toEqual(["paragraph:see [x]!|paragraph:SEP|link_definition:"]);
    expect(serializer.serialize(docOf(blocks[0]))).toBe("paragraph:see [x]\n");
  });
});
