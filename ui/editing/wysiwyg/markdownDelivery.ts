import { schemaCtx, serializerCtx } from "@milkdown/kit/core";
import { createSlice } from "@milkdown/kit/ctx";
import type { Ctx, MilkdownPlugin } from "@milkdown/kit/ctx";
import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";
import { createBlockSerializer } from "./blockSerializer";
import type { BlockSerializer, Separator } from "./blockSerializer";
import { isUserChange } from "./userChanges";

/** Delay between the last change and the delivery of the serialised document, in milliseconds. */
export const DELIVERY_DELAY_MS = 200;

/** Receives the whole serialised document after changes. */
export type DeliveryListener = (markdown: string) => void;

interface Delivery {
  /** Called with the serialised document 200 ms after the last change. */
  listeners: DeliveryListener[];
  /** The document's Markdown, writing again only the blocks that changed since they were written. */
  serializer: () => BlockSerializer;
}

const deliveryCtx = createSlice<Delivery | null, "markdownDelivery">(null, "markdownDelivery");

/** Adds a receiver of delivered documents; call while the editor is configured. */
export function onMarkdownDelivered(ctx: Ctx, listener: DeliveryListener): void {
  ctx.get(deliveryCtx)!.listeners.push(listener);
}

/** The document serialised as the deliveries write it; for use once the editor is made. */
export function serializeDocument(ctx: Ctx, doc: Node): string {
  return ctx.get(deliveryCtx)!.serializer().serialize(doc);
}

const key = new PluginKey<number>("QUILLORA_MARKDOWN_DELIVERY");

// An HTML comment no document holds: a random name for each editor.
function separatorOf(ctx: Ctx): Separator {
  const { nodes } = ctx.get(schemaCtx);
  const name = Array.from(crypto.getRandomValues(new Uint32Array(4)), (part) => part.toString(36)).join("");
  const markdown = `<!--separator-${name}-->`;
  return { node: nodes.paragraph.create(null, nodes.html.create({ value: markdown })), markdown };
}

const delivery: MilkdownPlugin = (ctx) => {
  let made: BlockSerializer | null = null;
  // The serialiser is built once the editor is, and is kept for the instance's life so
  // that each delivery writes only what changed.
  const serializer = () => (made ??= createBlockSerializer(ctx.get(serializerCtx), separatorOf(ctx)));
  ctx.inject(deliveryCtx, { listeners: [], serializer });
  return () => () => {
    ctx.remove(deliveryCtx);
  };
};

/**
 * Delivers the serialised document to the listeners 200 ms after the user's last change,
 * if the document then differs from the one delivered last. The loaded document counts
 * as delivered and is not serialised while it loads; its blocks are written in idle time
 * afterwards, so that the first delivery after an edit has only the edited block to write.
 */
const deliveryTimer = $prose(
  (ctx) =>
    new Plugin<number>({
      key,
      state: {
        init: () => 0,
        apply: (tr, changes) => (isUserChange(tr) ? changes + 1 : changes),
      },
      view: (view) => {
        let delivered = view.state.doc;
        let timer: ReturnType<typeof setTimeout> | undefined;
        const prepare = (deadline: IdleDeadline) => {
          const done = ctx.get(deliveryCtx)!.serializer().prepare(view.state.doc, () => deadline.timeRemaining() > 1);
          if (!done) idle = requestIdleCallback(prepare);
        };
        let idle = requestIdleCallback(prepare);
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
          destroy: () => {
            clearTimeout(timer);
            cancelIdleCallback(idle);
          },
        };
      },
    }),
);

/** The change delivery: its registry of listeners and serialiser, and its timer. */
export const markdownDelivery: MilkdownPlugin[] = [delivery, deliveryTimer];
