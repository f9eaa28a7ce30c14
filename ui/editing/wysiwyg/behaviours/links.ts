const EXTERNAL_TARGET = /^(https?|mailto|tel):/i;

/** Whether a link target may be handed to the system: an http, https, mailto or tel address, in any letter case. */
export function isExternalTarget(href: string): boolean {
  return EXTERNAL_TARGET.test(href);
}

/**
 * Makes Ctrl+click (or Meta+click) on a link inside `root` open the link's target with
 * `open`, for the primary and the other mouse buttons. The click is watched in the
 * capture phase so that it is consumed before the editor sees it. Only external targets
 * (see `isExternalTarget`) are opened; a modified click on any other link does nothing,
 * and a click without the modifier is left to the editor. Gives the function that stops
 * watching.
 */
export function watchLinkClicks(root: HTMLElement, open: (url: string) => void): () => void {
  const onClick = (event: MouseEvent) => {
    if (!event.ctrlKey && !event.metaKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link || !root.contains(link)) return;
    // The web view would follow a modified click into a new window; no link leaves that way.
    event.preventDefault();
    const href = link.getAttribute("href") ?? "";
    if (!isExternalTarget(href)) return;
    event.stopPropagation();
    open(href);
  };
  root.addEventListener("click", onClick, true);
  root.addEventListener("auxclick", onClick, true);
  return () => {
    root.removeEventListener("click", onClick, true);
    root.removeEventListener("auxclick", onClick, true);
  };
}
