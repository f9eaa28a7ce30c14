import type { Node } from "@milkdown/kit/prose/model";
import { sameBlock } from "./sourceBlocks";
import type { DocumentSource, SourceBlock } from "./sourceBlocks";

/** Serialises a whole document to Markdown. */
export type DocumentSerializer = (doc: Node) => string;

const LISTS = new Set(["bullet_list", "ordered_list"]);

// A reference-style link is written as a reference only when its definition is in the
// same document: blocks are written with the document's definitions after them.
const DEFINITION = "link_definition";

// Blocks whose last item takes in a following block that is indented enough.
const CONTINUED_BY_INDENTED = new Set([...LISTS, "footnote_definition"]);

/**
 * The document's top-level blocks in the groups they are written in. A list written right
 * after another list takes the other bullet (or delimiter) so that the two stay apart, so
 * a run of adjacent lists is written together; every other block is written on its own.
 */
export function blockGroups(blocks: readonly Node[]): Node[][] {
  const groups: Node[][] = [];
  blocks.forEach((block, index) => {
    const previous = blocks[index - 1];
    if (previous && LISTS.has(previous.type.name) && LISTS.has(block.type.name)) groups[groups.length - 1].push(block);
    else groups.push([block]);
  });
  return groups;
}

interface Written {
  group: readonly Node[];
  markdown: string;
}

function sameNodes(a: readonly Node[], b: readonly Node[]): boolean {
  return a.length === b.length && a.every((node, index) => node === b[index]);
}

/** A document serialiser that keeps each block's Markdown while the block is unchanged. */
export interface BlockSerializer {
  /** The document's Markdown, as the whole-document serialiser gives it. */
  serialize: DocumentSerializer;
  /**
   * Writes blocks of `doc` not written yet, a few groups at a time while `hasTime()` says
   * so, so that the next `serialize` finds them ready. Tells whether all are.
   */
  prepare(doc: Node, hasTime: () => boolean): boolean;
  /**
   * Makes the blocks of `source`, read into the loaded `doc`, written back as their source text while they are
   * unchanged, with the text between them, and the document's start and end as read.
   * `complete` tells whether `doc` holds every block of the text, or more are added later.
   */
  keepSource(doc: Node, source: DocumentSource, complete: boolean): void;
  /**
   * Adds the blocks of `source`, read later than the loaded document from its text, as
   * `keepSource` does; when `reachesEnd`, they were read up to the end of the text.
   */
  addSource(source: DocumentSource, reachesEnd: boolean): void;
}

/** A block the serialiser writes as `markdown` alone on its lines, which no document holds. */
export interface Separator {
  node: Node;
  markdown: string;
}

// Groups written by one call of the whole-document serialiser, which costs much more per
// call than per block: many when a document is written, few in idle time.
const GROUPS_PER_CALL = 200;
const GROUPS_PER_IDLE_CALL = 20;

/** A stretch of the written document: a block written as its source, or a group written anew. */
interface Piece {
  text: string;
  source: SourceBlock | null;
}

/** The blocks of a piece, the block read when they are written as that, and where they start among the document's blocks. */
interface BlockPiece {
  group: Node[];
  source: SourceBlock | null;
  first: number;
}

/**
 * A document as last written from its source: its blocks, the block each was read as, the
 * Markdown, and where the text of each block's piece starts and ends in it.
 */
interface Layout {
  blocks: readonly Node[];
  sources: (SourceBlock | null)[];
  markdown: string;
  starts: Int32Array;
  ends: Int32Array;
  /** How many blocks had been matched to blocks read (see `matchSources`) when it was made. */
  matches: number;
}

/** Blocks from `from` to `to` to write between the pieces `left` and `right` (null at the document's ends). */
interface Stretch {
  from: number;
  to: number;
  left: Piece | null;
  right: Piece | null;
}

const BLANK_LINE = /\n[ \t]*\n/;
const WHITE_SPACE = /^\s*$/;

