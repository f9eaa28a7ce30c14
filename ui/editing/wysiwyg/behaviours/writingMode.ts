import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import { typewriterDelta } from "./typewriter";

const writingModeKey = new PluginKey<boolean>("QUILLORA_WRITING_MODE");

/** Turns writing mode on or off in the editor of `view`. */
export function setWritingMode(view: EditorView, on: boolean): void {
  if (writingModeKey.getState(view.state) === on) return;
  view.dispatch(view.state.tr.setMeta(writingModeKey, on).setMeta("addToHistory", false));
}

// The top-level block holding the selection's anchor carries `current-block`; the
// stylesheet dims the others.
function currentBlock(state: EditorState): DecorationSet {
  const { doc, selection } = state;
  if (doc.childCount === 0) return DecorationSet.empty;
  const index = Math.min(selection.$anchor.index(0), doc.childCount - 1);
  const from = selection.$anchor.posAtIndex(index, 0);
  return DecorationSet.create(doc, [Decoration.node(from, from + doc.child(index).nodeSize, { class: "current-block" })]);
}

/**
 * Typewriter scrolling: after every selection change of the window, key release and
 * click in the document, at most once per animation frame, scrolls the document's
 * scroll area (the `editor-content` element around the editor) so that the caret sits
 * at half its height. A selection outside the document (the find bar) is left alone.
 */
class Typewriter {
  private frame = 0;
  private readonly request = () => {
    cancelAnimationFrame(this.frame);
    this.frame = requestAnimationFrame(() => this.update());
  };

  constructor(private readonly view: EditorView) {
    document.addEventListener("selectionchange", this.request);
    view.dom.addEventListener("keyup", this.request);
    view.dom.addEventListener("click", this.request);
    this.request();
  }

  stop(): void {
    cancelAnimationFrame(this.frame);
    document.removeEventListener("selectionchange", this.request);
    this.view.dom.removeEventListener("keyup", this.request);
    this.view.dom.removeEventListener("click", this.request);
  }

  private update(): void {
    const selection = window.getSelection();
    if (!selection || selection.rangeCount === 0 || !this.view.dom.contains(selection.anchorNode)) return;
    const caret = selection.getRangeAt(0).cloneRange();
    caret.collapse(true);
    const area = this.view.dom.closest<HTMLElement>(".editor-content");
    if (!area) return;
    const delta = typewriterDelta(caret.getBoundingClientRect(), area.clientHeight, window.innerHeight);
    if (delta !== 0) area.scrollBy({ top: delta, behavior: "smooth" });
  }
}

/**
 * Writing mode, off until `setWritingMode` turns it on: the top-level block holding the
 * selection is marked `current-block`, typewriter scrolling follows the caret, and the
 * document element's `spellcheck` is "true" (otherwise "false"). Turning it off stops the
 * watchers and removes the mark. The `writing-mode` class of the editor's element is the
 * owner's to set.
 */
export const writingMode: MilkdownPlugin = $prose(
  () =>
    new Plugin<boolean>({
      key: writingModeKey,
      state: {
        init: () => false,
        apply: (tr, on) => tr.getMeta(writingModeKey) ?? on,
      },
      props: {
        decorations: (state) => (writingModeKey.getState(state) ? currentBlock(state) : null),
        attributes: (state): Record<string, string> => ({ spellcheck: writingModeKey.getState(state) ? "true" : "false" }),
      },
      view: (view) => {
        let typewriter: Typewriter | null = null;
        const follow = () => {
          const on = writingModeKey.getState(view.state) ?? false;
          if (on && !typewriter) typewriter = new Typewriter(view);
          if (!on && typewriter) {
            typewriter.stop();
            typewriter = null;
          }
        };
        follow();
        return { update: follow, destroy: () => typewriter?.stop() };
      },
    }),
);
