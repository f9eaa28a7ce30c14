import type { EditorView } from "@milkdown/kit/prose/view";
import { scrollToNode } from "./offscreenBlocks";

// The live editor views by the element they are built in (`editor-content`).
const views = new WeakMap<Element, EditorView>();

/** Makes `view` the one `scrollToHeading` finds in `root`, until the returned function is called. */
export function registerHeadingScroll(root: Element, view: EditorView): () => void {
  views.set(root, view);
  return () => {
    if (views.get(root) === view) views.delete(root);
  };
}

/**
 * Scrolls the WYSIWYG view smoothly to the first heading whose text, trimmed, is `text`
 * trimmed; nothing happens when no WYSIWYG view shows or no heading matches. The headings
 * are looked for in the editor's document, not among drawn elements, because a long
 * document draws only the blocks near the visible part.
 */
export function scrollToHeading(text: string, root: ParentNode = document): void {
  const element = root.querySelector(".editor-content");
  const view = element ? views.get(element) : undefined;
  if (!view || view.isDestroyed) return;
  const wanted = text.trim();
  let found = -1;
  view.state.doc.descendants((node, pos) => {
    if (found >= 0) return false;
    if (node.type.name === "heading" && node.textContent.trim() === wanted) found = pos;
    return !node.isTextblock && !node.isAtom;
  });
  if (found >= 0) scrollToNode(view, found);
}
