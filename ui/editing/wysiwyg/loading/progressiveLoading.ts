// A long document is shown from its head at once; the rest is read part by part while the
// window stays responsive. Reading stops the page: a 1 MiB document took several seconds
// as one task, which kept the first screen from being shown and the window from
// answering. The rest waits in a pending block (see pendingSource.ts) that each part
// replaces with the blocks read and a pending block for what is left.
import { editorStateOptionsCtx, editorStateTimerCtx, schemaCtx } from "@milkdown/kit/core";
import { createTimer } from "@milkdown/kit/ctx";
import type { Ctx, MilkdownPlugin } from "@milkdown/kit/ctx";
import { Fragment } from "@milkdown/kit/prose/model";
import type { Node, Schema } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import { nextTask } from "../../../host";
import { takenHeadingIds, withHeadingIdsAfter } from "../headingIds";
import type { TakenIds } from "../headingIds";
import { keepReadSource, parseRecorded, readInParts } from "../markdownDelivery";
import { documentSource } from "../sourceBlocks";
import type { ParsedUnit } from "../sourceBlocks";
import { cutFinder } from "./boundaries";
import { PENDING_SOURCE, isPendingSource, pendingSourceSchema } from "./pendingSource";

/** Texts shorter than this are read whole. */
const READ_IN_PARTS_FROM_CHARS = 24 * 1024;
/**
 * The head read before the document is shown ends at the first cut after this many
 * characters: about a screen of text. The first part after it is placed as soon as it is
 * read, so that a tall window is filled a moment later.
 */
const HEAD_CHARS = 2 * 1024;
// Each later part is cut so that reading and placing it takes about this long, by the pace
// of the parts before it: a task of the page that the window does not feel.
const PART_BUDGET_MS = 30;
// The first part is read by code the engine has barely compiled yet, several times slower
// per character than the parts after it: kept small, it stays a short task all the same.
const FIRST_PART_CHARS = 4 * 1024;
// Placing blocks costs the editor a pass over the whole document, so the parts read are
// placed together once reading them has taken this long, or, once the document is long,
// READING_PER_PLACING times as long as the last placing took: placing then stays a small
// share of the work instead of growing with the square of the document's length.
const PLACE_EVERY_MS = 100;
const READING_PER_PLACING = 5;
const MIN_PART_CHARS = 2 * 1024;

/** How a text is read: its head at once, and from where on the rest part by part. */
export interface Reading {
  /** The text read before the document is shown. */
  head: string;
  /** The cut ending each part of the rest: the first at or after an offset (see `cutFinder`). */
  cutFrom: (least: number) => number;
}

/** How `markdown` is read: in parts when long and cut after its head, else null (read whole). */
export function readingOf(markdown: string): Reading | null {
  if (markdown.length < READ_IN_PARTS_FROM_CHARS) return null;
  const cutFrom = cutFinder(markdown);
  const headEnd = cutFrom(HEAD_CHARS);
  return headEnd < markdown.length ? { head: markdown.slice(0, headEnd), cutFrom } : null;
}

const key = new PluginKey<boolean>("QUILLORA_PROGRESSIVE_LOADING");

/** Whether `tr` places blocks read from a part of the text: true for every part but the last, false for the last. */
export function placedPart(tr: Transaction): boolean | undefined {
  return tr.getMeta(key) as boolean | undefined;
}

/** Whether the document of `state` still has a part not read. */
export function isLoading(state: EditorState): boolean {
  return key.getState(state) ?? false;
}

// Text from `from` to the end of `markdown`, without the white space at its end, which
// stays with the end of the document.
function pendingBlock(schema: Schema, markdown: string, from: number): Node {
  return schema.nodes[PENDING_SOURCE].create({ text: markdown.slice(from, markdown.trimEnd().length), from });
}

function lastPending(doc: Node): { block: Node; pos: number } | null {
  let pos = doc.content.size;
  for (let index = doc.childCount - 1; index >= 0; index--) {
    const block = doc.child(index);
    pos -= block.nodeSize;
    if (isPendingSource(block)) return { block, pos };
  }
  return null;
}

// The editor keeps an empty paragraph after a last block that is not a paragraph or a
// heading, the pending block among them; the size of that paragraph after the pending block
// at `end` when the blocks read last make it needless, else 0.
function trailingAfter(doc: Node, end: number, last: Fragment): number {
  const after = doc.nodeAt(end);
  const needless = ["paragraph", "heading"].includes(last.lastChild?.type.name ?? "");
  return needless && after?.type.name === "paragraph" && after.content.size === 0 && end + after.nodeSize === doc.content.size ? after.nodeSize : 0;
}

/** Blocks read from the text between `from` and `to`, not yet in the document. */
interface Batch {
  from: number;
  to: number;
  blocks: Node[];
  units: ParsedUnit[];
  /** How long reading them took, in milliseconds. */
  readingMs: number;
}

/** Reads the text from the end of `batch` to the cut after about `chars` characters into it. */
function readPart(ctx: Ctx, markdown: string, reading: Reading, batch: Batch, chars: number): void {
  const started = performance.now();
  const from = batch.to;
  const cut = reading.cutFrom(from + chars);
  const { doc, units } = parseRecorded(ctx, markdown.slice(from, cut));
  doc.forEach((block) => batch.blocks.push(block));
  units
    .filter((unit) => unit.nodes.length > 0)
    .forEach((unit, index) => batch.units.push({ ...unit, start: unit.start! + from, end: unit.end! + from, index: from + index }));
  batch.to = cut;
  batch.readingMs += performance.now() - started;
}

