/** Whether a key press is the tree's refresh: F5, or Ctrl with "r" or "R". */
export function isRefreshKey(event: Pick<KeyboardEvent, "key" | "ctrlKey">): boolean {
  return event.key === "F5" || (event.ctrlKey && (event.key === "r" || event.key === "R"));
}

/**
 * Runs `refresh` for the refresh keys, before any element or later listener sees them,
 * and keeps the web view from reloading the document. Returns the function that stops it.
 */
export function listenForRefreshKeys(target: Window, refresh: () => void): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isRefreshKey(event)) return;
    event.preventDefault();
    event.stopPropagation();
    refresh();
  };
  target.addEventListener("keydown", onKeyDown, true);
  return () => target.removeEventListener("keydown", onKeyDown, true);
}
