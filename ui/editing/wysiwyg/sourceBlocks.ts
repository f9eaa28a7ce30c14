// The source text of each top-level block of a document as it was read, so that the blocks
// the user leaves alone can be written back byte for byte.
import type { Node } from "@milkdown/kit/prose/model";

/** One top-level node of the Markdown syntax tree and the document blocks it was read into. */
export interface ParsedUnit {
  nodes: readonly Node[];
  /** Offsets of the node's source text, when the tree knows them. */
  start?: number;
  end?: number;
  /** Its place among the syntax nodes read into blocks, when not its place in `units`. */
  index?: number;
}

/** The source of one top-level block as it was read. */
export interface SourceBlock {
  /** The block as the document was loaded with it. */
  node: Node;
  /** Its source text. */
  text: string;
  /** The text between the block read before it (or the start of the text) and it: blank lines, mostly. */
  before: string;
  /** The text between it and the next block read (or the end of the text). */
  after: string;
  /** Its place among the syntax nodes read into blocks. */
  index: number;
  /** Whether text written after it would be read into it: a fence the source left open at its end. */
  open: boolean;
}

/** What a document was read from, block by block. */
export interface DocumentSource {
  /** The text in front of the first block. */
  before: string;
  /** The blocks read, in order; a syntax node read into several blocks or none has no entry. */
  blocks: SourceBlock[];
  /** The text after the last block. */
  end: string;
  /** Whether the text ends with a line feed. */
  endsWithLineFeed: boolean;
  /** Each block of the loaded document that was read from one syntax node, with its source. */
  byNode: Map<Node, SourceBlock>;
}

// Attributes the program works out from the document itself and never writes.
const DERIVED_ATTRIBUTES: Record<string, string> = { heading: "id", list_item: "label" };

function sameAttrs(a: Node, b: Node): boolean {
  const derived = DERIVED_ATTRIBUTES[a.type.name];
  return Object.keys(a.attrs).every(
    (name) => name === derived || a.attrs[name] === b.attrs[name] || JSON.stringify(a.attrs[name]) === JSON.stringify(b.attrs[name]),
  );
}

/** Whether two blocks hold the same content, apart from heading ids and list labels. */
export function sameBlock(a: Node, b: Node): boolean {
  if (a === b) return true;
  if (a.type !== b.type || a.childCount !== b.childCount || a.marks.length !== b.marks.length) return false;
  if (!a.marks.every((mark, index) => mark.eq(b.marks[index]))) return false;
  if (a.isText) return a.text === b.text;
  if (!sameAttrs(a, b)) return false;
  for (let index = 0; index < a.childCount; index++) if (!sameBlock(a.child(index), b.child(index))) return false;
  return true;
}

const FENCED = new Set(["code_block", "math_block"]);
const FENCE_OPENING = /^ {0,3}(`{3,}|~{3,}|\${2,})/;

// A fenced block (code or math) closed before the end of the text ends with a line of its
// fence characters; without one, whatever follows it would be read into it.
function isOpenFence(text: string): boolean {
  const opening = FENCE_OPENING.exec(text);
  if (!opening) return false;
  const fence = opening[1];
  const lines = text.replace(/\n$/, "").split("\n");
  if (lines.length < 2) return true;
  const closing = /^ {0,3}(\S+)[ \t]*$/.exec(lines[lines.length - 1])?.[1] ?? "";
  return !(closing.length >= fence.length && closing === fence[0].repeat(closing.length));
}

/**
 * Finds the source text of each block of `doc`, which was read from `markdown` as `units`
 * tell (one per top-level syntax node, with the blocks made from it). A block made from
 * a syntax node of its own gets that node's text; the text of a node read into no block
 * goes to the space after the block before it. Blocks are matched in order, and the
 * matching stops at the first block that is not the one read (the document was changed
 * between reading and loading): the rest is written by the serialiser. `units` may cover
 * only the text from `from` on, `doc` holding only the blocks read from there.
 */
export function documentSource(doc: Node, markdown: string, units: readonly ParsedUnit[], from = 0): DocumentSource {
  const source: DocumentSource = { before: "", blocks: [], end: "\n", endsWithLineFeed: markdown.endsWith("\n"), byNode: new Map() };
  const kept: ParsedUnit[] = units.filter((unit) => unit.nodes.length > 0);
  if (kept.some((unit) => unit.start === undefined || unit.end === undefined)) return source;
  let child = 0;
  let previousEnd = from;
  let previous: SourceBlock | null = null;
  for (const [place, unit] of kept.entries()) {
    const index = unit.index ?? place;
    // A heading or paragraph read after link definitions at its head starts where they
    // start; its own text starts after them.
    let start = unit.start!;
    if (start < previousEnd) {
      start = previousEnd;
      while (start < unit.end! && /\s/.test(markdown[start])) start++;
    }
    const between = markdown.slice(previousEnd, start);
    if (previous) previous.after = between;
    else if (place === 0) source.before = between;
    previousEnd = unit.end!;
    const matches = unit.nodes.every((node, offset) => child + offset < doc.childCount && sameBlock(node, doc.child(child + offset)));
    if (!matches) {
      previous = null;
      break;
    }
    const end = unit.end!;
    if (unit.nodes.length === 1) {
      const text = markdown.slice(start, end);
      const node = doc.child(child);
      const block: SourceBlock = { node, text, before: between, after: "", index, open: FENCED.has(node.type.name) && isOpenFence(text) };
      source.blocks.push(block);
      source.byNode.set(node, block);
      previous = block;
    } else {
      previous = null;
    }
    child += unit.nodes.length;
  }
  source.end = markdown.slice(kept.length > 0 ? kept[kept.length - 1].end! : from);
  if (previous) previous.after = source.end;
  return source;
}
