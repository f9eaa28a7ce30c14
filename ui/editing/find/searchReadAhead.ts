// Reading the document's text for the find bar before it searches: a long document's text
// read cold makes the first key of a query several times slower than the next.
import { Plugin } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import { isLoading } from "../wysiwyg/loading/progressiveLoading";
import { readAhead } from "./searchText";

// How long the text is read ahead at a time at most.
const READ_AHEAD_SLICE_MS = 8;

interface InputScheduling {
  isInputPending?: () => boolean;
}

// A key or click waiting for the reading to end stops it at once, where the browser tells.
const inputPending = (): boolean => (navigator as { scheduling?: InputScheduling }).scheduling?.isInputPending?.() ?? false;

/**
 * Reads the document's text ahead of the next search while the window is idle, from
 * once the document is read whole, giving way to every key and click; the function
 * returned stops it.
 */
export function prepareSearch(view: EditorView): () => void {
  let next: number | null = 0;
  let idle: number | undefined;
  const readSome = (deadline: IdleDeadline) => {
    idle = undefined;
    if (view.isDestroyed) return;
    if (!isLoading(view.state)) {
      const until = performance.now() + Math.min(deadline.timeRemaining(), READ_AHEAD_SLICE_MS);
      next = readAhead(view.state.doc, next!, () => performance.now() > until || inputPending());
    }
    if (next !== null) idle = requestIdleCallback(readSome);
  };
  idle = requestIdleCallback(readSome);
  return () => {
    if (idle !== undefined) cancelIdleCallback(idle);
  };
}

/**
 * Reads a document's text ahead once it is read whole, so that a query typed at once
 * after Ctrl+F finds it read. The text read is kept per block, and the blocks an edit
 * replaces are read again only when searched.
 */
export const searchReadAhead = $prose(
  () =>
    new Plugin({
      view: (view) => {
        let stop = isLoading(view.state) ? null : prepareSearch(view);
        return {
          update: () => {
            if (stop === null && !isLoading(view.state)) stop = prepareSearch(view);
          },
          destroy: () => stop?.(),
        };
      },
    }),
);
