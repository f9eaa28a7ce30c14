import { serializerCtx } from "@milkdown/kit/core";
import { createSlice } from "@milkdown/kit/ctx";
import type { Ctx, MilkdownPlugin } from "@milkdown/kit/ctx";
import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";
import { createBlockSerializer } from "./blockSerializer";
import type { DocumentSerializer } from "./blockSerializer";

/** Delay between the last change and the delivery of the serialised document, in milliseconds. */
export const DELIVERY_DELAY_MS = 200;

/** Receives the whole serialised document after changes. */
export type DeliveryListener = (markdown: string) => void;

interface Delivery {
  /** Called with the serialised document 200 ms after the last change. */
  listeners: DeliveryListener[];
  /** The document's Markdown, writing again only the blocks that changed since the last call. */
  serialize: DocumentSerializer;
}

const deliveryCtx = createSlice<Delivery | null, "markdownDelivery">(null, "markdownDelivery");

/** Adds a receiver of delivered documents; call while the editor is configured. */
export function onMarkdownDelivered(ctx: Ctx, listener: DeliveryListener): void {
  ctx.get(deliveryCtx)!.listeners.push(listener);
}

/** The document serialised as the deliveries write it; for use once the editor is made. */
export function serializeDocument(ctx: Ctx, doc: Node): string {
  return ctx.get(deliveryCtx)!.serialize(doc);
}

const key = new PluginKey<number>("QUILLORA_MARKDOWN_DELIVERY");

// Changes kept out of the undo history (heading ids, decorations) never start a delivery.
function countsAsChange(tr: { docChanged: boolean; getMeta(key: string): unknown }): boolean {
  return tr.docChanged && tr.getMeta("addToHistory") !== false;
}

const delivery: MilkdownPlugin = (ctx) => {
  let serializer: DocumentSerializer | null = null;
  // The serialiser is built once the editor is, and is kept for the instance's life so
  // that each delivery writes only what changed.
  const serialize: DocumentSerializer = (doc) => (serializer ??= createBlockSerializer(ctx.get(serializerCtx)))(doc);
  ctx.inject(deliveryCtx, { listeners: [], serialize });
  return () => () => {
    ctx.remove(deliveryCtx);
  };
};

/**
 * Delivers the serialised document to the listeners 200 ms after the last change, if the
 * document then differs from the one delivered last. Nothing is serialised while the
 * document is loaded: the loaded document counts as delivered.
 */
const deliveryTimer = $prose(
  (ctx) =>
    new Plugin<number>({
      key,
      state: {
        init: () => 0,
        apply: (tr, changes) => (countsAsChange(tr) ? changes + 1 : changes),
      },
      view: (view) => {
        let delivered = view.state.doc;
        let timer: ReturnType<typeof setTimeout> | undefined;
        const deliver = () => {
          const { doc } = view.state;
          if (doc.eq(delivered)) return;
          delivered = doc;
          const { listeners } = ctx.get(deliveryCtx)!;
          const markdown = serializeDocument(ctx, doc);
          for (const listener of listeners) listener(markdown);
        };
        return {
          update: (_view, previous) => {
            if (key.getState(view.state) === key.getState(previous)) return;
            clearTimeout(timer);
            timer = setTimeout(deliver, DELIVERY_DELAY_MS);
          },
          destroy: () => clearTimeout(timer),
        };
      },
    }),
);

/** The change delivery: its registry of listeners and serialiser, and its timer. */
export const markdownDelivery: MilkdownPlugin[] = [delivery, deliveryTimer];
