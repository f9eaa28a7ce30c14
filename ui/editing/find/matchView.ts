// The matches of the find bar on a WYSIWYG editor's view: drawn as highlights (decorations,
// so the document and its history never see them), stepped through, scrolled to and replaced.
import { closeHistory } from "@milkdown/kit/prose/history";
import { Mark } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { TextSelection } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { ReplaceStep } from "@milkdown/kit/prose/transform";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView } from "@milkdown/kit/prose/view";
import { decorationsByBlock } from "../wysiwyg/blockDecorations";
import { panelHiddenBlocks } from "../wysiwyg/decorations";
import { clearHighlights, highlightsOf, setHighlights } from "../wysiwyg/highlights";
import type { Highlights } from "../wysiwyg/highlights";
import { finishLoading, isLoading } from "../wysiwyg/loading/progressiveLoading";
import { blocksNearView, drawBlockAt, skippedBlocks } from "../wysiwyg/offscreenBlocks";
import { markTextOnly } from "../wysiwyg/textOnlyChanges";
import { DocumentSearch, findInDocument, positionAfterReplacing, replaceAllInDocument } from "./documentMatches";
import { foldCase } from "./literal";
import { firstAtOrAfter, mapMatches } from "./matchPositions";

const CURRENT_STYLE = "background: #ff9632; color: #333; border-radius: 2px";
const OTHER_STYLE = "background: #ffff00; color: #333; border-radius: 2px";

// What a block without highlights gives: an empty list is never made into a set.
const NONE: Decoration[] = [];

function highlight(from: number, to: number, index: number, current: boolean): Decoration {
  return Decoration.inline(from, to, { nodeName: "mark", "data-find": String(index + 1), style: current ? CURRENT_STYLE : OTHER_STYLE });
}

/** A stretch of the document, between two positions. */
interface Stretch {
  from: number;
  to: number;
}

/** Decorations as built for one document with one set of blocks skipped. */
interface DrawnDecorations {
  doc: Node;
  skipped: readonly unknown[];
  set: DecorationSet;
}

/**
 * The matches of one search, numbered from 0 in document order, as plain positions: the
 * count, the numbering and every match's place come from them, and they follow edits
 * cheaply. Decorations are built only for the blocks in `near` (those around the visible
 * part, moved as the view scrolls) and the current match's, so a query found all over a
 * long document costs little more than its search. An edit moves the decorations built
 * rather than building them again. Until `shown`, the highlights drawn before stay.
 */
class FoundMatches implements Highlights {
  constructor(
    private readonly starts: Int32Array,
    private readonly ends: Int32Array,
    readonly current: number,
    /** The document searched: while it is the one shown, every match holds the query. */
    readonly searched: Node,
    private readonly query: string,
    readonly near: Stretch,
    readonly shown: boolean,
    private drawn?: DrawnDecorations,
  ) {}

  get count(): number {
    return this.starts.length;
  }

  /** Where match `index` is now; undefined when an edit since the search deleted its text. */
  at(index: number): { from: number; to: number } | undefined {
    if (!(index >= 0 && index < this.starts.length) || this.ends[index] <= this.starts[index]) return undefined;
    return { from: this.starts[index], to: this.ends[index] };
  }

  /** Whether these are the matches of `query` (a search for another may still be going on). */
  areOf(query: string): boolean {
    return foldCase(query) === foldCase(this.query);
  }

  /** The starts of every match, in order, while nothing has changed the document searched. */
  startsIn(doc: Node): number[] | null {
    return doc === this.searched ? Array.from(this.starts) : null;
  }

  withCurrent(index: number): FoundMatches {
    return new FoundMatches(this.starts, this.ends, index, this.searched, this.query, this.near, true);
  }

  /** The same matches, to be highlighted in the blocks of `near`. */
  withNear(near: Stretch): FoundMatches {
    return new FoundMatches(this.starts, this.ends, this.current, this.searched, this.query, near, this.shown, this.shown ? undefined : this.drawn);
  }

  /** The same matches, highlighted. */
  asShown(): FoundMatches {
    return new FoundMatches(this.starts, this.ends, this.current, this.searched, this.query, this.near, true);
  }

  map(tr: Transaction): FoundMatches {
    const { mapping } = tr;
    const [starts, ends] = mapMatches(mapping, this.starts, this.ends);
    const near = { from: mapping.map(this.near.from, -1), to: mapping.map(this.near.to, 1) };
    const { drawn } = this;
    // Inline decorations move as the matches do, so the moved set is the one a build would give.
    const moved = drawn?.doc === tr.before ? { ...drawn, doc: tr.doc, set: drawn.set.map(mapping, tr.doc) } : undefined;
    return new FoundMatches(starts, ends, this.current, this.searched, this.query, near, this.shown, moved);
  }

