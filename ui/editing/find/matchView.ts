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
import { panelHiddenBlocks } from "../wysiwyg/decorations";
import { clearHighlights, highlightsOf, setHighlights } from "../wysiwyg/highlights";
import type { Highlights } from "../wysiwyg/highlights";
import { finishLoading } from "../wysiwyg/loading/progressiveLoading";
import { drawBlockAt, skippedBlocks } from "../wysiwyg/offscreenBlocks";
import { markTextOnly } from "../wysiwyg/textOnlyChanges";
import { findInDocument, positionAfterReplacing, replaceAllInDocument } from "./documentMatches";
import { foldCase } from "./literal";
import { firstAtOrAfter, mapMatches } from "./matchPositions";

const CURRENT_STYLE = "background: #ff9632; color: #333; border-radius: 2px";
const OTHER_STYLE = "background: #ffff00; color: #333; border-radius: 2px";

function highlight(from: number, to: number, index: number, current: boolean): Decoration {
  return Decoration.inline(from, to, { nodeName: "mark", "data-find": String(index + 1), style: current ? CURRENT_STYLE : OTHER_STYLE });
}

// The decoration set's own constructor, from its local decorations and its children's
// sets (each child as its start, end and set, in order).
const makeSet = DecorationSet as unknown as new (local: Decoration[], children: (number | DecorationSet)[]) => DecorationSet;

/**
 * The matches of one search, numbered from 0 in document order, as plain positions: the
 * count, the numbering and every match's place come from them, and they follow edits
 * cheaply. Decorations are built only for the blocks the view draws (a long document
 * skips those far from the visible part), so a query found all over it costs little
 * more than the search.
 */
class FoundMatches implements Highlights {
  private drawn?: { doc: Node; skipped: readonly unknown[]; set: DecorationSet };

  constructor(
    private readonly starts: Int32Array,
    private readonly ends: Int32Array,
    readonly current: number,
    /** The document searched: while it is the one shown, every match holds the query. */
    readonly searched: Node,
  ) {}

  get count(): number {
    return this.starts.length;
  }

  /** Where match `index` is now; undefined when an edit since the search deleted its text. */
  at(index: number): { from: number; to: number } | undefined {
    if (!(index >= 0 && index < this.starts.length) || this.ends[index] <= this.starts[index]) return undefined;
    return { from: this.starts[index], to: this.ends[index] };
  }

  /** The starts of every match, in order, while nothing has changed the document searched. */
  startsIn(doc: Node): number[] | null {
    return doc === this.searched ? Array.from(this.starts) : null;
  }

  withCurrent(index: number): FoundMatches {
    return new FoundMatches(this.starts, this.ends, index, this.searched);
  }

  map(tr: Transaction): FoundMatches {
    const [starts, ends] = mapMatches(tr.mapping, this.starts, this.ends);
    return new FoundMatches(starts, ends, this.current, this.searched);
  }

  decorations(state: EditorState): DecorationSet {
    const { doc } = state;
    const skipped = skippedBlocks(state);
    if (this.drawn?.doc === doc && this.drawn.skipped === skipped) return this.drawn.set;
    const { starts, ends, current } = this;
    // Built block by block: building a set over the whole document at once compares every
    // decoration with every top-level block.
    const children: (number | DecorationSet)[] = [];
    let run = 0;
    doc.forEach((block, offset, index) => {
      while (run < skipped.length && skipped[run].to < index) run++;
      if (run < skipped.length && skipped[run].from <= index) return;
      const end = offset + block.nodeSize;
      const inside: Decoration[] = [];
      for (let match = firstAtOrAfter(starts, offset); match < starts.length && starts[match] < end; match++) {
        if (ends[match] > starts[match]) inside.push(highlight(starts[match] - offset - 1, ends[match] - offset - 1, match, match === current));
      }
      if (inside.length > 0) children.push(offset, end, DecorationSet.create(block, inside));
    });
    const set = children.length > 0 ? new makeSet([], children) : DecorationSet.empty;
    this.drawn = { doc, skipped, set };
    return set;
  }
}

function foundMatches(state: EditorState): FoundMatches | null {
  const highlights = highlightsOf(state);
  return highlights instanceof FoundMatches ? highlights : null;
}

/**
 * Highlights every match of `query` in the document, the first as the current one, in
 * place of any drawn before; gives their number.
 */
export function highlightMatches(view: EditorView, query: string): number {
  // Matches are counted over the whole document, also the part of a long one not read yet.
  finishLoading(view);
  const { doc } = view.state;
  const { starts, length } = findInDocument(doc, query, panelHiddenBlocks(view.state));
  const from = Int32Array.from(starts);
  setHighlights(view, new FoundMatches(from, from.map((start) => start + length), 0, doc));
  return starts.length;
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
 */
export function scrollToMatch(view: EditorView, index: number): void {
  const match = foundMatches(view.state)?.at(index);
  const scroller = view.dom.closest(".editor-content");
  if (!match || !(scroller instanceof HTMLElement)) return;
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

// The starts of the matches found that still hold the query, in order: all of them while
// the document is the one searched, else those that a new search finds in place.
function matchesStillThere(view: EditorView, query: string): number[] {
  const found = foundMatches(view.state);
  if (!found) return [];
  const { doc } = view.state;
  const unchanged = found.startsIn(doc);
  if (unchanged) return unchanged;
  const now = new Set(findInDocument(doc, query, panelHiddenBlocks(view.state)).starts);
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