// Between two pieces that were not next to each other when read, the text that stood next
// to one of them is kept when it is white space holding a blank line (which ends every
// block but a list item), without the indentation of the next line; otherwise one blank line.
function joint(left: Piece, right: Piece): string {
  if (left.source && right.source && right.source.index === left.source.index + 1) return left.source.after;
  const space = left.source?.after ?? right.source?.before ?? "";
  return WHITE_SPACE.test(space) && BLANK_LINE.test(space) ? space.replace(/[ \t]+$/, "") : "\n\n";
}

/**
 * A serialiser that gives the same Markdown as `serialize` but writes only the block
 * groups that changed since they were last written. Nodes are immutable and an edit
 * replaces only the nodes on the path to what it changed, so an unchanged block is the
 * same node object in the next document, and its Markdown is kept by that node. Groups
 * not written yet are written together, with `separator` between them to tell their
 * Markdown apart. The whole document is written as `serialize` joins its blocks: one
 * blank line between groups and a line feed at the end.
 *
 * Once given the document's source (`keepSource`), the blocks read from it are written
 * back as their source text for as long as they are unchanged, and so is the text between
 * two of them that are still next to each other; only new and changed blocks are written
 * by `serialize`. A block is written anew anyway where its source would mean something
 * else in its new place: lists next to each other (their markers keep them apart), code
 * indented after a list, a fence left open at the end of the text with blocks after it.
 * After a change, such a document is written from the Markdown written before it: only
 * the blocks around the change are looked at, so that each change report of a long
 * document does not cost a walk through all of its blocks.
 */