  decorations(state: EditorState): DecorationSet {
    const { doc } = state;
    const skipped = skippedBlocks(state);
    if (this.drawn?.doc === doc && this.drawn.skipped === skipped) return this.drawn.set;
    if (!this.shown) return DecorationSet.empty;
    const { starts, ends, current, near } = this;
    const currentStart = this.at(current)?.from ?? -1;
    let run = 0;
    const set = decorationsByBlock(doc, (block, offset, index) => {
      const end = offset + block.nodeSize;
      if ((end <= near.from || offset >= near.to) && !(currentStart >= offset && currentStart < end)) return NONE;
      while (run < skipped.length && skipped[run].to < index) run++;
      // A block the view skips shows no text to highlight.
      if (run < skipped.length && skipped[run].from <= index) return NONE;
      const inside: Decoration[] = [];
      for (let match = firstAtOrAfter(starts, offset); match < starts.length && starts[match] < end; match++) {
        if (ends[match] > starts[match]) inside.push(highlight(starts[match] - offset - 1, ends[match] - offset - 1, match, match === current));
      }
      return inside;
    });
    this.drawn = { doc, skipped, set };
    return set;
  }
}

// How far above and below the visible part, in view heights, matches are highlighted; they
// are highlighted anew around it once it comes nearer than `KEPT_MARGIN_VIEWS` to their edge.
const HIGHLIGHT_MARGIN_VIEWS = 1;
const KEPT_MARGIN_VIEWS = 0.25;

const scrollerOf = (view: EditorView): HTMLElement | null => {
  const scroller = view.dom.closest(".editor-content");
  return scroller instanceof HTMLElement ? scroller : null;
};

type BlockRange = ReturnType<typeof blocksNearView>;

// The blocks around the visible part of each view the bar works on, as last measured:
// measuring lays out the document, which a keystroke of the query should not wait for.
const blocksNear = new WeakMap<EditorView, BlockRange>();

// The stretch of `doc` its top-level blocks `blocks` take.
function stretchOf(doc: Node, blocks: BlockRange): Stretch {
  let from = 0;
  for (let index = 0; index < blocks.from && index < doc.childCount; index++) from += doc.child(index).nodeSize;
  let to = from;
  for (let index = blocks.from; index <= blocks.to && index < doc.childCount; index++) to += doc.child(index).nodeSize;
  return { from, to };
}

// The stretch of the document whose matches are highlighted: the whole of it when the view
// is not shown in an editor area.
function highlightedStretch(view: EditorView): Stretch {
  const { doc } = view.state;
  let blocks = blocksNear.get(view);
  if (!blocks) {
    const scroller = scrollerOf(view);
    if (!scroller) return { from: 0, to: doc.content.size };
    blocksNear.set(view, (blocks = blocksNearView(view, scroller, HIGHLIGHT_MARGIN_VIEWS)));
  }
  return stretchOf(doc, blocks);
}

/**
 * Keeps the matches of the blocks near the visible part highlighted as the view scrolls;
 * the function returned stops it.
 */
export function highlightWhileScrolling(view: EditorView): () => void {
  const scroller = scrollerOf(view);
  if (!scroller) return () => {};
  let frame: number | undefined;
  const follow = () => {
    frame = undefined;
    if (view.isDestroyed) return;
    const kept = blocksNear.get(view);
    const needed = blocksNearView(view, scroller, KEPT_MARGIN_VIEWS);
    if (kept && kept.from <= needed.from && kept.to >= needed.to) return;
    const blocks = blocksNearView(view, scroller, HIGHLIGHT_MARGIN_VIEWS);
    blocksNear.set(view, blocks);
    const found = foundMatches(view.state);
    if (found) setHighlights(view, found.withNear(stretchOf(view.state.doc, blocks)));
  };
  const schedule = () => {
    if (frame === undefined) frame = requestAnimationFrame(follow);
  };
  // Measured once ahead of the first search, in a frame, where the layout is due anyway.
  blocksNear.delete(view);
  schedule();
  scroller.addEventListener("scroll", schedule, { passive: true });
  addEventListener("resize", schedule);
  return () => {
    if (frame !== undefined) cancelAnimationFrame(frame);
    scroller.removeEventListener("scroll", schedule);
    removeEventListener("resize", schedule);
  };
}

