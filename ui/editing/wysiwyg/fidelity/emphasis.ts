// Formatting is a set of marks on each piece of text in the editor's document, not a tree.
//
// Reading, emphasis inside emphasis of the same kind ("*foo **bar *baz* bim** bop*") closed
// the outer one with the inner: the text after "baz" lost its emphasis. The document holds
// such emphasis once, so the inner one is read as its content.
//
// Writing, each piece of text opens the marks it starts with, and a mark stays open into
// the next piece only while every mark opened after it does too: strong text starting
// with emphasis ("***foo*bar**") came back as two spans of strong text, "***foo*****bar**",
// which reads as something else again. Formatting is nested anew before it is written,
// each run of text opening first the mark that lasts longest.
import type { TreeNode } from "./pipeline";

const NESTABLE = new Set(["emphasis", "strong", "delete"]);
const MARKS = new Set([...NESTABLE, "link"]);

const NONE: ReadonlySet<string> = new Set();

/** Replaces, in a freshly parsed tree, each emphasis, strong text or deletion inside one of the same kind by its content. */
export function unnestSameFormatting(node: TreeNode, open: ReadonlySet<string> = NONE): void {
  const children = node.children;
  if (!children) return;
  let nested = false;
  for (const child of children) {
    if (!NESTABLE.has(child.type)) unnestSameFormatting(child, open);
    else if (open.has(child.type)) {
      nested = true;
      unnestSameFormatting(child, open);
    } else unnestSameFormatting(child, new Set(open).add(child.type));
  }
  if (nested) node.children = children.flatMap((child) => (NESTABLE.has(child.type) && open.has(child.type) ? (child.children ?? []) : [child]));
}

interface Mark {
  /** The mark's node without its content. */
  shell: TreeNode;
  /** Equal for equal marks. */
  key: string;
}

/** A node that is not formatting, with the marks around it, outermost first. */
interface Piece {
  node: TreeNode;
  marks: Mark[];
}

function markOf(node: TreeNode): Mark {
  const { children: _children, position: _position, ...shell } = node;
  return { shell, key: JSON.stringify(shell) };
}

function piecesOf(children: readonly TreeNode[], marks: Mark[] = [], pieces: Piece[] = []): Piece[] {
  for (const child of children) {
    if (MARKS.has(child.type)) piecesOf(child.children ?? [], [...marks, markOf(child)], pieces);
    else pieces.push({ node: child, marks });
  }
  return pieces;
}

// Where the run of pieces carrying `key` from `start` ends.
function runEnd(pieces: readonly Piece[], start: number, key: string): number {
  let end = start;
  while (end < pieces.length && pieces[end].marks.some((mark) => mark.key === key)) end++;
  return end;
}

function nest(pieces: readonly Piece[]): TreeNode[] {
  const nodes: TreeNode[] = [];
  let index = 0;
  while (index < pieces.length) {
    const { node, marks } = pieces[index];
    if (marks.length === 0) {
      const previous = nodes[nodes.length - 1];
      if (previous?.type === "text" && node.type === "text") nodes[nodes.length - 1] = { ...previous, value: `${previous.value}${node.value}` };
      else nodes.push(node);
      index++;
      continue;
    }
    // The longest run wins; of runs as long, the mark that was outermost.
    let outer = marks[0];
    let end = runEnd(pieces, index, outer.key);
    for (const mark of marks.slice(1)) {
      const markEnd = runEnd(pieces, index, mark.key);
      if (markEnd > end) [outer, end] = [mark, markEnd];
    }
    const inner = pieces.slice(index, end).map((piece) => ({ node: piece.node, marks: piece.marks.filter((mark) => mark.key !== outer.key) }));
    nodes.push({ ...outer.shell, children: nest(inner) });
    index = end;
  }
  return nodes;
}

/** Nests the formatting of each run of text of a tree about to be written so that each mark is opened once per run. */
export function regroupFormatting(node: TreeNode): void {
  if (!node.children) return;
  if (node.children.some((child) => MARKS.has(child.type))) node.children = nest(piecesOf(node.children));
  for (const child of node.children) if (!MARKS.has(child.type)) regroupFormatting(child);
}
