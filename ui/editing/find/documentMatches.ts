import { Fragment, Slice } from "@milkdown/kit/prose/model";
import type { Node } from "@milkdown/kit/prose/model";
import { foldCase, splitsPair } from "./literal";
import { cachedSearchText, readSearchText, type SearchText } from "./searchText";

/** The matches of one search: where each starts in the document, in order; all are `length` long. */
export interface DocumentMatches {
  readonly starts: readonly number[];
  readonly length: number;
}

// Pushes to `starts` where the folded `query` occurs in `searchText` of the block at
// `blockStart`, never across two runs nor cutting a character in two.
function collectMatches({ text, runEnds, runPositions }: SearchText, query: string, blockStart: number, starts: number[]): void {
  let run = 0;
  let from = 0;
  for (;;) {
    const at = text.indexOf(query, from);
    if (at < 0) return;
    while (runEnds[run] <= at) run++;
    const runStart = run === 0 ? 0 : runEnds[run - 1];
    const end = at + query.length;
    if (end > runEnds[run]) {
      // Any later start in this run would cross its end too.
      from = runEnds[run];
    } else if ((at > runStart && splitsPair(text, at)) || (end < runEnds[run] && splitsPair(text, end))) {
      from = at + 1;
    } else {
      starts.push(blockStart + runPositions[run] + at - runStart);
      from = end;
    }
  }
}

/**
 * A search for every occurrence of `query` in the text runs of `doc` (text nodes: a change
 * of formatting starts a new run), ignoring letter case, in document order, not
 * overlapping and never across two runs. Atoms (typeset math) show no text of their own
 * and are not searched, nor the nodes starting at `hidden` positions, which a panel stands
 * in for. It goes on top-level block after block, as long as it is given time.
 */
export class DocumentSearch {
  private readonly starts: number[] = [];
  private readonly folded: string;
  private readonly hiddenInOrder: number[];
  private nextHidden = 0;
  private nextBlock = 0;
  private nextOffset = 0;

  constructor(
    readonly doc: Node,
    private readonly query: string,
    private readonly hidden: ReadonlySet<number> = new Set(),
  ) {
    this.folded = foldCase(query);
    this.hiddenInOrder = [...hidden].sort((a, b) => a - b);
  }

  /** Searches on until the end of the document, or about until `deadline` (a `performance.now()` time); gives whether it reached the end. */
  searchUntil(deadline: number): boolean {
    const { doc, folded, hidden, hiddenInOrder, starts } = this;
    if (folded === "") return true;
    for (let searched = 1; this.nextBlock < doc.childCount; searched++) {
      if (searched % 64 === 0 && performance.now() > deadline) return false;
      const block = doc.child(this.nextBlock++);
      const offset = this.nextOffset;
      const end = (this.nextOffset += block.nodeSize);
      while (this.nextHidden < hiddenInOrder.length && hiddenInOrder[this.nextHidden] < offset) this.nextHidden++;
      const hides = this.nextHidden < hiddenInOrder.length && hiddenInOrder[this.nextHidden] < end;
      if (hides && hiddenInOrder[this.nextHidden] === offset) continue;
      collectMatches(hides ? readSearchText(block, offset, hidden) : cachedSearchText(block), folded, offset, starts);
    }
    return true;
  }

  /** The matches found so far. */
  get matches(): DocumentMatches {
    return { starts: this.starts, length: this.folded === "" ? 0 : this.query.length };
  }
}

/** The matches of `query` in the whole of `doc`, as `DocumentSearch` finds them. */
export function findInDocument(doc: Node, query: string, hidden: ReadonlySet<number> = new Set()): DocumentMatches {
  const search = new DocumentSearch(doc, query, hidden);
  search.searchUntil(Infinity);
  return search.matches;
}

/** One change replacing a stretch of the document: `slice` goes between `from` and `to`. */
export interface DocumentReplacement {
  from: number;
  to: number;
  slice: Slice;
}

// Neighbouring text nodes of the same marks (left when a whole run between them is
// deleted) are one run.
function joinTextRuns(nodes: Node[]): Node[] {
  const joined: Node[] = [];
  for (const node of nodes) {
    const last = joined[joined.length - 1];
    if (last && last.isText && node.isText && last.sameMarkup(node)) joined[joined.length - 1] = node.type.schema.text(last.text! + node.text!, node.marks);
    else joined.push(node);
  }
  return joined;
}

/**
 * `node` (whose content starts at `contentStart`) with the matches from `starts[first]`
 * on that lie inside it replaced; unchanged children are kept as they are. Returns the
 * node and the index of the first match after it.
 */
function rebuild(node: Node, contentStart: number, starts: readonly number[], first: number, length: number, replacement: string): [Node, number] {
  const end = contentStart + node.content.size;
  const children: Node[] = [];
  let next = first;
  node.content.forEach((child, offset) => {
    const childStart = contentStart + offset;
    const childEnd = childStart + child.nodeSize;
    if (next >= starts.length || starts[next] >= childEnd) {
      children.push(child);
      return;
    }
    if (child.isText) {
      let text = "";
      let last = 0;
      while (next < starts.length && starts[next] < childEnd) {
        const at = starts[next] - childStart;
        text += child.text!.slice(last, at) + replacement;
        last = at + length;
        next++;
      }
      text += child.text!.slice(last);
      if (text !== "") children.push(child.type.schema.text(text, child.marks));
      return;
    }
    const [rebuilt, after] = rebuild(child, childStart + 1, starts, next, length, replacement);
    children.push(rebuilt);
    next = after;
  });
  while (next < starts.length && starts[next] < end) next++;
  return [node.copy(Fragment.fromArray(joinTextRuns(children))), next];
}

/**
 * One change that replaces every match of `matches` (as found in `doc`) by `replacement`:
 * the top-level blocks from the first match's to the last match's are rebuilt, and blocks
 * without a match inside them are kept as they are. Null when there is no match.
 */
export function replaceAllInDocument(doc: Node, matches: DocumentMatches, replacement: string): DocumentReplacement | null {
  const { starts, length } = matches;
  if (starts.length === 0) return null;
  const firstBlock = doc.resolve(starts[0]).index(0);
  const lastBlock = doc.resolve(starts[starts.length - 1]).index(0);
  let from = 0;
  for (let index = 0; index < firstBlock; index++) from += doc.child(index).nodeSize;
  const blocks: Node[] = [];
  let pos = from;
  let next = 0;
  for (let index = firstBlock; index <= lastBlock; index++) {
    const block = doc.child(index);
    if (starts[next] < pos + block.nodeSize) {
      const [rebuilt, after] = rebuild(block, pos + 1, starts, next, length, replacement);
      blocks.push(rebuilt);
      next = after;
    } else {
      blocks.push(block);
    }
    pos += block.nodeSize;
  }
  return { from, to: pos, slice: new Slice(Fragment.fromArray(blocks), 0, 0) };
}

/**
 * Where `pos` (a position in the document before the matches were replaced) lies after
 * they were: moved by the change in length of every match wholly before it; inside a
 * match, at that match's start.
 */
export function positionAfterReplacing(pos: number, matches: DocumentMatches, replacementLength: number): number {
  const { starts, length } = matches;
  let shift = 0;
  for (const start of starts) {
    if (start >= pos) break;
    if (pos < start + length) return start + shift;
    shift += replacementLength - length;
  }
  return pos + shift;
}
