import { editorStateOptionsCtx, editorStateTimerCtx } from "@milkdown/kit/core";
import { createTimer } from "@milkdown/kit/ctx";
import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { Fragment } from "@milkdown/kit/prose/model";
import type { Node as ProseNode } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";
import { isLoading, placedPart } from "./loading/progressiveLoading";
import { stepsTouch } from "./stepsTouch";

/** The id a heading's text gives: lower-cased, trimmed, every run of white space a hyphen-minus. */
export function headingId(text: string): string {
  return text.toLowerCase().trim().replace(/\s+/g, "-");
}

/** How many headings before have each id their text gives. */
export type TakenIds = Map<string, number>;

/**
 * The ids of headings with `texts`, in document order: a heading whose text is blank gets
 * null (no id); a later heading whose id is taken gets "-#" and its ordinal among the
 * headings of that id ("intro", "intro-#2", "intro-#3"). Headings before them are counted
 * in `seen`, which counts these too afterwards.
 */
export function headingIds(texts: readonly string[], seen: TakenIds = new Map()): (string | null)[] {
  return texts.map((text) => {
    if (text.trim().length === 0) return null;
    const id = headingId(text);
    const count = (seen.get(id) ?? 0) + 1;
    seen.set(id, count);
    return count === 1 ? id : `${id}-#${count}`;
  });
}

// Only these hold headings below the top level; paragraphs, code, tables and math never do,
// so the walk skips their insides and costs one visit per block.
const HEADING_HOLDERS = new Set(["blockquote", "bullet_list", "ordered_list", "list_item", "footnote_definition"]);

function headingsOf(doc: ProseNode): { node: ProseNode; pos: number }[] {
  const found: { node: ProseNode; pos: number }[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "heading") found.push({ node, pos });
    return HEADING_HOLDERS.has(node.type.name);
  });
  return found;
}

/** Whether `tr` replaced anything in or around a heading, before or after its steps. */
export function touchesHeading(tr: Transaction): boolean {
  return stepsTouch(tr, (node) => node.type.name === "heading");
}

/** The transaction that gives every heading its id, or null when all are right. Kept out of the undo history. */
export function headingIdTransaction(state: EditorState): Transaction | null {
  const tr = state.tr;
  for (const { node, pos, id } of wrongHeadingIds(state.doc)) tr.setNodeMarkup(pos, undefined, { ...node.attrs, id });
  return tr.docChanged ? tr.setMeta("addToHistory", false) : null;
}

/** The headings of `doc` whose id is not the one their text gives, with that id. */
function wrongHeadingIds(doc: ProseNode): { node: ProseNode; pos: number; id: string }[] {
  const headings = headingsOf(doc);
  const ids = headingIds(headings.map(({ node }) => node.textContent));
  return headings
    .map(({ node, pos }, index) => ({ node, pos, id: ids[index] ?? (node.attrs.id as string) }))
    .filter(({ node, id }) => id !== node.attrs.id);
}

interface HeadingIdsState {
  /** The ids are to be worked out again at the next update. */
  pending: boolean;
  /**
   * A heading changed while the document was still being read in parts: the parts placed
   * after it got their ids from headings counted before the change.
   */
  changedWhileLoading: boolean;
}

const key = new PluginKey<HeadingIdsState>("QUILLORA_HEADING_IDS");

/**
 * Keeps heading ids up to date. The ids are worked out again only after a change that
 * touches a heading (typing in one, making or removing one), so an edit elsewhere costs
 * a look at the replaced ranges, not a walk of the document; the walk itself skips the
 * insides of paragraphs, code and tables. Never during a composition, which a replaced
 * node would break; the pending flag carries the work to the next update after it.
 */