export function createBlockSerializer(serialize: DocumentSerializer, separator: Separator): BlockSerializer {
  const written = new WeakMap<Node, Written>();
  const definitionsOfBlock = new WeakMap<Node, readonly Node[]>();
  let source: DocumentSource | null = null;
  let sourceAt = new Map<number, SourceBlock>();
  const readAs = new WeakMap<Node, SourceBlock>();
  let loadedDefinitions: readonly Node[] = [];
  // Blocks that preparing found kept as read or wrote, with their neighbours then.
  const settled = new WeakSet<Node>();
  // The document last written from its source, while it holds no link definition.
  let lastLayout: Layout | null = null;
  // Blocks matched to blocks read so far: preparing matches blocks too, and a layout made
  // before such a match does not know it.
  let matches = 0;
  // Whether every block of the text has been read, so that writing the document whole in
  // idle time is done once and not again for each part added.
  let readWhole = false;

  function definitionsIn(block: Node): readonly Node[] {
    let found = definitionsOfBlock.get(block);
    if (found === undefined) {
      const definitions: Node[] = [];
      // A definition is a block: none is inside a paragraph, a heading or code, the most
      // of a long document's blocks, whose text is not walked.
      if (block.type.name === DEFINITION) definitions.push(block);
      else if (!block.isTextblock)
        block.descendants((node) => {
          if (node.type.name === DEFINITION) definitions.push(node);
          return !node.isTextblock;
        });
      found = definitions;
      definitionsOfBlock.set(block, found);
    }
    return found;
  }

  function isWritten(group: readonly Node[]): boolean {
    const kept = written.get(group[0]);
    return kept !== undefined && sameNodes(kept.group, group);
  }

  // The serialiser is given `context` after the blocks to write (the definitions their
  // references need), and what it writes for them is cut off.
  function write(doc: Node, blocks: readonly Node[], context: readonly Node[]): string {
    const markdown = serialize(doc.type.create(doc.attrs, context.length > 0 ? [...blocks, separator.node, ...context] : blocks));
    return context.length > 0 ? markdown.slice(0, Math.max(0, markdown.lastIndexOf(`\n\n${separator.markdown}\n\n`))) : markdown.replace(/\n$/, "");
  }

  function writeOne(doc: Node, group: readonly Node[], context: readonly Node[]): void {
    written.set(group[0], { group, markdown: write(doc, group, context) });
  }

  /** Writes the groups of `groups` not written yet, `perCall` groups to a serialiser call, while `hasTime()`. */
  function writeMissing(doc: Node, groups: readonly Node[][], perCall: number, hasTime: () => boolean, context: readonly Node[] = []): boolean {
    const missing = groups.filter((group) => !isWritten(group));
    for (let start = 0; start < missing.length; start += perCall) {
      if (!hasTime()) return false;
      const batch = missing.slice(start, start + perCall);
      const blocks = batch.flatMap((group, index) => (index === 0 ? group : [separator.node, ...group]));
      const parts = write(doc, blocks, context).split(`\n\n${separator.markdown}\n\n`);
      // A group whose Markdown is empty at the end of a batch leaves no blank line after
      // the last separator; such a batch is written group by group.
      if (parts.length === batch.length) batch.forEach((group, index) => written.set(group[0], { group, markdown: parts[index] }));
      else batch.forEach((group) => writeOne(doc, group, context));
    }
    return true;
  }

  function blocksOf(doc: Node): Node[] {
    const blocks: Node[] = [];
    doc.forEach((block) => blocks.push(block));
    return blocks;
  }

  // The empty paragraph the editor keeps at the end writes nothing.
  function writtenBlocksOf(doc: Node): Node[] {
    const blocks = blocksOf(doc);
    const last = blocks[blocks.length - 1];
    return last && last.type.name === "paragraph" && last.content.size === 0 ? blocks.slice(0, -1) : blocks;
  }

  /** The document's groups, or null when it must be written whole. */
  function groupsOf(doc: Node): Node[][] | null {
    const blocks = blocksOf(doc);
    return blocks.some((block) => definitionsIn(block).length > 0) ? null : blockGroups(blocks);
  }

  /**
   * Finds the block read for each block of `blocks` from `from` to `to` that `found` has none
   * for. A changed block may have been changed back (typed and deleted) or only given
   * another heading id or list label: it counts as read when it holds what the block read
   * next to its neighbours held, and no other block is that one (`takenOutside`, for the
   * blocks outside the range).
   */
  function matchSources(blocks: readonly Node[], found: (SourceBlock | null)[], from: number, to: number, takenOutside: (index: number) => boolean): void {
    const taken = new Set<number>();
    for (let index = from; index < to; index++) if (found[index]) taken.add(found[index]!.index);
    for (let index = from; index < to; index++) {
      if (found[index]) continue;
      const previous = index === 0 ? -1 : found[index - 1]?.index;
      const next = found[index + 1]?.index;
      for (const candidate of [previous === undefined ? undefined : previous + 1, next === undefined ? undefined : next - 1]) {
        const read = candidate === undefined ? undefined : sourceAt.get(candidate);
        if (read && !taken.has(read.index) && sameBlock(read.node, blocks[index]) && !takenOutside(read.index)) {
          found[index] = read;
          taken.add(read.index);
          readAs.set(blocks[index], read);
          matches++;
          break;
        }
      }
    }
  }

  /** The block each block of `blocks` was read as, or null (see `matchSources`). */
  function sourcesOf(blocks: readonly Node[]): (SourceBlock | null)[] {
    const found = blocks.map((block) => readAs.get(block) ?? null);
    matchSources(blocks, found, 0, blocks.length, () => false);
    return found;
  }

  /** Whether the block at `index` can be written as its source text where it now stands. */
  function keepsSource(blocks: readonly Node[], sources: readonly (SourceBlock | null)[], index: number): boolean {
    const read = sources[index];
    if (!read) return false;
    if (read.open && index < blocks.length - 1) return false;
    const previous = sources[index - 1];
    const readAfterPrevious = previous !== null && previous !== undefined && previous.index + 1 === read.index;
    const indentedCode = blocks[index].type.name === "code_block" && /^[ \t]/.test(read.text);
    return !(indentedCode && index > 0 && CONTINUED_BY_INDENTED.has(blocks[index - 1].type.name) && !readAfterPrevious);
  }

  /**
   * The pieces the blocks from `from` to `to` are written in: blocks kept as read, and
   * groups to write. No run of lists may cross either end.
   */
  function piecesIn(blocks: readonly Node[], sources: readonly (SourceBlock | null)[], from: number, to: number): BlockPiece[] {
    const pieces: BlockPiece[] = [];
    let first = from;
    for (const group of blockGroups(blocks.slice(from, to))) {
      const keptAsRead = group.every((_, offset) => {
        const index = first + offset;
        return keepsSource(blocks, sources, index) && (offset === 0 || sources[index]!.index === sources[index - 1]!.index + 1);
      });
      if (keptAsRead) group.forEach((block, offset) => pieces.push({ group: [block], source: sources[first + offset], first: first + offset }));
      else pieces.push({ group, source: null, first });
      first += group.length;
    }
    return pieces;
  }

  /** The pieces the document is written in: blocks kept as read, and groups to write. */
  function piecesOf(blocks: readonly Node[]): BlockPiece[] {
    return piecesIn(blocks, sourcesOf(blocks), 0, blocks.length);
  }

  /**
   * Writes the blocks from `from` to `to` of `layout` between the pieces `left` and `right`
   * written around them (null at the document's ends), with the text that joins them to
   * those, and notes in `layout` where each block's text lands, the stretch starting at
   * `at` in the document's Markdown. `context` holds the document's link definitions.
   */
  function writeStretch(doc: Node, layout: Layout, stretch: Stretch, at: number, context: readonly Node[]): string {
    const read = source!;
    const { from, to, left, right } = stretch;
    const pieces = piecesIn(layout.blocks, layout.sources, from, to);
    writeMissing(
      doc,
      pieces.filter((piece) => !piece.source).map((piece) => piece.group),
      GROUPS_PER_CALL,
      () => true,
      context,
    );
    const texts: Piece[] = pieces.map((piece) => ({ text: piece.source ? piece.source.text : written.get(piece.group[0])!.markdown, source: piece.source }));
    const first = texts.find((piece) => piece.text !== "") ?? right;
    const parts: string[] = [];
    let length = at;
    const add = (text: string) => {
      parts.push(text);
      length += text.length;
    };
    if (!left && first) add(first.source?.index === 0 ? read.before : WHITE_SPACE.test(read.before) ? read.before.replace(/[ \t]+$/, "") : "");
    let previous = left;
    pieces.forEach((piece, index) => {
      const current = texts[index];
      if (current.text !== "") {
        if (previous) add(joint(previous, current));
        previous = current;
      }
      const start = length;
      add(current.text);
      layout.starts.fill(start, piece.first, piece.first + piece.group.length);
      layout.ends.fill(length, piece.first, piece.first + piece.group.length);
    });
    if (right) {
      if (previous) add(joint(previous, right));
    } else if (previous) {
      // The text ends as it did while its last block is the one read; a new last block ends
      // with a line feed, as the serialiser writes.
      add(previous.source && WHITE_SPACE.test(read.end) ? read.end : "\n");
    }
    return parts.join("");
  }

  // A block read, alone in its group and kept as read wherever it stands, so that what is
  // written for it and around it does not depend on its neighbours.
  function isAnchor(block: Node): boolean {
    const read = readAs.get(block);
    return read !== undefined && !read.open && read.text !== "" && !LISTS.has(block.type.name) && block.type.name !== "code_block";
  }

  /**
   * Whether a block outside the stretch from `from` to `to`, not matched to a block read,
   * may now be: one that a block of the stretch was before the change (`before`) and none
   * of it is now, when the block stands next to the one read before or after it (see
   * `matchSources`). Matching every block again finds it then.
   */
  function mayTakeFreed(blocks: readonly Node[], sources: readonly (SourceBlock | null)[], from: number, to: number, before: readonly (SourceBlock | null)[]): boolean {
    const held = new Set(sources.slice(from, to).map((read) => read?.index));
    const freed = before.filter((read) => read !== null && !held.has(read.index)).map((read) => read!);
    if (freed.length === 0) return false;
    const outside = (at: number) => at < from || at >= to;
    return blocks.some((block, at) => {
      if (sources[at] || !outside(at)) return false;
      const previous = at === 0 ? -1 : sources[at - 1]?.index;
      const next = sources[at + 1]?.index;
      return freed.some((read) => (read.index === (previous ?? NaN) + 1 || read.index === (next ?? NaN) - 1) && sameBlock(read.node, block));
    });
  }

  const pieceOf = (block: Node): Piece => ({ text: readAs.get(block)!.text, source: readAs.get(block)! });

  function withFinalLineFeed(markdown: string): string {
    // A block read up to the end of the text has the final line feed in its source.
    return source!.endsWithLineFeed && markdown !== "" && !markdown.endsWith("\n") ? `${markdown}\n` : markdown;
  }

  function serializeFromSource(doc: Node): string {
    const blocks = writtenBlocksOf(doc);
    const aroundChange = lastLayout && serializeAroundChange(doc, blocks, lastLayout);
    if (aroundChange) {
      lastLayout = aroundChange;
      return aroundChange.markdown;
    }
    lastLayout = null;
    const definitions = blocks.flatMap(definitionsIn);
    if (!sameNodes(definitions, loadedDefinitions)) return serializeWhole(doc);
    const layout: Layout = { blocks, sources: sourcesOf(blocks), markdown: "", starts: new Int32Array(blocks.length), ends: new Int32Array(blocks.length), matches };
    layout.markdown = withFinalLineFeed(writeStretch(doc, layout, { from: 0, to: blocks.length, left: null, right: null }, 0, definitions));
    // With link definitions, a change to one block may change how any other is written.
    if (definitions.length === 0) lastLayout = layout;
    return layout.markdown;
  }

  /**
   * Writes `blocks` from the Markdown written last (`previous`) for the same document
   * before a change, writing anew only the blocks between the nearest anchors (see
   * `isAnchor`) around the blocks that changed. Null when a changed block holds a link
   * definition, or when preparing has matched blocks since `previous` was made.
   */
  function serializeAroundChange(doc: Node, blocks: readonly Node[], previous: Layout): Layout | null {
    if (previous.matches !== matches) return null;
    const before = previous.blocks;
    const shortest = Math.min(blocks.length, before.length);
    let head = 0;
    while (head < shortest && blocks[head] === before[head]) head++;
    let tail = 0;
    while (tail < shortest - head && blocks[blocks.length - 1 - tail] === before[before.length - 1 - tail]) tail++;
    if (head === blocks.length && blocks.length === before.length) return previous;
    for (let index = head; index < blocks.length - tail; index++) if (definitionsIn(blocks[index]).length > 0) return null;

    let left = head - 1;
    while (left >= 0 && !isAnchor(blocks[left])) left--;
    let right = blocks.length - tail;
    while (right < blocks.length && !isAnchor(blocks[right])) right++;
    const shift = blocks.length - before.length;
    const sources = [
      ...previous.sources.slice(0, left + 1),
      ...blocks.slice(left + 1, right).map((block) => readAs.get(block) ?? null),
      ...previous.sources.slice(right - shift),
    ];
    // Whether a block outside the stretch is the block read at an index: asked only when
    // a changed block holds what a block read next to its neighbours held.
    let takenOutside: Set<number> | null = null;
    matchSources(blocks, sources, left + 1, right, (index) => {
      takenOutside ??= new Set(sources.filter((read, at) => read && (at <= left || at >= right)).map((read) => read!.index));
      return takenOutside.has(index);
    });
    if (mayTakeFreed(blocks, sources, left + 1, right, previous.sources.slice(left + 1, right - shift))) return null;
    const layout: Layout = { blocks, sources, markdown: "", starts: new Int32Array(blocks.length), ends: new Int32Array(blocks.length), matches };

    const headEnd = left >= 0 ? previous.ends[left] : 0;
    const tailStart = right < blocks.length ? previous.starts[right - shift] : previous.markdown.length;
    const stretch = { from: left + 1, to: right, left: left >= 0 ? pieceOf(blocks[left]) : null, right: right < blocks.length ? pieceOf(blocks[right]) : null };
    const stretchText = writeStretch(doc, layout, stretch, headEnd, []);
    const markdown = previous.markdown.slice(0, headEnd) + stretchText + previous.markdown.slice(tailStart);
    layout.markdown = right < blocks.length ? markdown : withFinalLineFeed(markdown);
    layout.starts.set(previous.starts.subarray(0, left + 1));
    layout.ends.set(previous.ends.subarray(0, left + 1));
    const moved = headEnd + stretchText.length - tailStart;
    for (let index = right; index < blocks.length; index++) {
      layout.starts[index] = previous.starts[index - shift] + moved;
      layout.ends[index] = previous.ends[index - shift] + moved;
    }
    return layout;
  }

  /**
   * The blocks of `blocks` from the first to the last one that preparing has not settled
   * yet, with the block before them and any run of lists they are in; null when all are
   * settled.
   */
  function unsettledStretch(blocks: readonly Node[]): readonly Node[] | null {
    let first = blocks.findIndex((block) => !settled.has(block));
    if (first < 0) return null;
    let last = blocks.length - 1;
    while (settled.has(blocks[last])) last--;
    first = Math.max(0, first - 1);
    while (first > 0 && LISTS.has(blocks[first].type.name) && LISTS.has(blocks[first - 1].type.name)) first--;
    while (last < blocks.length - 1 && LISTS.has(blocks[last].type.name) && LISTS.has(blocks[last + 1].type.name)) last++;
    return blocks.slice(first, last + 1);
  }

  // Preparing a document read from its source looks only at the blocks placed or changed
  // since it last ran, and their neighbours: it runs after every part of a long document
  // is placed and after edits, and walking every block each time made it cost more with
  // every part. What it leaves out is still written correctly by `serialize`.
  function prepareFromSource(doc: Node, hasTime: () => boolean): boolean {
    const blocks = writtenBlocksOf(doc);
    const stretch = unsettledStretch(blocks);
    if (stretch) {
      const toWrite = piecesOf(stretch)
        .filter((piece) => !piece.source)
        .map((piece) => piece.group);
      const done = toWrite.length === 0 || writeMissing(doc, toWrite, GROUPS_PER_IDLE_CALL, hasTime, blocks.flatMap(definitionsIn));
      if (!done) return false;
      stretch.forEach((block) => settled.add(block));
    }
    // Written once whole now, the document is written after its first change only
    // around the change.
    if (lastLayout || !readWhole || blocks.some((block) => definitionsIn(block).length > 0)) return true;
    if (!hasTime()) return false;
    serializeFromSource(doc);
    return true;
  }

  // The empty paragraph the editor keeps at the end comes out of the serialiser as a blank
  // line; blank lines at the end of Markdown mean nothing, so the text ends with one line feed.
  function serializeWhole(doc: Node): string {
    return serialize(doc).replace(/\n{2,}$/, "\n");
  }

  return {
    serialize(doc) {
      if (source) return serializeFromSource(doc);
      const groups = groupsOf(doc);
      if (!groups) return serializeWhole(doc);
      writeMissing(doc, groups, GROUPS_PER_CALL, () => true);
      const markdown = groups.map((group) => written.get(group[0])!.markdown).join("\n\n");
      return markdown === "" || markdown.endsWith("\n") ? markdown.replace(/\n{2,}$/, "\n") : `${markdown}\n`;
    },
    prepare(doc, hasTime) {
      if (source) return prepareFromSource(doc, hasTime);
      const groups = groupsOf(doc);
      if (!groups) return true;
      return writeMissing(doc, groups, GROUPS_PER_IDLE_CALL, hasTime);
    },
    keepSource(doc, read, complete) {
      source = read;
      lastLayout = null;
      readWhole = complete;
      sourceAt = new Map(read.blocks.map((block) => [block.index, block]));
      for (const block of read.blocks) readAs.set(block.node, block);
      loadedDefinitions = blocksOf(doc).flatMap(definitionsIn);
    },
    addSource(read, reachesEnd) {
      if (!source) return;
      lastLayout = null;
      readWhole = reachesEnd;
      for (const block of read.blocks) {
        sourceAt.set(block.index, block);
        readAs.set(block.node, block);
      }
      if (reachesEnd) source.end = read.end;
    },
  };
}
