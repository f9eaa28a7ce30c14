import { DOMSerializer } from "@milkdown/kit/prose/model";
import type { Attrs, DOMOutputSpec, Node, Schema } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, Selection, TextSelection } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView, NodeView, NodeViewConstructor } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import { schemaCtx } from "@milkdown/kit/core";

/** Documents opened with fewer top-level blocks are always drawn whole. */
const OFFSCREEN_MIN_BLOCKS = 400;

/** Top-level blocks drawn when a long document is opened, before its layout is known. */
const FIRST_DRAWN_BLOCKS = 80;

// How far beyond the visible part, in view heights, blocks are drawn: the caret moved by
// the keyboard (arrows, Page Up/Down) lands in a drawn block.
const DRAWN_MARGIN_VIEWS = 1.5;

/** The top-level blocks drawn, by index, both ends included. */
interface DrawnRange {
  from: number;
  to: number;
}

interface OffscreenState {
  /** Whether the document was long enough when opened; a short one is never skipped. */
  enabled: boolean;
  range: DrawnRange;
  /** Marks on the drawn blocks: the range and the blocks holding the selection. */
  decorations: DecorationSet;
}

const key = new PluginKey<OffscreenState>("QUILLORA_OFFSCREEN_BLOCKS");

const DRAWN_SPEC = { drawn: true };

/**
 * The marks of the drawn blocks: those whose index is in `range` and those holding an end
 * of the selection. Only drawn blocks are marked, so a long document carries few marks.
 */
function drawnBlocks(state: EditorState, range: DrawnRange): DecorationSet {
  const { doc, selection } = state;
  const decorations: Decoration[] = [];
  doc.forEach((block, offset, index) => {
    const end = offset + block.nodeSize;
    const holdsEnd = (at: number) => at >= offset && at <= end;
    if ((index >= range.from && index <= range.to) || holdsEnd(selection.from) || holdsEnd(selection.to)) {
      decorations.push(Decoration.node(offset, end, {}, DRAWN_SPEC));
    }
  });
  return DecorationSet.create(doc, decorations);
}

const isDrawn = (outer: readonly Decoration[]) => outer.some((decoration) => decoration.spec === DRAWN_SPEC);

// Heights of blocks as last drawn, so that a skipped block keeps its place in the scroll
// height; a block never drawn gets a guess from its size.
const drawnHeights = new WeakMap<Node, number>();

function guessedHeight(block: Node): number {
  const lines = Math.max(1, Math.ceil(block.content.size / 90)) + (block.isTextblock ? 0 : block.childCount);
  return 16 + lines * 26;
}

// A skipped block: an empty box of the block's height, with none of its text.
function placeholder(block: Node): NodeView {
  const dom = document.createElement("div");
  dom.className = "offscreen-block";
  dom.style.height = `${drawnHeights.get(block) ?? guessedHeight(block)}px`;
  return {
    dom,
    update: (next, outer) => next === block && !isDrawn(outer),
    ignoreMutation: () => true,
  };
}

// Called as the editor calls it, with the node's attributes, so that an array in an
// attribute is never taken for markup.
const renderSpec = DOMSerializer.renderSpec as (
  doc: Document,
  spec: DOMOutputSpec,
  xmlNS: string | null,
  attrs: Attrs,
) => { dom: HTMLElement; contentDOM?: HTMLElement };

// A drawn block, built as the editor builds blocks, that turns back into a placeholder
// once its mark goes.
function drawnView(block: Node): NodeView {
  let current = block;
  const toDOM = block.type.spec.toDOM!;
  const { dom, contentDOM } = renderSpec(document, toDOM(block), null, block.attrs);
  return {
    dom,
    contentDOM,
    update: (next, outer) => {
      if (!next.sameMarkup(current) || !isDrawn(outer)) return false;
      current = next;
      return true;
    },
  };
}

// Where the top-level blocks of a document start, in order; asked for every block the
// editor draws, so worked out once per document rather than by resolving each position.
const startsByDoc = new WeakMap<Node, { list: number[]; set: Set<number> }>();

function blockStarts(doc: Node): { list: number[]; set: Set<number> } {
  let starts = startsByDoc.get(doc);
  if (!starts) {
    const list: number[] = [];
    doc.forEach((_block, offset) => list.push(offset));
    startsByDoc.set(doc, (starts = { list, set: new Set(list) }));
  }
  return starts;
}

function isTopLevel(view: EditorView, pos: number | undefined): boolean {
  return pos !== undefined && blockStarts(view.state.doc).set.has(pos);
}

/** Node views for every block type: top-level blocks of a long document drawn or skipped by their mark. */
function blockViews(schema: Schema): Record<string, NodeViewConstructor> {
  const views: Record<string, NodeViewConstructor> = {};
  for (const type of Object.values(schema.nodes)) {
    if (!type.isInGroup("block") || !type.spec.toDOM) continue;
    views[type.name] = (node, view, getPos, outer) => {
      // Without a view of its own the editor builds the block as it always does.
      if (!key.getState(view.state)?.enabled || !isTopLevel(view, getPos())) return undefined as unknown as NodeView;
      return isDrawn(outer) ? drawnView(node) : placeholder(node);
    };
  }
  return views;
}

