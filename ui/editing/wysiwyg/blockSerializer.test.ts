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
    blockquote: { group: "block", content: "block+" },
    // Stands for the text not read yet of a document read in parts.
    pending: { group: "block", atom: true, attrs: { from: { default: 0 } } },
    text: {},
  },
});

const { paragraph, bullet_list, ordered_list, link_definition, code_block, blockquote } = schema.nodes;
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

  it.each([
    ["as a block of its own", link_definition.create(), "link_definition:"],
    ["inside a quote", blockquote.create(null, [block(paragraph, "q"), link_definition.create()]), "blockquote:q"],
  ])("writes a document holding a link definition %s whole, since its references depend on it", (_where, holder, written) => {
    const whole = wholeSerializer();
    const blocks = createBlockSerializer(whole.serialize, separator);
    const doc = docOf(block(paragraph, "see [x]"), holder);
    expect(blocks.serialize(doc)).toBe(`paragraph:see [x]\n\n${written}\n`);
    expect(whole.calls).toEqual([`paragraph:see [x]|${written}`]);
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
  const newSerializer = () => {
    const serializer = createBlockSerializer(whole.serialize, separator);
    serializer.keepSource(doc, documentSource(doc, markdown, units), true);
    return serializer;
  };
  const serializer = newSerializer();
  whole.calls.length = 0;
  return { doc, serializer, newSerializer, calls: whole.calls, blocks: units.map((unit) => unit.nodes[0]) };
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

// A small seeded generator, so that a failing series can be run again.
function seeded(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return state / 0x7fffffff;
  };
}

describe("the block serialiser given the source, over a long series of changes", () => {
  const types = [paragraph, bullet_list, ordered_list, code_block];
  const whole = wholeSerializer().serialize;
  const wholeText = (doc: Node) => whole(doc).replace(/\n{2,}$/, "\n");

  // Each series reads a document written as the whole-document serialiser writes it, so
  // that every later text must be what that serialiser writes for the document then.
  it.each(Array.from({ length: 60 }, (_, seed) => seed))(
    "writes what the whole-document serialiser writes after every change of series %i: edits, undos bringing old blocks back, moves, blocks typed back, preparation of this and earlier documents, parts read later",
    (seed) => {
      const random = seeded(seed + 1);
      const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)];
      const count = 4 + Math.floor(random() * 12);
      // Lists read next to each other keep their markers apart, which the stand-in's text does not show.
      const read: Node[] = [];
      for (let index = 0; index < count; index++) {
        const afterList = read[index - 1]?.type.name.endsWith("list");
        read.push(block(afterList ? pick([paragraph, code_block]) : pick(types), `t${index}`));
      }
      const markdown = wholeText(docOf(...read));
      const texts = markdown.trimEnd().split("\n\n");
      const starts = texts.map((_, index) => texts.slice(0, index).reduce((at, text) => at + text.length + 2, 0));
      const unitOf = (node: Node, index: number, place: number) => ({ nodes: [node], start: starts[index], end: starts[index] + texts[index].length, index: place });
      // The text from block `index` on, as one pending block.
      const pendingFrom = (index: number) => {
        const node = schema.nodes.pending.create({ from: starts[index] });
        return { node, unit: { nodes: [node], start: starts[index], end: markdown.trimEnd().length, index: starts[index] } };
      };

      const serializer = createBlockSerializer(whole, separator);
      const log: string[] = [];
      let blocks: Node[];
      const history: Node[][] = [];
      let trailing = false;
      const current = () => docOf(...blocks, ...(trailing ? [block(paragraph, "")] : []));
      const change = (step: number, within: number) => {
        history.push(blocks);
        blocks = blocks.slice();
        const at = Math.floor(random() * within);
        const r = random();
        if (r < 0.3) {
          blocks[at] = block(pick(types), random() < 0.5 ? `e${step}` : blocks[at].textContent);
          log.push(`edit ${at}`);
        } else if (r < 0.4) {
          blocks.splice(at, 0, block(pick(types), `n${step}`));
          log.push(`insert ${at}`);
        } else if (r < 0.5 && within > 1) {
          blocks.splice(at, 1);
          log.push(`delete ${at}`);
        } else if (r < 0.65) {
          blocks = pick(history).slice();
          log.push("undo");
        } else if (r < 0.75) {
          const again = pick(read);
          blocks[at] = again.type.create(null, again.content);
          log.push(`typed back ${at}`);
        } else if (r < 0.85 && within > 1) {
          const [moved] = blocks.splice(at, 1);
          blocks.splice(Math.floor(random() * within), 0, moved);
          log.push(`move ${at}`);
        } else {
          trailing = !trailing;
          log.push("trailing paragraph");
        }
      };
      const prepareSome = () => {
        let budget = Math.floor(random() * 4);
        serializer.prepare(random() < 0.7 || history.length === 0 ? current() : docOf(...pick(history)), () => budget-- > 0);
        log.push("prepare");
      };

      // The head first, then the rest in up to two parts, with changes to what is read meanwhile.
      const cuts = [1 + Math.floor(random() * (count - 2))];
      if (random() < 0.5 && cuts[0] < count - 1) cuts.push(cuts[0] + 1 + Math.floor(random() * (count - cuts[0] - 1)));
      let pending = pendingFrom(cuts[0]);
      blocks = [...read.slice(0, cuts[0]), pending.node];
      const head = docOf(...blocks);
      serializer.keepSource(head, documentSource(head, markdown, [...read.slice(0, cuts[0]).map((node, index) => unitOf(node, index, index)), pending.unit]), false);
      [...cuts, count].forEach((from, part) => {
        if (part === 0) return;
        const begin = cuts[part - 1];
        for (let step = 0; step < 3; step++) {
          if (random() < 0.5) change(step, blocks.indexOf(pending.node));
          if (random() < 0.5) prepareSome();
        }
        const placed = read.slice(begin, from);
        const next = from < count ? pendingFrom(from) : null;
        const units = placed.map((node, offset) => unitOf(node, begin + offset, starts[begin] + offset));
        const content = next ? [...placed, next.node] : placed;
        serializer.addSource(documentSource(docOf(...content), markdown, next ? [...units, next.unit] : units, starts[begin]), next === null);
        const at = blocks.indexOf(pending.node);
        blocks = [...blocks.slice(0, at), ...content, ...blocks.slice(at + 1)];
        history.length = 0;
        log.push(`part from ${begin}`);
        if (next) pending = next;
      });
      for (let step = 10; step < 50; step++) {
        change(step, blocks.length);
        if (random() < 0.4) prepareSome();
        if (random() < 0.6) expect(serializer.serialize(current()), log.join("; ")).toBe(wholeText(current()));
      }
    },
  );
});

