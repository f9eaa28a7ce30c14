// The matches of the find bar on a WYSIWYG editor's view: drawn as highlights (decorations,
// so the document and its history never see them), stepped through, scrolled to and replaced.
import { closeHistory } from "@milkdown/kit/prose/history";
import { Mark } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { TextSelection } from "@milkdown/kit/prose/state";
import { ReplaceStep } from "@milkdown/kit/prose/transform";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView } from "@milkdown/kit/prose/view";
import { panelHiddenBlocks } from "../wysiwyg/decorations";
import { clearHighlights, highlightsOf, setHighlights } from "../wysiwyg/highlights";
import { finishLoading } from "../wysiwyg/loading/progressiveLoading";
import { drawBlockAt } from "../wysiwyg/offscreenBlocks";
import { findInDocument, positionAfterReplacing, replaceAllInDocument } from "./documentMatches";
import { foldCase } from "./literal";

const CURRENT_STYLE = "background: #ff9632; color: #333; border-radius: 2px";
const OTHER_STYLE = "background: #ffff00; color: #333; border-radius: 2px";

interface MatchSpec {
  matchIndex: number;
}

function highlight(from: number, to: number, index: number, current: boolean): Decoration {
  const attrs = { nodeName: "mark", "data-find": String(index + 1), style: current ? CURRENT_STYLE : OTHER_STYLE };
  return Decoration.inline(from, to, attrs, { matchIndex: index } satisfies MatchSpec);
}

// The highlights of a set by match index (a match deleted by an edit since has none),
// worked out once per set: stepping through the matches asks for two of them each time.
const indexedSets = new WeakMap<DecorationSet, readonly (Decoration | undefined)[]>();

/** Where the current highlights were found: while the document is still that one, every highlight holds a match. */
const searchedDocs = new WeakMap<DecorationSet, Node>();

function matchesOf(set: DecorationSet): readonly (Decoration | undefined)[] {
  let list = indexedSets.get(set);
  if (!list) {
    const indexed: (Decoration | undefined)[] = [];
    for (const decoration of set.find()) indexed[(decoration.spec as MatchSpec).matchIndex] = decoration;
    indexedSets.set(set, (list = indexed));
  }
  return list;
}

// The decoration set's own constructor, from its local decorations and its children's
// sets (each child as its start, end and set, in order).
const makeSet = DecorationSet as unknown as new (local: Decoration[], children: (number | DecorationSet)[]) => DecorationSet;

/**
 * The highlights of the matches at `starts`, each `length` long, built block by block:
 * building a set over the whole document at once compares every decoration with every
 * top-level block, which takes seconds for a query found all over a long document.
 */
function setOfBlocks(doc: Node, starts: readonly number[], length: number): DecorationSet {
  const children: (number | DecorationSet)[] = [];
  let next = 0;
  doc.forEach((block, offset) => {
    const end = offset + block.nodeSize;
    const inside: Decoration[] = [];
    for (; next < starts.length && starts[next] < end; next++) {
      const from = starts[next] - offset - 1;
      inside.push(highlight(from, from + length, next, next === 0));
    }
    if (inside.length > 0) children.push(offset, end, DecorationSet.create(block, inside));
  });
  return children.length > 0 ? new makeSet([], children) : DecorationSet.empty;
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
  const set = setOfBlocks(doc, starts, length);
  searchedDocs.set(set, doc);
  setHighlights(view, set);
  return starts.length;
}

/** Removes every highlight. */
export function clearMatches(view: EditorView): void {
  if (highlightsOf(view.state) !== DecorationSet.empty) setHighlights(view, DecorationSet.empty);
}

/** Moves the current-match colour from match `previous` to match `next` (indexes from 0). */
export function markCurrent(view: EditorView, previous: number, next: number): void {
  const set = highlightsOf(view.state);
  const list = matchesOf(set);
  const changed = [previous, next].filter((index, i, both) => list[index] && both.indexOf(index) === i);
  if (changed.length === 0) return;
  const updated = list.slice();
  const added = changed.map((index) => {
    const old = list[index]!;
    return (updated[index] = highlight(old.from, old.to, index, index === next));
  });
  const nextSet = set.remove(changed.map((index) => list[index]!)).add(view.state.doc, added);
  indexedSets.set(nextSet, updated);
  const searched = searchedDocs.get(set);
  if (searched) searchedDocs.set(nextSet, searched);
  setHighlights(view, nextSet);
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
  const decoration = matchesOf(highlightsOf(view.state))[index];
  const scroller = view.dom.closest(".editor-content");
  if (!decoration || !(scroller instanceof HTMLElement)) return;
  const wasDrawn = drawBlockAt(view, decoration.from);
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
function stillMatching(view: EditorView, decoration: Decoration | undefined, query: string): decoration is Decoration {
  if (!decoration || decoration.to - decoration.from !== query.length) return false;
  const { doc } = view.state;
  const $from = doc.resolve(decoration.from);
  return $from.parent.isTextblock && $from.sameParent(doc.resolve(decoration.to)) && foldCase(doc.textBetween(decoration.from, decoration.to)) === foldCase(query);
}

/**
 * Replaces the text of match `index` by `replacement` as one edit of the user; gives
 * whether it did (not when an edit since the search has changed that text).
 */
export function replaceMatch(view: EditorView, index: number, query: string, replacement: string): boolean {
  const decoration = matchesOf(highlightsOf(view.state))[index];
  if (!stillMatching(view, decoration, query)) return false;
  const { state } = view;
  const { from, to } = decoration;
  // A replacement is an undo step of its own, never joined to typing just before it.
  const tr = closeHistory(state.tr);
  if (replacement === "") tr.delete(from, to);
  else tr.replaceWith(from, to, state.schema.text(replacement, state.doc.resolve(from).marksAcross(state.doc.resolve(to)) ?? Mark.none));
  view.dispatch(tr);
  return true;
}

// The matches of the current highlights that still hold the query, in order: all of them
// while the document is the one searched, else those that a new search finds in place.
function matchesStillThere(view: EditorView, query: string): Decoration[] {
  const set = highlightsOf(view.state);
  const highlights = matchesOf(set).filter((decoration): decoration is Decoration => decoration !== undefined);
  if (searchedDocs.get(set) === view.state.doc) return highlights;
  const found = new Set(findInDocument(view.state.doc, query, panelHiddenBlocks(view.state)).starts);
  return highlights.filter((decoration) => found.has(decoration.from) && decoration.to - decoration.from === query.length);
}

/**
 * Replaces the text of every match still reading as `query` by `replacement` in one edit
 * of the user (one step to undo), and removes the highlights; gives how many it replaced.
 * The selection keeps its place in the text around it.
 */
export function replaceAllMatches(view: EditorView, query: string, replacement: string): number {
  const { state } = view;
  const starts = matchesStillThere(view, query).map((decoration) => decoration.from);
  const matches = { starts, length: query.length };
  const change = replaceAllInDocument(state.doc, matches, replacement);
  if (change) {
    // The change replaces whole blocks by blocks, so it needs no fitting; the highlights
    // go with it rather than being moved along first.
    const tr = clearHighlights(closeHistory(state.tr).step(new ReplaceStep(change.from, change.to, change.slice)));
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
