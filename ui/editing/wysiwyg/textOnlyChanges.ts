import type { Transaction } from "@milkdown/kit/prose/state";

const TEXT_ONLY = "quilloraTextOnly";

/**
 * `tr`, marked as changing only the text inside textblocks (no block made, moved or
 * removed, no attribute set), so that plugins fixing the document's structure after a
 * change may leave it alone.
 */
export function markTextOnly(tr: Transaction): Transaction {
  return tr.setMeta(TEXT_ONLY, true);
}

/** Whether `tr` was marked with `markTextOnly`. */
export function isTextOnly(tr: Transaction): boolean {
  return tr.getMeta(TEXT_ONLY) === true;
}
