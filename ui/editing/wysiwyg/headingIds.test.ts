import { Fragment, Schema } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { EditorState } from "@milkdown/kit/prose/state";
import { describe, expect, it } from "vitest";
import { headingIdTransaction, headingIds, takenHeadingIds, touchesHeading, withHeadingIdsAfter } from "./headingIds";

describe("heading ids", () => {
  it.each([
    [["Intro", "Intro"], ["intro", "intro-#2"]],
    [["Intro", "Other", "intro", " INTRO "], ["intro", "other", "intro-#2", "intro-#3"]],
    [["  Two   words\there "], ["two-words-here"]],
    [["", "   ", "소개 글"], [null, null, "소개-글"]],
  ])("gives %j the ids %j", (texts, ids) => {
    expect(headingIds(texts)).toEqual(ids);
  });
});

const schema = new Schema({
  nodes: {
    doc: { content: "block+" },
    paragraph: { group: "block", content: "text*" },
    heading: { group: "block", content: "text*", attrs: { id: { default: "" } } },
    blockquote: { group: "block", content: "block+" },
    text: {},
  },
});
const { doc, paragraph, heading, blockquote } = {
  doc: (...blocks: ReturnType<typeof schema.node>[]) => schema.node("doc", null, blocks),
  paragraph: (text: string) => schema.node("paragraph", null, text ? [schema.text(text)] : []),
  heading: (text: string, id = "") => schema.node("heading", { id }, text ? [schema.text(text)] : []),
  blockquote: (...blocks: ReturnType<typeof schema.node>[]) => schema.node("blockquote", null, blocks),
};

describe("which changes touch a heading", () => {
  // <h>Title</h> <p>body</p>: the heading spans 0..7, the paragraph 7..13.
  const state = EditorState.create({ doc: doc(heading("Title", "title"), paragraph("body")) });

  it.each([
    ["typing in the paragraph", () => state.tr.insertText("x", 9), false],
    ["typing in the heading", () => state.tr.insertText("x", 3), true],
    ["deleting across both blocks", () => state.tr.delete(4, 10), true],
    ["turning the paragraph into a heading", () => state.tr.setBlockType(8, 8, schema.nodes.heading), true],
    ["inserting a heading after the paragraph", () => state.tr.insert(13, heading("New")), true],
  ])("%s: %s", (_name, make, touched) => {
    expect(touchesHeading(make())).toBe(touched);
  });
});

describe("the heading-id transaction", () => {
  it("sets ids of headings nested in quotes too, and is kept out of the undo history", () => {
    const state = EditorState.create({ doc: doc(heading("Intro"), blockquote(heading("Intro")), heading("")) });
    const tr = headingIdTransaction(state)!;
    const ids: string[] = [];
    tr.doc.descendants((node) => {
      if (node.type.name === "heading") ids.push(node.attrs.id);
    });
    expect(ids).toEqual(["intro", "intro-#2", ""]);
    expect(tr.getMeta("addToHistory")).toBe(false);
  });

  it("is null when every id is right already", () => {
    const state = EditorState.create({ doc: doc(heading("Intro", "intro"), paragraph("x")) });
    expect(headingIdTransaction(state)).toBeNull();
  });
});

describe("ids of blocks put after a document part by part", () => {
  const idsIn = (blocks: readonly Node[]) => {
    const ids: string[] = [];
    doc(...blocks).descendants((node) => {
      if (node.type.name === "heading") ids.push(node.attrs.id);
    });
    return ids;
  };

  it("are the ids the whole document gives, each part walking only its own blocks", () => {
    const head = doc(heading("Intro", "intro"), paragraph("x"));
    const parts = [
      Fragment.from([heading("Intro"), blockquote(heading("intro"), heading("Other"))]),
      Fragment.from([paragraph("y")]),
      Fragment.from([heading(" INTRO "), heading(""), heading("Other")]),
    ];
    const taken = takenHeadingIds(head);
    const placed = parts.map((part) => withHeadingIdsAfter(taken, part));
    const placedBlocks = placed.flatMap((part) => part.content);
    expect(idsIn(placedBlocks)).toEqual(["intro-#2", "intro-#3", "other", "intro-#4", "", "other-#2"]);

    const whole = EditorState.create({ doc: doc(...head.children, ...parts.flatMap((part) => part.content)) });
    expect(idsIn(headingIdTransaction(whole)!.doc.children).slice(1)).toEqual(idsIn(placedBlocks));
  });
});
