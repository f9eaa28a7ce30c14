import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";

/**
 * Whether `tr` is a change the user made rather than one the program makes by itself:
 * it changes the document, belongs to the undo history (heading ids and list numbering
 * are kept out of it) and was not appended by a plugin reacting to another transaction
 * (the trailing paragraph, table fixes).
 */
export function isUserChange(tr: Transaction): boolean {
  return tr.docChanged && tr.getMeta("addToHistory") !== false && !tr.getMeta("appendedTransaction");
}

const key = new PluginKey<number>("QUILLORA_USER_CHANGES");

/**
 * How many changes the user has made since the instance was made; the first one ends the
 * loading pass. Comparing two counts tells whether a change came in between.
 */
export function userChangeCount(state: EditorState): number {
  return key.getState(state) ?? 0;
}

/** Counts the user's changes of an instance. */
export const userChangesPlugin = $prose(
  () =>
    new Plugin<number>({
      key,
      state: {
        init: () => 0,
        apply: (tr, count) => (isUserChange(tr) ? count + 1 : count),
      },
    }),
);
