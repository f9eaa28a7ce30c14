import type { Node } from "@milkdown/kit/prose/model";

/** Serialises a whole document to Markdown. */
export type DocumentSerializer = (doc: Node) => string;

const LISTS = new Set(["bullet_list", "ordered_list"]);

// A reference-style link is written as a reference only when its definition is in the
// same document, so a document holding definitions is serialised whole.
const DEFINITION = "link_definition";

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

/**
 * A serialiser that gives the same Markdown as `serialize` but writes only the block
 * groups that changed since they were last written. Nodes are immutable and an edit
 * replaces only the nodes on the path to what it changed, so an unchanged block is the
 * same node object in the next document, and its Markdown is kept by that node. Groups
 * not written yet are written together, with `separator` between them to tell their
 * Markdown apart. The whole document is written as `serialize` joins its blocks: one
 * blank line between groups and a line feed at the end.
 */
export function createBlockSerializer(serialize: DocumentSerializer, separator: Separator): BlockSerializer {
  const written = new WeakMap<Node, Written>();
  const holdsDefinition = new WeakMap<Node, boolean>();

  function hasDefinition(block: Node): boolean {
    let found = holdsDefinition.get(block);
    if (found === undefined) {
      found = block.type.name === DEFINITION;
      block.descendants((node) => {
        if (node.type.name === DEFINITION) found = true;
        return !found && !node.isTextblock;
      });
      holdsDefinition.set(block, found);
    }
    return found;
  }

  function isWritten(group: readonly Node[]): boolean {
    const kept = written.get(group[0]);
    return kept !== undefined && sameNodes(kept.group, group);
  }

  function writeOne(doc: Node, group: readonly Node[]): void {
    written.set(group[0], { group, markdown: serialize(doc.type.create(doc.attrs, group)).replace(/\n$/, "") });
  }

  /** Writes the groups of `groups` not written yet, `perCall` groups to a serialiser call, while `hasTime()`. */
  function writeMissing(doc: Node, groups: readonly Node[][], perCall: number, hasTime: () => boolean): boolean {
    const missing = groups.filter((group) => !isWritten(group));
    for (let start = 0; start < missing.length; start += perCall) {
      if (!hasTime()) return false;
      const batch = missing.slice(start, start + perCall);
      const blocks = batch.flatMap((group, index) => (index === 0 ? group : [separator.node, ...group]));
      const parts = serialize(doc.type.create(doc.attrs, blocks)).replace(/\n$/, "").split(`\n\n${separator.markdown}\n\n`);
      // A group whose Markdown is empty at the end of a batch leaves no blank line after
      // the last separator; such a batch is written group by group.
      if (parts.length === batch.length) batch.forEach((group, index) => written.set(group[0], { group, markdown: parts[index] }));
      else batch.forEach((group) => writeOne(doc, group));
    }
    return true;
  }

  /** The document's groups, or null when it must be written whole. */
  function groupsOf(doc: Node): Node[][] | null {
    const blocks: Node[] = [];
    doc.forEach((block) => blocks.push(block));
    return blocks.some(hasDefinition) ? null : blockGroups(blocks);
  }

  return {
    serialize(doc) {
      const groups = groupsOf(doc);
      if (!groups) return serialize(doc);
      writeMissing(doc, groups, GROUPS_PER_CALL, () => true);
      const markdown = groups.map((group) => written.get(group[0])!.markdown).join("\n\n");
      return markdown === "" || markdown.endsWith("\n") ? markdown : `${markdown}\n`;
    },
    prepare(doc, hasTime) {
      const groups = groupsOf(doc);
      if (!groups) return true;
      return writeMissing(doc, groups, GROUPS_PER_IDLE_CALL, hasTime);
    },
  };
}