/**
 * Puts the blocks of `batch`, with a pending block for the text after it, in place of the
 * pending block, and keeps the text they were read from. Their headings get ids after those
 * counted in `taken`. Tells whether the document has one: the user may have deleted it.
 */
function place(ctx: Ctx, view: EditorView, markdown: string, batch: Batch, taken: TakenIds): boolean {
  const pending = lastPending(view.state.doc);
  if (!pending) return false;
  const schema = ctx.get(schemaCtx);
  const reachesEnd = batch.to >= markdown.length;
  const blocks = [...batch.blocks];
  const units = [...batch.units];
  if (!reachesEnd) {
    const rest = pendingBlock(schema, markdown, batch.to);
    blocks.push(rest);
    units.push({ nodes: [rest], start: batch.to, end: batch.to + (rest.attrs.text as string).length, index: batch.to });
  }
  const content = withHeadingIdsAfter(taken, Fragment.from(blocks));
  keepReadSource(ctx, documentSource(schema.topNodeType.create(null, content), markdown, units, batch.from), reachesEnd);
  const end = pending.pos + pending.block.nodeSize;
  const tr = view.state.tr.replaceWith(pending.pos, end + (reachesEnd ? trailingAfter(view.state.doc, end, content) : 0), content);
  tr.setMeta("addToHistory", false);
  view.dispatch(tr.setMeta(key, reachesEnd ? false : true));
  return true;
}

const finishers = new WeakMap<EditorView, () => void>();

/**
 * Reads and places at once whatever of the document in `view` is not read yet: for work
 * that needs every block now, such as an export. Does nothing when all is read.
 */
export function finishLoading(view: EditorView): void {
  finishers.get(view)?.();
}

/**
 * Shows a long `markdown` from its `reading.head` with a pending block for the rest, and
 * then reads the rest part by part, a task for each, until every block is in place. The
 * editor is marked busy meanwhile. Each part keeps the text it was read from, as the
 * loaded document does, so untouched blocks are written back as they were read.
 */
export function progressiveLoading(markdown: string, reading: Reading): MilkdownPlugin[] {
  const headWithPending: MilkdownPlugin = (ctx) => {
    const ready = createTimer("HeadWithPendingReady");
    ctx.record(ready).update(editorStateTimerCtx, (timers) => timers.concat(ready));
    return async () => {
      readInParts(ctx, markdown);
      ctx.update(editorStateOptionsCtx, (override) => (options) => {
        const result = override(options);
        const pending = pendingBlock(result.schema!, markdown, reading.head.length);
        return result.doc ? { ...result, doc: result.doc.copy(result.doc.content.addToEnd(pending)) } : result;
      });
      ctx.done(ready);
      return () => {
        ctx.clearTimer(ready);
      };
    };
  };
  const loader = $prose(
    (ctx) =>
      new Plugin<boolean>({
        key,
        state: {
          init: () => true,
          apply: (tr, loading) => (placedPart(tr) === false ? false : loading),
        },
        props: {
          attributes: (state): Record<string, string> => (key.getState(state) ? { "aria-busy": "true" } : {}),
        },
        view: (view) => {
          let charsPerMs = FIRST_PART_CHARS / PART_BUDGET_MS;
          const newBatch = (from: number): Batch => ({ from, to: from, blocks: [], units: [], readingMs: 0 });
          let batch = newBatch(reading.head.length);
          // Set once the rest is read at once or the view is gone: the next step is not taken.
          let stopped = false;
          const nextStep = () => void nextTask().then(() => stopped || step());
          // The ids taken by the headings placed so far are counted once and then carried
          // from part to part, so that placing a part walks only its own blocks. Once the
          // last part is placed every id is worked out again over the whole document,
          // which mends those that an edit of a heading meanwhile left stale.
          let taken: TakenIds | null = null;
          const placeBatch = () => place(ctx, view, markdown, batch, (taken ??= takenHeadingIds(view.state.doc)));
          let placingMs = 0;
          // Reading a part and placing what was read are tasks of their own.
          const step = () => {
            const firstPart = batch.from === reading.head.length && batch.to > batch.from;
            if (batch.to < markdown.length && !firstPart && batch.readingMs < Math.max(PLACE_EVERY_MS, READING_PER_PLACING * placingMs)) {
              const before = batch.readingMs;
              const at = batch.to;
              readPart(ctx, markdown, reading, batch, Math.max(MIN_PART_CHARS, Math.round(charsPerMs * PART_BUDGET_MS)));
              charsPerMs = (batch.to - at) / Math.max(1, batch.readingMs - before);
              nextStep();
              return;
            }
            const started = performance.now();
            if (!placeBatch() || batch.to >= markdown.length) {
              if (isLoading(view.state)) view.dispatch(view.state.tr.setMeta(key, false));
              return;
            }
            placingMs = performance.now() - started;
            batch = newBatch(batch.to);
            nextStep();
          };
          nextStep();
          finishers.set(view, () => {
            stopped = true;
            if (!isLoading(view.state)) return;
            readPart(ctx, markdown, reading, batch, markdown.length);
            placeBatch();
            if (isLoading(view.state)) view.dispatch(view.state.tr.setMeta(key, false));
          });
          return {
            destroy: () => {
              stopped = true;
              finishers.delete(view);
            },
          };
        },
      }),
  );
  return [pendingSourceSchema, headWithPending, loader].flat();
}
