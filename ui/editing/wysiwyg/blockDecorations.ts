import type { Node } from "@milkdown/kit/prose/model";
import { DecorationSet } from "@milkdown/kit/prose/view";
import type { Decoration } from "@milkdown/kit/prose/view";

// The decoration set's own constructor, from its local decorations and its children's
// sets (each child as its start, end and set, in order).
const makeSet = DecorationSet as unknown as new (local: Decoration[], children: (number | DecorationSet)[]) => DecorationSet;

/**
 * The decorations `decorationsOf` gives for each top-level block of `doc` (positions
 * counted from the start of the block's content), as one set built block by block:
 * building a set over the whole document at once, or adding to one, compares every
 * decoration with every top-level block, which takes seconds for thousands of them all
 * over a long document.
 */
export function decorationsByBlock(doc: Node, decorationsOf: (block: Node, offset: number, index: number) => Decoration[]): DecorationSet {
  const children: (number | DecorationSet)[] = [];
  doc.forEach((block, offset, index) => {
    const inside = decorationsOf(block, offset, index);
    if (inside.length > 0) children.push(offset, offset + block.nodeSize, DecorationSet.create(block, inside));
  });
  return children.length > 0 ? new makeSet([], children) : DecorationSet.empty;
}
