import { Schema } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { describe, expect, it } from "vitest";
import { createBlockSerializer } from "./blockSerializer";

const schema = new Schema({
  nodes: {
    doc: { content: "block*" },
    paragraph: { group: "block", content: "text*" },
    bullet_list: { group: "block", content: "text*" },
    ordered_list: { group: "block", content: "text*" },
    link_definition: { group: "block", atom: true },
    text: {},
  },
});

const { paragraph, bullet_list, ordered_list, link_definition } = schema.nodes;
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
    ["an empty paragraph at the end", docOf(block(paragraph, "a"), block(paragraph, "")), "paragraph:a\n\n"],
  ])("joins %s as the whole-document serialiser does", (_name, doc, expected) => {
    const whole = wholeSerializer();
    expect(whole.serialize(doc)).toBe(expected);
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
    expect(createBlockSerializer(whole.serialize, separator).serialize(doc)).toBe(whole.serialize(doc));
  });
});