// The index of the first top-level block whose bottom is below `y`, by binary search on
// the blocks' boxes (placeholders keep the boxes of what they stand for).
function firstBlockBelow(view: EditorView, starts: readonly number[], y: number): number {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    const dom = view.nodeDOM(starts[middle]);
    const bottom = dom instanceof HTMLElement ? dom.getBoundingClientRect().bottom : y;
    if (bottom < y) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * Remembers the heights of the blocks drawn in `drawn` that `next` no longer draws, as the
 * distance between their tops and the next block's.
 */
function measureLeaving(view: EditorView, starts: readonly number[], drawn: DrawnRange, next: DrawnRange): void {
  const { doc } = view.state;
  for (let index = drawn.from; index <= Math.min(drawn.to, starts.length - 2); index++) {
    if (index >= next.from && index <= next.to) continue;
    const dom = view.nodeDOM(starts[index]);
    const below = view.nodeDOM(starts[index + 1]);
    if (!(dom instanceof HTMLElement) || !(below instanceof HTMLElement) || dom.classList.contains("offscreen-block")) continue;
    drawnHeights.set(doc.child(index), below.getBoundingClientRect().top - dom.getBoundingClientRect().top);
  }
}

/** Draws the blocks near the visible part of `scroller` and skips the others. */
function followScrolling(view: EditorView, scroller: HTMLElement): void {
  const { state } = view;
  const current = key.getState(state);
  if (!current?.enabled) return;
  const starts = blockStarts(state.doc).list;
  const box = scroller.getBoundingClientRect();
  const margin = box.height * DRAWN_MARGIN_VIEWS;
  const range = { from: firstBlockBelow(view, starts, box.top - margin), to: firstBlockBelow(view, starts, box.bottom + margin) };
  if (range.from === current.range.from && range.to === current.range.to) return;
  measureLeaving(view, starts, current.range, range);
  view.dispatch(state.tr.setMeta(key, range).setMeta("addToHistory", false));
}

// The browser moves the caret to the document's ends only through drawn text, so in a
// long document Ctrl+Home and Ctrl+End (with Shift: extending the selection) are done here.
function moveToEnd(view: EditorView, event: KeyboardEvent): boolean {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || (event.key !== "Home" && event.key !== "End")) return false;
  const { state } = view;
  if (!key.getState(state)?.enabled) return false;
  const target = event.key === "Home" ? Selection.atStart(state.doc) : Selection.atEnd(state.doc);
  const selection = event.shiftKey ? TextSelection.between(state.selection.$anchor, target.$head) : target;
  view.dispatch(state.tr.setSelection(selection).scrollIntoView());
  return true;
}

function nextState(tr: Transaction, value: OffscreenState, state: EditorState): OffscreenState {
  if (!value.enabled) return value;
  const range = (tr.getMeta(key) as DrawnRange | undefined) ?? value.range;
  if (range === value.range && !tr.docChanged && !tr.selectionSet) return value;
  return { enabled: true, range, decorations: drawnBlocks(state, range) };
}

/**
 * Draws only the top-level blocks near the visible part of a long document. A browser's
 * editable element costs every key press work in proportion to all the text it holds
 * (layout, painting, the text handed to the input method), and building the elements of
 * a long document is much of its opening time; a skipped block is an empty box of its
 * height. Blocks are drawn as they scroll near; the blocks holding the selection are
 * always drawn; everything is drawn for printing.
 */
export const offscreenBlocks = $prose(
  (ctx) =>
    new Plugin<OffscreenState>({
      key,
      state: {
        init: (_config, state) => {
          const enabled = state.doc.childCount >= OFFSCREEN_MIN_BLOCKS;
          const range = { from: 0, to: FIRST_DRAWN_BLOCKS - 1 };
          return { enabled, range, decorations: enabled ? drawnBlocks(state, range) : DecorationSet.empty };
        },
        apply: nextState,
      },
      props: {
        decorations: (state) => key.getState(state)?.decorations,
        handleKeyDown: moveToEnd,
        // Views given to the editor itself (list items) take precedence over these.
        nodeViews: blockViews(ctx.get(schemaCtx)),
      },
      view: (view) => {
        const scroller = view.dom.closest(".editor-content");
        if (!(scroller instanceof HTMLElement) || !key.getState(view.state)?.enabled) return {};
        let frame = requestAnimationFrame(() => followScrolling(view, scroller));
        const schedule = () => {
          cancelAnimationFrame(frame);
          frame = requestAnimationFrame(() => followScrolling(view, scroller));
        };
        const drawAll = () => view.dispatch(view.state.tr.setMeta(key, { from: 0, to: view.state.doc.childCount - 1 }));
        scroller.addEventListener("scroll", schedule, { passive: true });
        addEventListener("resize", schedule);
        addEventListener("beforeprint", drawAll);
        addEventListener("afterprint", schedule);
        return {
          destroy: () => {
            cancelAnimationFrame(frame);
            scroller.removeEventListener("scroll", schedule);
            removeEventListener("resize", schedule);
            removeEventListener("beforeprint", drawAll);
            removeEventListener("afterprint", schedule);
          },
        };
      },
    }),
);
