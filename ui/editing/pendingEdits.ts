// The editors report the user's changes late (the WYSIWYG editor 200 ms after the last
// one), so a tab can look unmodified for a moment after it was edited. Whatever must see
// every edit right now (the question asked before the window closes) calls
// `flushPendingEdits` first.

const flushes = new Set<() => void>();

/**
 * Registers `flush`, which reports an editor's delayed change at once, for as long as the
 * editor lives; returns the function that unregisters it.
 */
export function registerPendingEdits(flush: () => void): () => void {
  flushes.add(flush);
  return () => {
    flushes.delete(flush);
  };
}

/** Reports every delayed change of the live editors, synchronously. */
export function flushPendingEdits(): void {
  for (const flush of [...flushes]) flush();
}
