import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";

const key = new PluginKey<DecorationSet>("QUILLORA_HIGHLIGHTS");

/** The highlights drawn over the document, moved along with every change since they were set. */
export function highlightsOf(state: EditorState): DecorationSet {
  return key.getState(state) ?? DecorationSet.empty;
}

/**
 * Draws `set` over the document in place of the highlights drawn before. Highlights are
 * decorations: the document, its history and its Markdown never see them.
 */
export function setHighlights(view: EditorView, set: DecorationSet): void {
  view.dispatch(view.state.tr.setMeta(key, set).setMeta("addToHistory", false));
}

/** `tr`, made to remove every highlight as it applies. */
export function clearHighlights(tr: Transaction): Transaction {
  return tr.setMeta(key, DecorationSet.empty);
}

/**
 * Holds the highlights another feature draws over the document (the find bar's matches),
 * so that they follow edits made while they show; the feature itself loads on demand.
 */
export const highlights = $prose(
  () =>
    new Plugin<DecorationSet>({
      key,
      state: {
        init: () => DecorationSet.empty,
        apply: (tr, set) => tr.getMeta(key) ?? (tr.docChanged && set !== DecorationSet.empty ? set.map(tr.mapping, tr.doc) : set),
      },
      props: { decorations: highlightsOf },
    }),
);
