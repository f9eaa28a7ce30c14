import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import type { DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";

/**
 * Highlights another feature draws over the document (the find bar's matches). They give
 * their decorations state by state, so that they may build them only for what is drawn.
 */
export interface Highlights {
  /** The highlights moved along with a change of the document. */
  map(tr: Transaction): Highlights;
  decorations(state: EditorState): DecorationSet;
}

const key = new PluginKey<Highlights | null>("QUILLORA_HIGHLIGHTS");

/** The highlights drawn over the document, moved along with every change since they were set. */
export function highlightsOf(state: EditorState): Highlights | null {
  return key.getState(state) ?? null;
}

/**
 * Draws `highlights` over the document in place of those drawn before (none with null).
 * Highlights are decorations: the document, its history and its Markdown never see them.
 */
export function setHighlights(view: EditorView, highlights: Highlights | null): void {
  view.dispatch(view.state.tr.setMeta(key, highlights).setMeta("addToHistory", false));
}

/** `tr`, made to remove every highlight as it applies. */
export function clearHighlights(tr: Transaction): Transaction {
  return tr.setMeta(key, null);
}

/**
 * Holds the highlights another feature draws over the document, so that they follow edits
 * made while they show; the feature itself loads on demand.
 */
export const highlights = $prose(
  () =>
    new Plugin<Highlights | null>({
      key,
      state: {
        init: () => null,
        apply: (tr, current) => {
          const set = tr.getMeta(key) as Highlights | null | undefined;
          if (set !== undefined) return set;
          return current && tr.docChanged ? current.map(tr) : current;
        },
      },
      props: { decorations: (state) => highlightsOf(state)?.decorations(state) },
    }),
);