describe("the block serialiser given the source, writing only around each change", () => {
  it("writes a typed-back block as read once the block that was the one read is changed elsewhere", () => {
    const { serializer, blocks } = read("p:a\n\np:b\n\np:c\n\np:d\n");
    const [a, b, c, d] = blocks;
    const typedBack = block(paragraph, "b");
    expect(serializer.serialize(docOf(a, typedBack, c, d, b))).toBe("p:a\n\nparagraph:b\n\np:c\n\np:d\n\np:b\n");
    expect(serializer.serialize(docOf(a, typedBack, c, d, block(paragraph, "e")))).toBe("p:a\n\np:b\n\np:c\n\np:d\n\nparagraph:e\n");
  });

  it("writes a block that preparing found to be a block read as read at the next change, though it was written anew before", () => {
    const { serializer } = read("p:a\n\np:b\n");
    const [x, a, z] = ["x", "a", "z"].map((text) => block(paragraph, text));
    serializer.prepare(docOf(x, a), () => true);
    expect(serializer.serialize(docOf(x, a, z))).toBe("paragraph:x\n\nparagraph:a\n\nparagraph:z\n");
    // Preparing looks at the blocks from the one before the first it has not seen: "a" first.
    serializer.prepare(docOf(x, a, z), () => true);
    expect(serializer.serialize(docOf(x, a, z, block(paragraph, "w")))).toBe("paragraph:x\n\np:a\n\nparagraph:z\n\nparagraph:w\n");
  });

  // Written as read unless changed, so that what is kept as read and what is written anew
  // tell apart, with one to three line feeds between blocks, and at times a fence left
  // open at the end.
  const forms = [(text: string) => `p:${text}`, (text: string) => `- ${text}`, (text: string) => `\`\`\`\n${text}\n\`\`\``, (text: string) => `    ${text}`];

  it.each(Array.from({ length: 40 }, (_, seed) => seed))(
    "writes what it writes for the whole document after every change of series %i: edits, blocks typed back, moves, undos, preparation",
    (seed) => {
      const random = seeded(seed + 101);
      const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)];
      const count = 8 + Math.floor(random() * 30);
      let markdown = random() < 0.3 ? "\n" : "";
      for (let index = 0; index < count; index++) markdown += pick(forms)(`t${index}`) + pick(["\n", "\n\n", "\n\n", "\n\n\n"]);
      if (random() < 0.3) markdown = markdown.trimEnd();
      if (random() < 0.3) markdown += `${markdown.endsWith("\n") ? "" : "\n"}\`\`\`\nleft open\n`;
      const { doc, serializer, newSerializer, blocks: readBlocks } = read(markdown);
      // Written after a document with no blocks, every block is written: the reference.
      const reference = newSerializer();
      const writtenWhole = (current: Node) => {
        reference.serialize(docOf());
        return reference.serialize(current);
      };
      expect(serializer.serialize(doc)).toBe(markdown);

      let blocks = [...readBlocks];
      const history: Node[][] = [];
      const log: string[] = [];
      const types = [paragraph, bullet_list, code_block];
      for (let step = 0; step < 60; step++) {
        history.push(blocks);
        blocks = blocks.slice();
        const at = Math.floor(random() * blocks.length);
        const r = random();
        if (r < 0.3) {
          blocks[at] = block(pick(types), `e${step}`);
          log.push(`edit ${at}`);
        } else if (r < 0.4) {
          blocks.splice(at, 0, block(pick(types), `n${step}`));
          log.push(`insert ${at}`);
        } else if (r < 0.5 && blocks.length > 1) {
          blocks.splice(at, 1);
          log.push(`delete ${at}`);
        } else if (r < 0.65) {
          blocks = pick(history).slice();
          log.push("undo");
        } else if (r < 0.8) {
          const again = random() < 0.5 ? (readBlocks[at] ?? pick(readBlocks)) : pick(readBlocks);
          blocks[at] = again.type.create(null, again.content);
          log.push(`typed back ${at}`);
        } else if (blocks.length > 1) {
          const [moved] = blocks.splice(at, 1);
          blocks.splice(Math.floor(random() * blocks.length), 0, moved);
          log.push(`move ${at}`);
        }
        if (random() < 0.3) {
          // Preparing matches blocks to blocks read as writing does; both serialisers prepare alike.
          const budget = Math.floor(random() * 4);
          for (const prepared of [serializer, reference]) {
            let left = budget;
            prepared.prepare(docOf(...blocks), () => left-- > 0);
          }
          log.push("prepare");
        }
        if (random() < 0.7) {
          const current = docOf(...blocks);
          expect(serializer.serialize(current), log.join("; ")).toBe(writtenWhole(current));
        }
      }
    },
  );
});
