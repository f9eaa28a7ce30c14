import { Schema } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { describe, expect, it } from "vitest";
import { DocumentSearch, findInDocument, positionAfterReplacing, replaceAllInDocument } from "./documentMatches";

const schema = new Schema({
  nodes: {
    doc: { content: "block+" },
    paragraph: { group: "block", content: "inline*" },
    blockquote: { group: "block", content: "block+" },
    code_block: { group: "block", content: "text*", marks: "" },
    math_inline: { group: "inline", inline: true, atom: true, content: "text*" },
    text: { group: "inline" },
  },
  marks: { strong: {}, code: {} },
});

const { paragraph, blockquote, code_block: codeBlock, math_inline: math } = schema.nodes;
const text = (value: string, ...marks: string[]) => schema.text(value, marks.map((name) => schema.marks[name].create()));
const doc = (...blocks: Node[]) => schema.nodes.doc.create(null, blocks);
const found = (d: Node, query: string, hidden?: Set<number>) => findInDocument(d, query, hidden).starts.map((at) => d.textBetween(at, at + query.length));

describe("finding in a document", () => {
  it("numbers the matches of every text run in document order, whatever the letter case", () => {
    const d = doc(paragraph.create(null, text("The theme")), paragraph.create(null, text("other")));
    expect(findInDocument(d, "the").starts).toEqual([1, 5, 13]);
    expect(found(d, "the")).toEqual(["The", "the", "the"]);
  });

  it("finds a query in bold and in plain text, but not across a change of formatting", () => {
    const d = doc(paragraph.create(null, [text("word", "strong"), text(" and word"), text("wo", "strong"), text("rd")]));
    expect(found(d, "word")).toEqual(["word", "word"]);
  });

  it("finds inside inline code and code blocks, not inside typeset math or hidden blocks", () => {
    const d = doc(
      paragraph.create(null, [text("x "), text("x+1", "code"), math.create(null, text("x^2"))]),
      codeBlock.create(null, text("let x")),
      codeBlock.create(null, text("graph x")),
    );
    const hidden = new Set([d.child(0).nodeSize + d.child(1).nodeSize]);
    expect(findInDocument(d, "x", hidden).starts).toHaveLength(3);
  });

  it("leaves out a hidden block inside another, and finds the rest of that one", () => {
    const d = doc(blockquote.create(null, [paragraph.create(null, text("x")), codeBlock.create(null, text("x")), paragraph.create(null, text("x"))]));
    const hiddenCode = 1 + d.child(0).child(0).nodeSize;
    expect(findInDocument(d, "x", new Set([hiddenCode])).starts).toEqual([2, hiddenCode + 4]);
    expect(findInDocument(d, "x").starts).toHaveLength(3);
  });

  it("finds what a block holds now, after edits, block by block", () => {
    const kept = paragraph.create(null, text("one cat"));
    const before = doc(kept, paragraph.create(null, text("cat")));
    expect(findInDocument(before, "cat").starts).toEqual([5, 10]);
    const after = doc(paragraph.create(null, text("dog")), kept, paragraph.create(null, [text("CA"), text("T", "strong"), text("cat")]));
    expect(found(after, "cat")).toEqual(["cat", "cat"]);
    expect(findInDocument(after, "cat").starts).toEqual([10, 18]);
  });

  it("never cuts a character outside the basic plane in two", () => {
    const d = doc(paragraph.create(null, [text("\u{1F600}"), text("\u{1F600}", "strong"), text("a\u{1F600}\u{1F600}")]));
    expect(findInDocument(d, "\uDE00\uD83D").starts).toEqual([]);
    expect(found(d, "\u{1F600}")).toEqual(["\u{1F600}", "\u{1F600}", "\u{1F600}", "\u{1F600}"]);
  });
});

describe("searching a long document a slice at a time", () => {
  it("goes on where it stopped and ends with what one search finds", () => {
    const d = doc(...Array.from({ length: 300 }, (_, i) => paragraph.create(null, text(`cat ${i} Cat`))));
    const search = new DocumentSearch(d, "cat");
    let slices = 1;
    // A deadline already past: each slice searches the fewest blocks it may.
    while (!search.searchUntil(0)) slices++;
    expect(slices).toBeGreaterThan(2);
    expect(search.matches).toEqual(findInDocument(d, "cat"));
    expect(search.matches.starts).toHaveLength(600);
  });
});

describe("replacing every match in one change", () => {
  it("rebuilds only the blocks from the first match to the last, keeping the others", () => {
    const untouched = paragraph.create(null, text("before"));
    const between = paragraph.create(null, text("plain"));
    const d = doc(untouched, paragraph.create(null, text("a cat")), between, paragraph.create(null, [text("Cat", "strong"), text("!")]));
    const matches = findInDocument(d, "cat");
    const change = replaceAllInDocument(d, matches, "dog")!;
    const result = d.replace(change.from, change.to, change.slice);
    expect(result.child(0)).toBe(untouched);
    expect(result.child(2)).toBe(between);
    expect(result.textContent).toBe("beforea dogplaindog!");
    expect(result.child(3).child(0).marks.map((m) => m.type.name)).toEqual(["strong"]);
  });

  it("joins the runs on either side of a run deleted whole", () => {
    const d = doc(paragraph.create(null, [text("ab", "strong"), text("x"), text("cd", "strong")]));
    const change = replaceAllInDocument(d, findInDocument(d, "x"), "")!;
    const result = d.replace(change.from, change.to, change.slice);
    expect(result.child(0).childCount).toBe(1);
    expect(result.child(0).textContent).toBe("abcd");
  });

  it("keeps a position where it was in the text around the matches", () => {
    const matches = { starts: [1, 10], length: 3 };
    expect(positionAfterReplacing(0, matches, 5)).toBe(0);
    expect(positionAfterReplacing(6, matches, 5)).toBe(8);
    expect(positionAfterReplacing(11, matches, 5)).toBe(12);
    expect(positionAfterReplacing(20, matches, 0)).toBe(14);
  });

  it("makes no change without a match", () => {
    expect(replaceAllInDocument(doc(paragraph.create()), { starts: [], length: 1 }, "x")).toBeNull();
  });
});
