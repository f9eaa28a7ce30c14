import type { Node as ProseNode } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";
import { isLoading } from "./loading/progressiveLoading";

const key = new PluginKey("QUILLORA_LIST_LABELS");

/** The ranges of `state.doc` that `transactions` replaced, in that document's positions. */
export function changedRanges(transactions: readonly Transaction[]): [number, number][] {
  const ranges: [number, number][] = [];
  transactions.forEach((tr, index) => {
    tr.mapping.maps.forEach((map, step) => {
      const after = tr.mapping.slice(step + 1);
      map.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
        let from = after.map(newStart, -1);
        let to = after.map(newEnd, 1);
        for (const later of transactions.slice(index + 1)) {
          from = later.mapping.map(from, -1);
          to = later.mapping.map(to, 1);
        }
        ranges.push([from, to]);
      });
    });
  });
  return ranges;
}

/** The top-level blocks of `doc` that hold a position of `ranges`, by their start positions. */
function touchedBlocks(doc: ProseNode, ranges: readonly [number, number][]): Map<number, ProseNode> {
  const blocks = new Map<number, ProseNode>();
  for (const [from, to] of ranges) {
    const $from = doc.resolve(Math.min(from, doc.content.size));
    const last = doc.resolve(Math.min(to, doc.content.size)).index(0);
    for (let index = $from.index(0); index <= last && index < doc.childCount; index++) blocks.set($from.posAtIndex(index, 0), doc.child(index));
  }
  return blocks;
}

/**
 * Numbers the items of ordered lists inside `block` (at `start`) from their list's start
 * number and gives every item the list type of its list: what the list-item-block labels
 * show. A bullet list whose first item came from an ordered list becomes an ordered list.
 */
function relabel(tr: Transaction, block: ProseNode, start: number): void {
  const visit = (node: ProseNode, pos: number, parent: ProseNode | null, index: number) => {
    const name = node.type.name;
    if (name === "bullet_list" && node.firstChild?.type.name === "list_item" && node.firstChild.attrs.listType === "ordered") {
      tr.setNodeMarkup(pos, node.type.schema.nodes.ordered_list, { spread: true });
      node.forEach((item, offset, itemIndex) => {
        const label = `${itemIndex + 1}.`;
        if (item.type.name === "list_item" && item.attrs.label !== label) tr.setNodeMarkup(pos + 1 + offset, undefined, { ...item.attrs, label });
      });
    } else if (name === "list_item" && parent?.type.name === "ordered_list") {
      const label = `${index + (parent.attrs.order ?? 1)}.`;
      if (node.attrs.listType !== "ordered" || node.attrs.label !== label) tr.setNodeMarkup(pos, undefined, { ...node.attrs, listType: "ordered", label });
    }
    return name === "bullet_list" || name === "ordered_list" || name === "list_item" || name === "blockquote";
  };
  if (visit(block, start, null, 0)) block.descendants((node, pos, parent, index) => visit(node, start + 1 + pos, parent, index));
}

// Transactions with metadata (input rules, pastes, drops) are left alone, as the framework
// does: relabelling inside them races the list items' own selection restore. The first
// plain transaction after one then looks at the whole document, once.
const skipped = (tr: Transaction) => tr.getMeta("addToHistory") === false || !tr.isGeneric;

/**
 * The label fixes after `transactions`, looking only at the top-level blocks they touched
 * (the whole document when `everything`); null when none is needed.
 */
export function listLabelTransaction(transactions: readonly Transaction[], state: EditorState, everything = false): Transaction | null {
  if (transactions.some(skipped)) return null;
  const changes = transactions.filter((tr) => tr.docChanged);
  if (changes.length === 0 && !everything) return null;
  const tr = state.tr;
  if (everything) state.doc.forEach((block, offset) => relabel(tr, block, offset));
  else touchedBlocks(state.doc, changedRanges(changes)).forEach((block, start) => relabel(tr, block, start));
  // After a look at everything the plugin is no longer behind, even with nothing to fix.
  return tr.docChanged || everything ? tr.setMeta(key, true).setMeta("addToHistory", false) : null;
}

/**
 * Keeps the labels of list items (numbers of ordered items, list types) right after each
 * change. Unlike a walk of the whole document after every transaction, it looks only at
 * the top-level blocks a change touched, and not at all after a selection change; only
 * after a change it had to leave alone does the next one look at everything. That look
 * is taken in idle time when it can, once a long document has loaded: the parts placed
 * while it loads are such changes, and the first key pressed after would pay for it.
 */
export const listLabelsPlugin = $prose(
  () =>
    new Plugin<boolean>({
      key,
      state: {
        init: () => false,
        apply: (tr, behind) => {
          if (tr.getMeta(key)) return false;
          return behind || (tr.docChanged && tr.getMeta("addToHistory") !== false && !tr.isGeneric);
        },
      },
      appendTransaction: (transactions, _old, state) => listLabelTransaction(transactions, state, key.getState(state)),
      view: (view) => {
        let idle: number | undefined;
        const catchUp = () => {
          idle = undefined;
          if (view.isDestroyed || !key.getState(view.state) || isLoading(view.state)) return;
          const tr = listLabelTransaction([], view.state, true);
          if (tr) view.dispatch(tr);
        };
        const schedule = () => {
          if (idle === undefined && key.getState(view.state) && !isLoading(view.state)) idle = requestIdleCallback(catchUp);
        };
        schedule();
        return {
          update: schedule,
          destroy: () => {
            if (idle !== undefined) cancelIdleCallback(idle);
          },
        };
      },
    }),
);
