import { defaultValueCtx, nodesCtx, parserCtx, schemaCtx, serializerCtx } from "@milkdown/kit/core";
import { createSlice } from "@milkdown/kit/ctx";
import type { Ctx, MilkdownPlugin } from "@milkdown/kit/ctx";
import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import { $node, $prose } from "@milkdown/kit/utils";
import { createBlockSerializer } from "./blockSerializer";
import type { BlockSerializer, Separator } from "./blockSerializer";
import { isPendingSource } from "./loading/pendingSource";
import { documentSource } from "./sourceBlocks";
import type { DocumentSource, ParsedUnit } from "./sourceBlocks";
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
  /** How the loaded document was read, until the editor shows it; null afterwards. */
  parsed: ParsedUnit[] | null;
  /** Whether what is parsed is recorded: the loaded document, or a part of it read later. */
  loading: boolean;
  /** The whole Markdown of the loaded document, when only its head is parsed at first; else null. */
  wholeText: string | null;
  /** Writes in idle time what the blocks in the editor need written before a delivery; a no-op until the editor is made. */
  prepareInIdleTime: () => void;
}

const deliveryCtx = createSlice<Delivery | null, "markdownDelivery">(null, "markdownDelivery");

/** Adds a receiver of delivered documents; call while the editor is configured. */
export function onMarkdownDelivered(ctx: Ctx, listener: DeliveryListener): void {
  ctx.get(deliveryCtx)!.listeners.push(listener);
}

/** Tells that the loaded document is read from `text` in parts: its head first, the rest later. */
export function readInParts(ctx: Ctx, text: string): void {
  ctx.get(deliveryCtx)!.wholeText = text;
}

/** `markdown` parsed, and its top-level syntax nodes with the blocks read from each. */
export function parseRecorded(ctx: Ctx, markdown: string): { doc: Node; units: ParsedUnit[] } {
  const delivery = ctx.get(deliveryCtx)!;
  delivery.loading = true;
  try {
    const doc = ctx.get(parserCtx)(markdown);
    return { doc, units: delivery.parsed ?? [] };
  } finally {
    delivery.loading = false;
    delivery.parsed = null;
  }
}

/** Makes blocks read after the loaded document was shown written back as their source while unchanged. */
export function keepReadSource(ctx: Ctx, source: DocumentSource, reachesEnd: boolean): void {
  const delivery = ctx.get(deliveryCtx)!;
  delivery.serializer().addSource(source, reachesEnd);
  // Blocks placed after the editor's first idle time would otherwise be written only by
  // the first delivery after an edit, which then takes as long as writing all of them.
  delivery.prepareInIdleTime();
}

// The pending blocks of the loaded document, each standing for its text as one syntax node.
function pendingUnits(doc: Node): ParsedUnit[] {
  const units: ParsedUnit[] = [];
  doc.forEach((block) => {
    if (!isPendingSource(block)) return;
    const from = block.attrs.from as number;
    units.push({ nodes: [block], start: from, end: from + (block.attrs.text as string).length, index: from });
  });
  return units;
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
  ctx.inject(deliveryCtx, { listeners: [], serializer, parsed: null, loading: true, wholeText: null, prepareInIdleTime: () => {} });
  return () => () => {
    ctx.remove(deliveryCtx);
  };
};

/**
 * The document node, reading its top-level syntax nodes one by one so that the blocks
 * read from each, and the offsets of its source text, are recorded while the loaded
 * document is parsed (pasted Markdown is parsed the same way, and not recorded).
 */
const recordingDocSchema = $node("doc", (ctx) => {
  const base = ctx.get(nodesCtx).find(([id]) => id === "doc")![1];
  return {
    ...base,
    parseMarkdown: {
      match: base.parseMarkdown.match,
      runner: (state, node, type) => {
        state.openNode(type);
        const content = state.top()!.content;
        const units: ParsedUnit[] = [];
        for (const child of node.children ?? []) {
          const before = content.length;
          state.next(child);
          units.push({ nodes: content.slice(before), start: child.position?.start?.offset, end: child.position?.end?.offset });
        }
        const delivery = ctx.get(deliveryCtx)!;
        if (delivery.loading) delivery.parsed = units;
      },
    },
  };
});

/**
 * Delivers the serialised document to the listeners 200 ms after the user's last change,
 * if the document then differs from the one delivered last. The loaded document counts
 * as delivered and is not serialised while it loads: its blocks are written back as their
 * source text while unchanged, and those read in a way that has no source text of their
 * own are written in idle time, so that a delivery after an edit has only the edited
 * block to write.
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
        const loaded = ctx.get(deliveryCtx)!;
        const markdown = loaded.wholeText ?? ctx.get(defaultValueCtx);
        if (loaded.parsed && typeof markdown === "string") {
          const units = [...loaded.parsed, ...pendingUnits(delivered)];
          loaded.serializer().keepSource(delivered, documentSource(delivered, markdown, units), loaded.wholeText === null);
        }
        loaded.parsed = null;
        loaded.loading = false;
        let timer: ReturnType<typeof setTimeout> | undefined;
        const prepare = (deadline: IdleDeadline) => {
          const done = ctx.get(deliveryCtx)!.serializer().prepare(view.state.doc, () => deadline.timeRemaining() > 1);
          if (!done) idle = requestIdleCallback(prepare);
        };
        let idle = requestIdleCallback(prepare);
        loaded.prepareInIdleTime = () => {
          cancelIdleCallback(idle);
          idle = requestIdleCallback(prepare);
        };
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

/** The change delivery: its registry of listeners and serialiser, what it keeps of the source, and its timer. */
export const markdownDelivery: MilkdownPlugin[] = [delivery, recordingDocSchema, deliveryTimer];
