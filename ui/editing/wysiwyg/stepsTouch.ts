import type { Node } from "@milkdown/kit/prose/model";
import type { Transaction } from "@milkdown/kit/prose/state";

function rangeHolds(doc: Node, from: number, to: number, matches: (node: Node) => boolean): boolean {
  // Inside one textblock (typing) only the blocks around it can match: inline content
  // holds no blocks. Walking the document from its start to the range would cost every
  // key press in proportion to the blocks before it.
  const $from = doc.resolve(Math.min(from, doc.content.size));
  if ($from.parent.isTextblock && to <= $from.end()) {
    for (let depth = $from.depth; depth > 0; depth--) if (matches($from.node(depth))) return true;
    return false;
  }
  let found = false;
  doc.nodesBetween(from, Math.min(to, doc.content.size), (node) => {
    if (!found && matches(node)) found = true;
    return !found;
  });
  return found;
}

/**
 * Whether a step of `tr` replaced anything in or around a node that `matches`, in the
 * document before or after the step: the nodes holding a replaced range count, and so
 * do those inside it.
 */
export function stepsTouch(tr: Transaction, matches: (node: Node) => boolean): boolean {
  return tr.steps.some((step, index) => {
    const before = tr.docs[index]!;
    const after = tr.docs[index + 1] ?? tr.doc;
    let touched = false;
    step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
      touched ||= rangeHolds(before, oldStart, oldEnd, matches) || rangeHolds(after, newStart, newEnd, matches);
    });
    return touched;
  });
}
