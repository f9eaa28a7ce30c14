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
   */
  keepSource(doc: Node, source: DocumentSource): void;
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

  function definitionsIn(block: Node): readonly Node[] {
    let found = definitionsOfBlock.get(block);
    if (found === undefined) {
      const definitions: Node[] = [];
      if (block.type.name === DEFINITION) definitions.push(block);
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
   * The block each block of `blocks` was read as, or null. A changed block may have been
   * changed back (typed and deleted) or only given another heading id or list label: it
   * counts as read when it holds what the block read next to its neighbours held.
   */
  function sourcesOf(blocks: readonly Node[]): (SourceBlock | null)[] {
    const found = blocks.map((block) => readAs.get(block) ?? null);
    const taken = new Set(found.map((block) => block?.index));
    blocks.forEach((block, index) => {
      if (found[index]) return;
      const previous = index === 0 ? -1 : found[index - 1]?.index;
      const next = found[index + 1]?.index;
      for (const candidate of [previous === undefined ? undefined : previous + 1, next === undefined ? undefined : next - 1]) {
        const read = candidate === undefined ? undefined : sourceAt.get(candidate);
        if (read && !taken.has(read.index) && sameBlock(read.node, block)) {
          found[index] = read;
          taken.add(read.index);
          readAs.set(block, read);
          break;
        }
      }
    });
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

  /** The pieces the document is written in: blocks kept as read, and groups to write. */
  function piecesOf(blocks: readonly Node[]): { group: Node[]; source: SourceBlock | null }[] {
    const sources = sourcesOf(blocks);
    const kept = blocks.map((_, index) => keepsSource(blocks, sources, index));
    const pieces: { group: Node[]; source: SourceBlock | null }[] = [];
    let first = 0;
    for (const group of blockGroups(blocks)) {
      const keptAsRead = group.every((_, offset) => {
        const index = first + offset;
        return kept[index] && (offset === 0 || sources[index]!.index === sources[index - 1]!.index + 1);
      });
      if (keptAsRead) group.forEach((block, offset) => pieces.push({ group: [block], source: sources[first + offset] }));
      else pieces.push({ group, source: null });
      first += group.length;
    }
    return pieces;
  }

  function serializeFromSource(doc: Node, read: DocumentSource): string {
    const blocks = writtenBlocksOf(doc);
    const definitions = blocks.flatMap(definitionsIn);
    if (!sameNodes(definitions, loadedDefinitions)) return serializeWhole(doc);
    const pieces = piecesOf(blocks);
    const toWrite = pieces.filter((piece) => !piece.source).map((piece) => piece.group);
    writeMissing(doc, toWrite, GROUPS_PER_CALL, () => true, definitions);
    const texts: Piece[] = pieces
      .map((piece) => ({ text: piece.source ? piece.source.text : written.get(piece.group[0])!.markdown, source: piece.source }))
      .filter((piece) => piece.text !== "");
    if (texts.length === 0) return "";
    const first = texts[0];
    const start = first.source?.index === 0 ? read.before : WHITE_SPACE.test(read.before) ? read.before.replace(/[ \t]+$/, "") : "";
    // The text ends as it did while its last block is the one read; a new last block ends
    // with a line feed, as the serialiser writes.
    const end = texts[texts.length - 1].source && WHITE_SPACE.test(read.end) ? read.end : "\n";
    let markdown = start + first.text;
    for (let index = 1; index < texts.length; index++) markdown += joint(texts[index - 1], texts[index]) + texts[index].text;
    markdown += end;
    // A block read up to the end of the text has the final line feed in its source.
    return read.endsWithLineFeed && !markdown.endsWith("\n") ? `${markdown}\n` : markdown;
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
    if (!stretch) return true;
    const toWrite = piecesOf(stretch)
      .filter((piece) => !piece.source)
      .map((piece) => piece.group);
    const done = toWrite.length === 0 || writeMissing(doc, toWrite, GROUPS_PER_IDLE_CALL, hasTime, blocks.flatMap(definitionsIn));
    if (done) stretch.forEach((block) => settled.add(block));
    return done;
  }

  // The empty paragraph the editor keeps at the end comes out of the serialiser as a blank
  // line; blank lines at the end of Markdown mean nothing, so the text ends with one line feed.
  function serializeWhole(doc: Node): string {
    return serialize(doc).replace(/\n{2,}$/, "\n");
  }

  return {
    serialize(doc) {
      if (source) return serializeFromSource(doc, source);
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
    keepSource(doc, read) {
      source = read;
      sourceAt = new Map(read.blocks.map((block) => [block.index, block]));
      for (const block of read.blocks) readAs.set(block.node, block);
      loadedDefinitions = blocksOf(doc).flatMap(definitionsIn);
    },
    addSource(read, reachesEnd) {
      if (!source) return;
      for (const block of read.blocks) {
        sourceAt.set(block.index, block);
        readAs.set(block.node, block);
      }
      if (reachesEnd) source.end = read.end;
    },
  };
}
