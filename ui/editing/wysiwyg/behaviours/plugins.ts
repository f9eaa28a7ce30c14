import { commandsCtx, rootCtx } from "@milkdown/kit/core";
import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { insertImageCommand } from "@milkdown/kit/preset/commonmark";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import { firstImage, readAsDataUrl } from "./images";
import { watchLinkClicks } from "./links";

/**
 * Ctrl+click (or Meta+click) on a link in the editor opens an http, https, mailto or tel
 * target with `open`; see `watchLinkClicks`. The clicks are watched on the editor's
 * element (the root the editor was made in).
 */
export function linkOpening(open: (url: string) => void): MilkdownPlugin {
  return $prose(
    (ctx) =>
      new Plugin({
        key: new PluginKey("QUILLORA_LINK_OPENING"),
        view: (view) => {
          const root = ctx.get(rootCtx);
          return { destroy: watchLinkClicks(root instanceof HTMLElement ? root : view.dom, open) };
        },
      }),
  );
}

/**
 * Images pasted or dropped into the editor are stored in the document as data URLs. On a
 * paste, the first clipboard item of an image type is read and inserted at the selection
 * with the alt text "pasted-image"; on a drop, the first image file, with its file name as
 * alt text, also at the selection (not at the drop point). Either way the default handling
 * is cancelled; without an image the paste or drop is left to the other handlers. An image
 * that cannot be read is not inserted.
 */
export const imageInsertion: MilkdownPlugin = $prose((ctx) => {
  const insert = (view: EditorView, file: Blob, alt: string) => {
    readAsDataUrl(file).then(
      (src) => {
        if (!view.isDestroyed) ctx.get(commandsCtx).call(insertImageCommand.key, { src, alt });
      },
      () => undefined,
    );
  };
  return new Plugin({
    key: new PluginKey("QUILLORA_IMAGE_INSERTION"),
    props: {
      handleDOMEvents: {
        paste: (view, event) => {
          const item = firstImage(event.clipboardData?.items ?? []);
          const file = item?.getAsFile();
          if (!file) return false;
          event.preventDefault();
          insert(view, file, "pasted-image");
          return true;
        },
        drop: (view, event) => {
          const file = firstImage(event.dataTransfer?.files ?? []);
          if (!file) return false;
          event.preventDefault();
          insert(view, file, file.name);
          return true;
        },
      },
    },
  });
});
