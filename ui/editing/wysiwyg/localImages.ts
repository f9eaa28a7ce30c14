import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import type { Node as ProseNode } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import { imageSchema } from "@milkdown/kit/preset/commonmark";
import { $prose, $view } from "@milkdown/kit/utils";
import { imageDisplayAddress } from "./imageAddress";

const RUNS_ON_WINDOWS = navigator.userAgent.includes("Windows");

// Each editor and each refresh loads pictures under a generation of its own: the page
// keeps every image it has loaded for as long as it lives, so a picture changed on the
// disk shows its new content only under a new address.
let generations = 0;

/** Redraws every picture an editor view shows, by view. */
const redraws = new WeakMap<EditorView, () => void>();

/**
 * Shows the images of the document: a picture on the disk, named relative to the document
 * (`documentPath`, null when untitled), by an absolute path or by a file URL, is loaded
 * from the host; any other address as written. Display only: the image node and its
 * Markdown keep the reference as written. The pictures are asked for after the first frame
 * has shown the text. F5 loads the shown pictures from the disk again.
 */
export function localImages(documentPath: () => string | null): MilkdownPlugin[] {
  const drawn = new Set<() => void>();
  let generation = ++generations;
  // Pictures are asked for once the text has been drawn, so that they never hold it up.
  let textDrawn = false;
  const redrawAll = () => drawn.forEach((draw) => draw());

  const view = $view(imageSchema.node, () => (initial) => {
    const dom = document.createElement("img");
    // Decoding a picture never holds up a frame either.
    dom.decoding = "async";
    let node: ProseNode = initial;
    const draw = () => {
      // Before then not even the alt text shows, which the picture would replace.
      if (!textDrawn) return;
      const { src, alt, title } = node.attrs;
      dom.alt = alt;
      if (title) dom.title = title;
      else dom.removeAttribute("title");
      const address = imageDisplayAddress(src, documentPath(), RUNS_ON_WINDOWS, generation);
      if (address === null) dom.removeAttribute("src");
      else if (dom.getAttribute("src") !== address) dom.setAttribute("src", address);
    };
    draw();
    drawn.add(draw);
    return {
      dom,
      update: (updated: ProseNode) => {
        if (updated.type !== node.type) return false;
        node = updated;
        draw();
        return true;
      },
      destroy: () => drawn.delete(draw),
    };
  });

  const refresh = $prose(
    () =>
      new Plugin({
        key: new PluginKey("QUILLORA_LOCAL_IMAGES"),
        view: (editorView) => {
          redraws.set(editorView, redrawAll);
          let afterFrame: ReturnType<typeof setTimeout> | undefined;
          const frame = requestAnimationFrame(() => {
            afterFrame = setTimeout(() => {
              textDrawn = true;
              redrawAll();
            });
          });
          // Seen beside whatever else F5 does, and never taken from it.
          const onKeyDown = (event: KeyboardEvent) => {
            if (event.key !== "F5") return;
            generation = ++generations;
            redrawAll();
          };
          window.addEventListener("keydown", onKeyDown, true);
          return {
            destroy: () => {
              cancelAnimationFrame(frame);
              clearTimeout(afterFrame);
              window.removeEventListener("keydown", onKeyDown, true);
              redraws.delete(editorView);
            },
          };
        },
      }),
  );

  return [view, refresh];
}

/** Shows the pictures of the editor again, for a document that moved to another folder. */
export function redrawLocalImages(view: EditorView): void {
  redraws.get(view)?.();
}
