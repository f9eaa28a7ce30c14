// The part of a long document not read yet: one block holding its Markdown, in its place at
// the end of what is read, so that the document written back while it loads (saved, or
// reported after an edit) has that text in place, unchanged.
import type { Node } from "@milkdown/kit/prose/model";
import { $node } from "@milkdown/kit/utils";

export const PENDING_SOURCE = "pending_source";

/** Whether `block` stands for Markdown not read yet. */
export const isPendingSource = (block: Node | null | undefined): boolean => block?.type.name === PENDING_SOURCE;

// The height of the text's lines as the editor would roughly draw them, so that the
// scroll bar tells the document's length while it loads.
const CHARACTERS_PER_LINE = 90;
const LINE_HEIGHT_PX = 26;

/** About how high the blocks read from a pending block's text will be, in pixels. */
export function pendingHeight(block: Node): number {
  const text = block.attrs.text as string;
  return Math.ceil(text.length / CHARACTERS_PER_LINE) * LINE_HEIGHT_PX;
}

/**
 * The pending block: `text` is its Markdown, `from` where that starts in the text the
 * document is read from. Never read from Markdown; written as its text.
 */
export const pendingSourceSchema = $node(PENDING_SOURCE, () => ({
  group: "block",
  atom: true,
  selectable: false,
  draggable: false,
  attrs: { text: { default: "" }, from: { default: 0 } },
  parseDOM: [],
  toDOM: (node: Node) => ["div", { class: "pending-source", contenteditable: "false", style: `height: ${pendingHeight(node)}px` }],
  parseMarkdown: { match: () => false, runner: () => undefined },
  toMarkdown: {
    match: (node: Node) => node.type.name === PENDING_SOURCE,
    runner: (state, node) => {
      state.addNode("html", undefined, node.attrs.text as string);
    },
  },
}));
