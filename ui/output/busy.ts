// Long output work (drawing and writing out a long document) runs in few, long steps, so
// the page shows it is busy before it starts rather than after it has frozen a while.

const BUSY_CLASS = "output-busy";

// Works that overlap share the mark; the last to settle takes it away.
let running = 0;

/** Resolves once the page has painted what was changed before the call. */
function nextPaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
}

/**
 * Runs `work` with the page marked busy (the pointer shows progress everywhere), once the
 * mark is painted; the mark goes when the work settles, whatever its outcome.
 */
export async function whileBusy<T>(work: () => Promise<T> | T): Promise<T> {
  const root = document.documentElement;
  running++;
  root.classList.add(BUSY_CLASS);
  try {
    await nextPaint();
    return await work();
  } finally {
    if (--running === 0) root.classList.remove(BUSY_CLASS);
  }
}
