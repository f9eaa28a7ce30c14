import { Schema } from "@milkdown/kit/prose/model";
import type { Node as ProseNode } from "@milkdown/kit/prose/model";
import { EditorState } from "@milkdown/kit/prose/state";
import type { Transaction } from "@milkdown/kit/prose/state";
import { describe, expect, it } from "vitest";
import { changedRanges, listLabelTransaction } from "./listLabels";

const schema = new Schema({
  nodes: {
    doc: { content: "block+" },
    paragraph: { group: "block", content: "text*" },
    ordered_list: { group: "block", content: "list_item+", attrs: { order: { default: 1 }, spread: { default: false } } },
    bullet_list: { group: "block", content: "list_item+", attrs: { spread: { default: false } } },
    list_item: { content: "block+", attrs: { label: { default: "•" }, listType: { default: "bullet" }, checked: { default: null } } },
    text: {},
  },
});
const p = (text: string) => schema.node("paragraph", null, text ? [schema.text(text)] : []);
const item = (text: string, label = "•", listType = "bullet") => schema.node("list_item", { label, listType }, [p(text)]);
const ordered = (order: number, ...items: ProseNode[]) => schema.node("ordered_list", { order }, items);
const labels = (doc: ProseNode) => {
  const found: string[] = [];
  doc.descendants((node) => {
    if (node.type.name === "list_item") found.push(`${node.attrs.listType} ${node.attrs.label}`);
  });
  return found;
};
const apply = (state: EditorState, tr: Transaction) => {
  const next = state.apply(tr);
  const fix = listLabelTransaction([tr], next);
  return { fix, doc: fix ? next.apply(fix).doc : next.doc };
};

describe("list labels", () => {
  // "intro" 0..7, then the ordered list from 7.
  const state = EditorState.create({ doc: schema.node("doc", null, [p("intro"), ordered(3, item("a", "3.", "ordered"), item("b", "4.", "ordered"))]) });

  it("numbers the items from the list's start after an item is added at its head", () => {
    const { fix, doc } = apply(state, state.tr.insert(8, item("new")));
    expect(labels(doc)).toEqual(["ordered 3.", "ordered 4.", "ordered 5."]);
    expect(fix!.getMeta("addToHistory")).toBe(false);
  });

  it("leaves the lists alone after typing in a paragraph, and after a selection change", () => {
    expect(apply(state, state.tr.insertText("x", 3)).fix).toBeNull();
    expect(listLabelTransaction([state.tr.setSelection(state.selection)], state)).toBeNull();
  });

  it("maps the replaced ranges of several transactions into the last document", () => {
    const first = state.tr.insertText("abc", 1);
    const second = state.apply(first).tr.insertText("x", 14);
    expect(changedRanges([first, second])).toEqual([
      [1, 4],
      [14, 15],
    ]);
  });
});

describe("list labels after a change they had to leave alone", () => {
  it("skip a pasted item, then number the whole document on the next plain change, once", () => {
    const state = EditorState.create({ doc: schema.node("doc", null, [ordered(1, item("a", "1.", "ordered")), p("end")]) });
    const paste = state.tr.insert(1, item("pasted")).setMeta("uiEvent", "paste");
    expect(listLabelTransaction([paste], state.apply(paste))).toBeNull();
    const after = state.apply(paste);
    const typing = after.tr.insertText("x", after.doc.content.size - 1);
    const fix = listLabelTransaction([typing], after.apply(typing), true)!;
    expect(labels(after.apply(typing).apply(fix).doc)).toEqual(["ordered 1.", "ordered 2."]);
  });
});
