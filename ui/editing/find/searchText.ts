// The text a search of the WYSIWYG document reads: each top-level block's text runs,
// folded, kept per block so that later searches read only the blocks changed since.
import type { Node } from "@milkdown/kit/prose/model";
import { foldCase } from "./literal";

/** The text runs of a top-level block, folded and one after another, as searched. */
export interface SearchText {
  text: string;
  /** Where each run ends in `text`. */
  runEnds: number[];
  /** Where each run starts in the document, counted from the block's start. */
  runPositions: number[];
}

// Nodes never change, and a keystroke of the query searches blocks that edits since have
// mostly left as they were: their folded text is kept.
const searchTexts = new WeakMap<Node, SearchText>();

// Text nodes are runs (a change of formatting starts a new one); atoms (typeset math) show
// no text of their own, nor do the nodes starting at `hidden` positions.
export function readSearchText(block: Node, blockStart: number, hidden: ReadonlySet<number>): SearchText {
  const runs: string[] = [];
  const runEnds: number[] = [];
  const runPositions: number[] = [];
  let length = 0;
  const addRun = (node: Node, pos: number) => {
    runs.push(node.text!);
    runEnds.push((length += node.text!.length));
    runPositions.push(pos + 1);
  };
  if (block.isTextblock) {
    // Most blocks: their inline nodes hold nothing inside, so a walk of the children does.
    block.forEach((node, pos) => {
      if (node.isText) addRun(node, pos);
    });
  } else if (!block.isAtom) {
    block.descendants((node, pos) => {
      if (node.isText) {
        addRun(node, pos);
        return false;
      }
      return !node.isAtom && !hidden.has(blockStart + 1 + pos);
    });
  }
  return { text: foldCase(runs.join("")), runEnds, runPositions };
}

/** The searched text of `block` where no panel hides a part of it, read once per block. */
export function cachedSearchText(block: Node): SearchText {
  let searchText = searchTexts.get(block);
  if (!searchText) searchTexts.set(block, (searchText = readSearchText(block, 0, new Set())));
  return searchText;
}

/**
 * Reads ahead of a search the searched text of `doc`'s top-level blocks, from block `from`
 * on, until `stop` tells it to; gives the index of the first block left, or null once all
 * are read.
 */
export function readAhead(doc: Node, from: number, stop: () => boolean): number | null {
  for (let index = from; index < doc.childCount; index++) {
    if ((index - from) % 16 === 15 && stop()) return index;
    cachedSearchText(doc.child(index));
  }
  return null;
}