export const headingIdsPlugin = $prose(
  () =>
    new Plugin<HeadingIdsState>({
      key,
      state: {
        init: () => ({ pending: true, changedWhileLoading: false }),
        apply: (tr, { pending, changedWhileLoading }, oldState) => {
          if (tr.getMeta(key)) return { pending: false, changedWhileLoading };
          // The parts of a document read in parts are placed with their ids in place. Once
          // the last is placed, the ids are worked out again over the whole document only
          // when a heading changed meanwhile: a walk of every block in the load's last task.
          const placed = placedPart(tr);
          if (placed === true) return { pending, changedWhileLoading };
          if (placed === false) return { pending: pending || changedWhileLoading, changedWhileLoading: false };
          const touched = tr.docChanged && touchesHeading(tr);
          return { pending: pending || touched, changedWhileLoading: changedWhileLoading || (touched && isLoading(oldState)) };
        },
      },
      view: (view) => {
        const sync = () => {
          if (view.composing || !key.getState(view.state)?.pending) return;
          const tr = headingIdTransaction(view.state);
          view.dispatch((tr ?? view.state.tr).setMeta(key, true).setMeta("addToHistory", false));
        };
        sync();
        return { update: sync };
      },
    }),
);

// `doc` with the headings of `ids` given theirs, rebuilt only along the paths to them.
function withIds(doc: ProseNode, ids: ReadonlyMap<ProseNode, string>): ProseNode {
  if (ids.size === 0) return doc;
  const rebuild = (node: ProseNode): ProseNode => {
    const id = ids.get(node);
    if (id !== undefined) return node.type.create({ ...node.attrs, id }, node.content, node.marks);
    if (node !== doc && !HEADING_HOLDERS.has(node.type.name)) return node;
    const children: ProseNode[] = [];
    let rebuilt = false;
    node.forEach((child) => {
      const next = rebuild(child);
      rebuilt ||= next !== child;
      children.push(next);
    });
    return rebuilt ? node.copy(Fragment.from(children)) : node;
  };
  return rebuild(doc);
}

/**
 * `doc` with every heading given its id, rebuilt only along the paths to the headings
 * whose id changes. Used on the loaded document, so that ids are in place before the
 * editor shows it instead of being set heading by heading in a transaction.
 */
export function withHeadingIds(doc: ProseNode): ProseNode {
  return withIds(doc, new Map(wrongHeadingIds(doc).map(({ node, id }) => [node, id])));
}

/** The ids taken by the headings of `doc`, for giving ids to blocks put after them. */
export function takenHeadingIds(doc: ProseNode): TakenIds {
  const taken: TakenIds = new Map();
  headingIds(headingsOf(doc).map(({ node }) => node.textContent), taken);
  return taken;
}

/**
 * `blocks`, to be put after headings that took the ids `taken`, with every heading given
 * its id: an id depends only on the headings before it. `taken` then counts these too, so
 * that blocks put after them in turn need no walk of what is before.
 */
export function withHeadingIdsAfter(taken: TakenIds, blocks: Fragment): Fragment {
  if (blocks.childCount === 0) return blocks;
  const added = blocks.firstChild!.type.schema.topNodeType.create(null, blocks);
  const headings = headingsOf(added);
  const ids = headingIds(headings.map(({ node }) => node.textContent), taken);
  const changed = new Map<ProseNode, string>();
  headings.forEach(({ node }, index) => {
    const id = ids[index];
    if (id !== null && id !== node.attrs.id) changed.set(node, id);
  });
  return withIds(added, changed).content;
}

/** Gives the loaded document its heading ids before the editor's state is made from it. */
export const headingIdsOnLoad: MilkdownPlugin = (ctx) => {
  const ready = createTimer("HeadingIdsOnLoadReady");
  ctx.record(ready).update(editorStateTimerCtx, (timers) => timers.concat(ready));
  return async () => {
    ctx.update(editorStateOptionsCtx, (override) => (options) => {
      const result = override(options);
      return result.doc ? { ...result, doc: withHeadingIds(result.doc) } : result;
    });
    ctx.done(ready);
    return () => {
      ctx.clearTimer(ready);
    };
  };
};
