import { DOMSerializer } from "@milkdown/kit/prose/model";
import type { Attrs, DOMOutputSpec, Node, Schema } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, Selection, TextSelection } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView, NodeView, NodeViewConstructor } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import { schemaCtx } from "@milkdown/kit/core";
import { isPendingSource, pendingHeight } from "./loading/pendingSource";

/** Documents opened with fewer top-level blocks are always drawn whole, unless they are still being read. */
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
  /** The runs of consecutive blocks not drawn, by index, in order. */
  skipped: readonly DrawnRange[];
  /**
   * Marks on the drawn blocks (the range and the blocks holding the selection), and on
   * the first block of each skipped run, which stands for the whole run.
   */
  decorations: DecorationSet;
}

const key = new PluginKey<OffscreenState>("QUILLORA_OFFSCREEN_BLOCKS");

const DRAWN_SPEC = { drawn: true };

// Heights of blocks as last drawn, so that skipped blocks keep their place in the scroll
// height; a block never drawn gets a guess from its size.
const drawnHeights = new WeakMap<Node, number>();

function guessedHeight(block: Node): number {
  if (isPendingSource(block)) return pendingHeight(block);
  const lines = Math.max(1, Math.ceil(block.content.size / 90)) + (block.isTextblock ? 0 : block.childCount);
  return 16 + lines * 26;
}

const heightOf = (block: Node) => drawnHeights.get(block) ?? guessedHeight(block);

/**
 * The drawn blocks (those whose index is in `range` and those holding an end of the
 * selection) and the runs of blocks between them. Only drawn blocks and the first block
 * of each run are marked, so a long document carries few marks; that first block shows
 * as one box as high as its whole run, and the others are not laid out at all.
 */
function layOut(state: EditorState, range: DrawnRange): Pick<OffscreenState, "skipped" | "decorations"> {
  const { doc, selection } = state;
  const decorations: Decoration[] = [];
  const skipped: DrawnRange[] = [];
  let run: { from: number; start: number; end: number; height: number } | undefined;
  const endRun = (lastIndex: number) => {
    if (!run) return;
    skipped.push({ from: run.from, to: lastIndex });
    decorations.push(Decoration.node(run.start, run.end, { class: "offscreen-run", style: `height: ${run.height}px` }));
    run = undefined;
  };
  doc.forEach((block, offset, index) => {
    const end = offset + block.nodeSize;
    const holdsEnd = (at: number) => at >= offset && at <= end;
    if ((index >= range.from && index <= range.to) || holdsEnd(selection.from) || holdsEnd(selection.to)) {
      endRun(index - 1);
      decorations.push(Decoration.node(offset, end, {}, DRAWN_SPEC));
    } else if (run) {
      run.height += heightOf(block);
    } else {
      run = { from: index, start: offset, end, height: heightOf(block) };
    }
  });
  endRun(doc.childCount - 1);
  return { skipped, decorations: DecorationSet.create(doc, decorations) };
}

const NONE_SKIPPED: readonly DrawnRange[] = [];

/**
 * The runs of top-level blocks (by index, both ends included, in order) that are not
 * drawn now; none while the whole document is. The same array until the drawn blocks change.
 */
export function skippedBlocks(state: EditorState): readonly DrawnRange[] {
  return key.getState(state)?.skipped ?? NONE_SKIPPED;
}

const isDrawn = (outer: readonly Decoration[]) => outer.some((decoration) => decoration.spec === DRAWN_SPEC);