function foundMatches(state: EditorState): FoundMatches | null {
  const highlights = highlightsOf(state);
  return highlights instanceof FoundMatches ? highlights : null;
}

// How long a search goes on before the window takes its turn: a query found all over a
// long document is searched in slices, and a later keystroke cancels the rest.
const SEARCH_SLICE_MS = 40;
// How often a search waiting for a long document to be read looks whether it is.
const READING_POLL_MS = 50;
// How long the query over a long document rests before its matches are highlighted.
// Drawing highlights makes the editor walk all of the document's top-level blocks (tens of
// milliseconds over thousands of them), which the next key of the query would wait for:
// the count shows at once, and highlights a following key would replace are never drawn.
const HIGHLIGHT_AFTER_REST_MS = 250;

/** Draws the highlights of the last search if they are not drawn yet; gives whether it did. */
function showHighlights(view: EditorView): boolean {
  const found = foundMatches(view.state);
  if (!found || found.shown) return false;
  setHighlights(view, found.asShown());
  return true;
}

/**
 * Searches the document for `query`, gives the number of its matches to `found`, then
 * highlights them, the first as the current one, in place of any drawn before, and
 * scrolls to the first. A long search goes on in slices with the window's work between
 * them, and starts anew when an edit changes the document meanwhile; over a long document
 * the highlights wait until the query rests. The function returned cancels what is left.
 */
export function highlightMatches(view: EditorView, query: string, found: (count: number) => void): () => void {
  let search: DocumentSearch | undefined;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const searchSlice = () => {
    timer = undefined;
    if (view.isDestroyed) return;
    // Matches are counted over the whole document: a long one still being read is searched
    // once it is read. Reading the rest at once here would stop the window for seconds.
    if (isLoading(view.state)) {
      timer = setTimeout(searchSlice, READING_POLL_MS);
      return;
    }
    const { state } = view;
    if (search?.doc !== state.doc) search = new DocumentSearch(state.doc, query, panelHiddenBlocks(state));
    if (!search.searchUntil(performance.now() + SEARCH_SLICE_MS)) {
      timer = setTimeout(searchSlice);
      return;
    }
    const { starts, length } = search.matches;
    const from = Int32Array.from(starts);
    // Over a long document the decorations drawn before stay until the query rests, so the
    // editor has nothing to redraw for the count.
    const skipped = skippedBlocks(state);
    const later = skipped.length > 0;
    const drawnBefore = later ? { doc: state.doc, skipped, set: foundMatches(state)?.decorations(state) ?? DecorationSet.empty } : undefined;
    setHighlights(view, new FoundMatches(from, from.map((start) => start + length), 0, state.doc, query, highlightedStretch(view), !later, drawnBefore));
    found(starts.length);
    if (!later) {
      if (starts.length > 0) scrollToMatch(view, 0);
      return;
    }
    timer = setTimeout(() => {
      timer = undefined;
      if (!view.isDestroyed && showHighlights(view) && starts.length > 0) scrollToMatch(view, 0);
    }, HIGHLIGHT_AFTER_REST_MS);
  };
  searchSlice();
  return () => clearTimeout(timer);
}

/** Removes every highlight. */
export function clearMatches(view: EditorView): void {
  if (highlightsOf(view.state) !== null) setHighlights(view, null);
}

/** Makes match `index` (from 0) the current one, drawn in its own colour. */
export function markCurrent(view: EditorView, index: number): void {
  const found = foundMatches(view.state);
  if (found && found.current !== index) setHighlights(view, found.withCurrent(index));
}

// Frames for which a scroll to a match may go on: blocks drawn as the view moves change
// heights above the match, so it is brought back to the middle until it stays there.
const SCROLL_FRAMES = 60;
const SETTLED_FRAMES = 3;

/**
 * Scrolls match `index` to the middle of the view: smoothly when it is drawn, else by a
 * jump to its block, drawn at once, and again while the blocks drawn around it move it.
 * Highlights still waiting for the query to rest are drawn first.
 */
