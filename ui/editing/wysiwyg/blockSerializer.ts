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
   * Writes blocks of `doc` not written yet, one group at a time while `hasTime()` says
   * so, so that the next `serialize` finds them ready. Tells whether all are.
   */
  prepare(doc: Node, hasTime: () => boolean): boolean;
}

/**
 * A serialiser that gives the same Markdown as `serialize` but writes only the block
 * groups that changed since they were last written. Nodes are immutable and an edit
 * replaces only the nodes on the path to what it changed, so an unchanged block is the
 * same node object in the next document, and its Markdown is kept by that node. The
 * whole document is written as `serialize` joins its blocks: one blank line between
 * groups and a line feed at the end.
 */
export function createBlockSerializer(serialize: DocumentSerializer): BlockSerializer {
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

  function write(doc: Node, group: readonly Node[]): string {
    const kept = written.get(group[0]);
    if (kept && sameNodes(kept.group, group)) return kept.markdown;
    const markdown = serialize(doc.type.create(doc.attrs, group)).replace(/\n$/, "");
    written.set(group[0], { group, markdown });
    return markdown;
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
      const markdown = groups.map((group) => write(doc, group)).join("\n\n");
      return markdown === "" || markdown.endsWith("\n") ? markdown : `${markdown}\n`;
    },
    prepare(doc, hasTime) {
      const groups = groupsOf(doc);
      if (!groups) return true;
      for (const group of groups) {
        if (isWritten(group)) continue;
        if (!hasTime()) return false;
        write(doc, group);
      }
      return true;
    },
  };
}