// A skipped block, with none of its text: hidden, or the box of its run when it comes first.
// Showing nothing of the block, it stands for the block changed as well (a Replace All
// changes thousands of skipped blocks at once).
function placeholder(block: Node): NodeView {
  const dom = document.createElement("div");
  dom.className = "offscreen-block";
  return {
    dom,
    update: (next, outer) => next.type === block.type && !isDrawn(outer),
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

/**
 * Which top-level blocks of `state` are drawn, as a text that changes whenever they do;
 * null while every block is drawn.
 */
export function drawnBlocksSignature(state: EditorState): string | null {
  const skipped = skippedBlocks(state);
  return skipped.length === 0 ? null : skipped.map(({ from, to }) => `${from}-${to}`).join(",");
}

/** Tells by index whether a top-level block of `state` is drawn. */
export function isDrawnBlock(state: EditorState): (index: number) => boolean {
  const skipped = skippedBlocks(state);
  return (index) => !skipped.some(({ from, to }) => index >= from && index <= to);
}

/**
 * Where the top-level block at `index` is on screen. A drawn block has a box of its own;
 * the blocks of a skipped run lie one under another from the top of the run's box.
 */
function blockSpan(view: EditorView, index: number): { top: number; bottom: number } | undefined {
  const { doc } = view.state;
  const run = key.getState(view.state)?.skipped.find((skipped) => index >= skipped.from && index <= skipped.to);
  const dom = view.nodeDOM(blockStarts(doc).list[run ? run.from : index]);
  if (!(dom instanceof HTMLElement)) return undefined;
  const box = dom.getBoundingClientRect();
  if (!run) return box;
  const offsets = offsetsInRun(doc, run);
  return { top: box.top + offsets[index - run.from], bottom: box.top + offsets[index - run.from + 1] };
}

// The offsets of the blocks of a skipped run from the top of its box, and its height at
// the end: counted once for a run of a document, since a search for the blocks at a place
// on screen asks for many blocks of the same runs of thousands.
const runOffsets = new WeakMap<DrawnRange, { doc: Node; offsets: Float64Array }>();

function offsetsInRun(doc: Node, run: DrawnRange): Float64Array {
  const known = runOffsets.get(run);
  if (known?.doc === doc) return known.offsets;
  const offsets = new Float64Array(run.to - run.from + 2);
  for (let index = run.from; index <= run.to; index++) offsets[index - run.from + 1] = offsets[index - run.from] + heightOf(doc.child(index));
  runOffsets.set(run, { doc, offsets });
  return offsets;
}

// The index of the first top-level block whose bottom is below `y`, by binary search.
function firstBlockBelow(view: EditorView, y: number): number {
  let low = 0;
  let high = view.state.doc.childCount - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if ((blockSpan(view, middle)?.bottom ?? y) < y) low = middle + 1;
    else high = middle;
  }
  return low;
}

// How many times the view is sent towards the node (jumps to an undrawn block, scrolls
// again when blocks drawn meanwhile moved it), and how many frames that may take in all.
const SCROLL_ATTEMPTS = 6;
const SCROLL_FRAMES = 600;
// Frames without movement after which a scroll counts as ended.
const SETTLED_FRAMES = 3;
const USER_SCROLL_EVENTS = ["wheel", "pointerdown", "keydown", "touchstart"] as const;

/**
 * Scrolls the top of the node at `pos` smoothly to the top of the view. In a long document
 * the node may not be drawn: the view then jumps to where its top-level block lies by the
 * heights known so far, and once the blocks there are drawn, scrolls to the node itself.
 * Blocks drawn during the scroll take their real heights in place of guessed ones, which
 * moves the node, so when the scroll ends with the node away from the top it is sent
 * again. The user scrolling or typing meanwhile ends it.
 */
export function scrollToNode(view: EditorView, pos: number): void {
  const scroller = view.dom.closest(".editor-content");
  if (!(scroller instanceof HTMLElement)) return;
  let attempts = SCROLL_ATTEMPTS;
  let framesLeft = SCROLL_FRAMES;
  let scrolling = false;
  let lastTop = Number.NaN;
  let stillFrames = 0;
  let userTookOver = false;
  const takeOver = () => (userTookOver = true);
  const finish = () => USER_SCROLL_EVENTS.forEach((type) => scroller.removeEventListener(type, takeOver));
  USER_SCROLL_EVENTS.forEach((type) => scroller.addEventListener(type, takeOver, { passive: true }));
  const step = () => {
    if (userTookOver || view.isDestroyed || pos > view.state.doc.content.size || framesLeft-- === 0) return finish();
    const scrolled = scroller.scrollTop;
    stillFrames = scrolled === lastTop ? stillFrames + 1 : 0;
    lastTop = scrolled;
    if (scrolling && stillFrames < SETTLED_FRAMES) return void requestAnimationFrame(step);
    const dom = view.nodeDOM(pos);
    const drawn = dom instanceof HTMLElement && dom.getClientRects().length > 0;
    const top = drawn ? dom.getBoundingClientRect().top : blockSpan(view, view.state.doc.resolve(pos).index(0))?.top;
    if (top === undefined) return finish();
    const bottom = scroller.scrollHeight - scroller.clientHeight;
    const target = Math.max(0, Math.min(bottom, scrolled + top - scroller.getBoundingClientRect().top));
    // Drawn and as near the top as the view can bring it.
    if ((drawn && Math.abs(target - scrolled) < 1) || attempts-- === 0) return finish();
    scrolling = true;
    stillFrames = 0;
    scroller.scrollTo({ top: target, behavior: drawn ? "smooth" : "auto" });
    requestAnimationFrame(step);
  };
  step();
}

/**
 * Draws at once the top-level block holding `pos`, with the blocks around it, when a long
 * document skips it: what lies inside can then be measured and scrolled to. Returns
 * whether the block was already drawn.
 */
export function drawBlockAt(view: EditorView, pos: number): boolean {
  const current = key.getState(view.state);
  const index = view.state.doc.resolve(pos).index(0);
  if (!current?.enabled || (index >= current.range.from && index <= current.range.to)) return true;
  const half = FIRST_DRAWN_BLOCKS / 2;
  const range = { from: Math.max(0, index - half), to: Math.min(view.state.doc.childCount - 1, index + half) };
  view.dispatch(view.state.tr.setMeta(key, range).setMeta("addToHistory", false));
  return false;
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

const contains = (outer: DrawnRange, inner: DrawnRange) => outer.from <= inner.from && outer.to >= inner.to;

/**
 * The top-level blocks (by index, both ends included) within `margin` view heights above
 * and below the visible part of `scroller`, drawn or not.
 */
export function blocksNearView(view: EditorView, scroller: HTMLElement, margin: number): DrawnRange {
  const box = scroller.getBoundingClientRect();
  const reach = box.height * margin;
  return { from: firstBlockBelow(view, box.top - reach), to: firstBlockBelow(view, box.bottom + reach) };
}

/**
 * Draws the blocks near the visible part of `scroller` and skips the others. The drawn
 * blocks stay as they are while they still reach well beyond the visible part and not
 * much further: drawing blocks gives them their real heights in place of guessed ones,
 * and the browser keeps the visible text in place by scrolling, so redrawing at every
 * scroll could move the view back and forth for ever.
 */
function followScrolling(view: EditorView, scroller: HTMLElement): void {
  const { state } = view;
  const current = key.getState(state);
  if (!current?.enabled) return;
  const around = (views: number) => blocksNearView(view, scroller, views);
  if (contains(current.range, around(DRAWN_MARGIN_VIEWS / 2)) && contains(around(DRAWN_MARGIN_VIEWS * 1.5), current.range)) return;
  const range = around(DRAWN_MARGIN_VIEWS);
  measureLeaving(view, blockStarts(state.doc).list, current.range, range);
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

/**
 * Whether a transaction keeps the same blocks drawn: its selection stays inside blocks of
 * the drawn range and its steps change only the insides of such blocks. The marks then
 * only move with the change instead of being worked out again over the whole document.
 */
function keepsDrawnBlocks(tr: Transaction, range: DrawnRange, before: EditorState, after: EditorState): boolean {
  // Whether `from` and `to` lie inside one block of the range, not between blocks.
  const insideDrawn = (doc: Node, from: number, to = from) => {
    const $from = doc.resolve(from);
    const $to = doc.resolve(to);
    const index = $from.index(0);
    return $from.depth > 0 && $to.depth > 0 && $to.index(0) === index && index >= range.from && index <= range.to;
  };
  const selectionInside = ({ doc, selection }: EditorState) => insideDrawn(doc, selection.from) && insideDrawn(doc, selection.to);
  if (tr.before.childCount !== tr.doc.childCount || !selectionInside(before) || !selectionInside(after)) return false;
  return tr.steps.every((step, index) => {
    let inside = true;
    step.getMap().forEach((from, to) => {
      inside &&= insideDrawn(tr.docs[index], from, to);
    });
    return inside;
  });
}

// The marks follow `state`, the state the transaction makes, not `before`.
function nextState(tr: Transaction, value: OffscreenState, before: EditorState, state: EditorState): OffscreenState {
  if (!value.enabled) return value;
  const range = (tr.getMeta(key) as DrawnRange | undefined) ?? value.range;
  if (range === value.range && !tr.docChanged && !tr.selectionSet) return value;
  if (range === value.range && keepsDrawnBlocks(tr, range, before, state)) {
    return { ...value, decorations: value.decorations.map(tr.mapping, tr.doc) };
  }
  return { enabled: true, range, ...layOut(state, range) };
}

/**
 * Calls `read` while every block of the document is drawn, and returns what it returns;
 * a long document then goes back to the blocks it drew before. Drawing and going back
 * happen in the same task, so nothing of it is ever painted.
 */
export function withWholeDocumentDrawn<T>(view: EditorView, read: () => T): T {
  const current = key.getState(view.state);
  if (!current?.enabled) return read();
  // The editor reads the selection back after each change, which makes the browser lay
  // out what it shows: the whole document, for most of the time the drawing takes. A
  // hidden document area is not laid out.
  const scroller = view.dom.closest(".editor-content");
  const hidden = scroller instanceof HTMLElement ? { scroller, top: scroller.scrollTop } : null;
  if (hidden) hidden.scroller.style.display = "none";
  view.dispatch(view.state.tr.setMeta(key, { from: 0, to: view.state.doc.childCount - 1 }).setMeta("addToHistory", false));
  try {
    return read();
  } finally {
    view.dispatch(view.state.tr.setMeta(key, { ...current.range }).setMeta("addToHistory", false));
    if (hidden) {
      hidden.scroller.style.display = "";
      hidden.scroller.scrollTop = hidden.top;
    }
  }
}

/**
 * Draws only the top-level blocks near the visible part of a long document. A browser's
 * editable element costs every key press work in proportion to all the elements it lays
 * out and the text it holds, and building the elements of a long document is much of its
 * opening time; a run of skipped blocks is one empty box of their height. Blocks are
 * drawn as they scroll near; the blocks holding the selection are always drawn;
 * everything is drawn for printing.
 */
export const offscreenBlocks = $prose(
  (ctx) =>
    new Plugin<OffscreenState>({
      key,
      state: {
        init: (_config, state) => {
          const enabled = state.doc.childCount >= OFFSCREEN_MIN_BLOCKS || isPendingSource(state.doc.lastChild);
          const range = { from: 0, to: FIRST_DRAWN_BLOCKS - 1 };
          return enabled ? { enabled, range, ...layOut(state, range) } : { enabled, range, skipped: [], decorations: DecorationSet.empty };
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