export function scrollToMatch(view: EditorView, index: number): void {
  showHighlights(view);
  const match = foundMatches(view.state)?.at(index);
  const scroller = scrollerOf(view);
  if (!match || !scroller) return;
  const wasDrawn = drawBlockAt(view, match.from);
  let frames = SCROLL_FRAMES;
  let still = 0;
  const offsetToCentre = (): number | null => {
    const mark = view.dom.querySelector(`mark[data-find="${index + 1}"]`);
    const box = mark?.getBoundingClientRect();
    if (!box || (box.width === 0 && box.height === 0)) return null;
    const area = scroller.getBoundingClientRect();
    return box.top + box.height / 2 - (area.top + scroller.clientHeight / 2);
  };
  const first = offsetToCentre();
  if (first === null) return;
  scroller.scrollTo({ top: scroller.scrollTop + first, behavior: wasDrawn ? "smooth" : "auto" });
  if (wasDrawn) return;
  const settle = () => {
    if (view.isDestroyed || frames-- === 0) return;
    const offset = offsetToCentre();
    if (offset === null) return;
    const bottom = scroller.scrollHeight - scroller.clientHeight;
    const canMove = (offset > 0 && scroller.scrollTop < bottom) || (offset < 0 && scroller.scrollTop > 0);
    if (Math.abs(offset) < 2 || !canMove) {
      if (++still >= SETTLED_FRAMES) return;
    } else {
      still = 0;
      scroller.scrollTop += offset;
    }
    requestAnimationFrame(settle);
  };
  requestAnimationFrame(settle);
}

// The match's place now, when its text still reads as the query: an edit since the search
// may have changed it, and then it is not replaced.
function stillMatching(view: EditorView, match: { from: number; to: number } | undefined, query: string): match is { from: number; to: number } {
  if (!match || match.to - match.from !== query.length) return false;
  const { doc } = view.state;
  const $from = doc.resolve(match.from);
  return $from.parent.isTextblock && $from.sameParent(doc.resolve(match.to)) && foldCase(doc.textBetween(match.from, match.to)) === foldCase(query);
}

/**
 * Replaces the text of match `index` by `replacement` as one edit of the user; gives
 * whether it did (not when an edit since the search has changed that text).
 */
export function replaceMatch(view: EditorView, index: number, query: string, replacement: string): boolean {
  const match = foundMatches(view.state)?.at(index);
  if (!stillMatching(view, match, query)) return false;
  const { state } = view;
  const { from, to } = match;
  // A replacement is an undo step of its own, never joined to typing just before it.
  const tr = closeHistory(state.tr);
  if (replacement === "") tr.delete(from, to);
  else tr.replaceWith(from, to, state.schema.text(replacement, state.doc.resolve(from).marksAcross(state.doc.resolve(to)) ?? Mark.none));
  view.dispatch(tr);
  return true;
}

// The starts of the matches highlighted that still hold the query, in order: all of them
// while the document is the one searched, else those that a new search finds in place.
// Before the matches of the query are highlighted, those a new search finds.
function matchesStillThere(view: EditorView, query: string): readonly number[] {
  const found = foundMatches(view.state);
  const { doc } = view.state;
  const unchanged = found?.areOf(query) ? found.startsIn(doc) : null;
  if (unchanged) return unchanged;
  const searched = findInDocument(doc, query, panelHiddenBlocks(view.state)).starts;
  if (!found?.areOf(query)) return searched;
  const now = new Set(searched);
  const still: number[] = [];
  for (let index = 0; index < found.count; index++) {
    const match = found.at(index);
    if (match && now.has(match.from) && match.to - match.from === query.length) still.push(match.from);
  }
  return still;
}

/**
 * Replaces the text of every match still reading as `query` by `replacement` in one edit
 * of the user (one step to undo), and removes the highlights; gives how many it replaced.
 * The selection keeps its place in the text around it.
 */
export function replaceAllMatches(view: EditorView, query: string, replacement: string): number {
  // Every match is replaced, also in the part of a long document not read yet.
  finishLoading(view);
  const { state } = view;
  const starts = matchesStillThere(view, query);
  const matches = { starts, length: query.length };
  const change = replaceAllInDocument(state.doc, matches, replacement);
  if (change) {
    // The change replaces whole blocks by blocks, so it needs no fitting; the highlights
    // go with it rather than being moved along first. Only text changes: the tables keep
    // their shape.
    const tr = markTextOnly(clearHighlights(closeHistory(state.tr).step(new ReplaceStep(change.from, change.to, change.slice))));
    const { selection } = state;
    if (selection instanceof TextSelection) {
      const anchor = positionAfterReplacing(selection.anchor, matches, replacement.length);
      const head = positionAfterReplacing(selection.head, matches, replacement.length);
      tr.setSelection(TextSelection.create(tr.doc, anchor, head));
    }
    view.dispatch(tr);
  }
  clearMatches(view);
  return starts.length;
}
