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
  it("writes what the whole-document serialiser writes, adjacent lists together, and after an edit only the edited block", () => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize);
    const one = block(paragraph, "one");
    const lists = [block(bullet_list, "a"), block(ordered_list, "b")];
    const three = block(paragraph, "three");
    const first = docOf(one, ...lists, three);

    expect(blocks.serialize(first)).toBe(whole.serialize(first));
    whole.calls.length = 0;

    const edited = docOf(one, ...lists, block(paragraph, "three!"));
    expect(blocks.serialize(edited)).toBe("paragraph:one\n\nbullet_list:a\n\n+ordered_list:b\n\nparagraph:three!\n");
    expect(whole.calls).toEqual(["paragraph:three!"]);
  });

  it("writes a document holding a link definition whole, since its references depend on it", () => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize);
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
    expect(createBlockSerializer(whole.serialize).serialize(doc)).toBe(expected);
  });

  it("prepares blocks ahead while there is time, and serialises then without writing any again", () => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize);
    const doc = docOf(block(paragraph, "a"), block(paragraph, "b"), block(paragraph, "c"));
    let budget = 2;
    expect(blocks.prepare(doc, () => budget-- > 0)).toBe(false);
    expect(whole.calls).toEqual(["paragraph:a", "paragraph:b"]);
    expect(blocks.prepare(doc, () => true)).toBe(true);
    whole.calls.length = 0;
    expect(blocks.serialize(doc)).toBe("paragraph:a\n\nparagraph:b\n\nparagraph:c\n");
    expect(whole.calls).toEqual([]);
  });
});
