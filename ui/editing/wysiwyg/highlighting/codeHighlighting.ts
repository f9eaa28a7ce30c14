import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import type { Refractor } from "refractor/core";
import { decorationsByBlock } from "../blockDecorations";
import { isLoading, placedPart } from "../loading/progressiveLoading";
import { drawnBlocksSignature, isDrawnBlock } from "../offscreenBlocks";
import { HIGHLIGHTED_LANGUAGES, highlightCode } from "./grammars";

const CODE_BLOCK = "code_block";

type HighlightedNode = ReturnType<Refractor["highlight"]>["children"][number];

/** A run of code text and the token classes around it. */
interface Token {
  text: string;
  classes: readonly string[];
}

function tokensOf(nodes: readonly HighlightedNode[], classes: readonly string[] = []): Token[] {
  return nodes.flatMap((node) => {
    if (node.type === "element") return tokensOf(node.children, [...classes, ...((node.properties?.className as string[] | undefined) ?? [])]);
    return node.type === "text" ? [{ text: node.value, classes }] : [];
  });
}

/**
 * The highlighting function and the languages it highlights, names and aliases, compared
 * exactly, with the tokens of each code block highlighted so far: a block is the same
 * node for as long as it is unchanged.
 */
interface Highlighter {
  highlight: typeof highlightCode;
  languages: ReadonlySet<string>;
  tokens: WeakMap<Node, readonly Token[]>;
}

/** The token marks of the code block at `pos`: none when its language is not listed. */
function blockDecorations(highlighter: Highlighter, block: Node, pos: number): Decoration[] {
  const { language } = block.attrs as { language?: string };
  if (!language || !highlighter.languages.has(language)) return [];
  let tokens = highlighter.tokens.get(block);
  if (!tokens) {
    tokens = tokensOf(highlighter.highlight(block.textContent, language).children);
    highlighter.tokens.set(block, tokens);
  }
  const decorations: Decoration[] = [];
  let from = pos + 1;
  for (const token of tokens) {
    const to = from + token.text.length;
    if (token.classes.length > 0) decorations.push(Decoration.inline(from, to, { class: token.classes.join(" ") }));
    from = to;
  }
  return decorations;
}

/** Calls `visit` with `block` or each code block inside it, and its position, `block` being at `at`. */
function forEachCodeBlock(block: Node, at: number, visit: (code: Node, pos: number) => void): void {
  if (block.type.name === CODE_BLOCK) return visit(block, at);
  block.descendants((node, pos) => {
    if (node.type.name === CODE_BLOCK) visit(node, at + 1 + pos);
    return !node.isTextblock;
  });
}

/** The token marks of the code in the top-level blocks `included` takes, as one set built block by block. */
function blocksDecorations(highlighter: Highlighter, doc: Node, included: (index: number) => boolean): DecorationSet {
  return decorationsByBlock(doc, (block, _offset, index) => {
    const decorations: Decoration[] = [];
    // Counted from the start of the block's content.
    if (included(index)) forEachCodeBlock(block, -1, (code, pos) => decorations.push(...blockDecorations(highlighter, code, pos)));
    return decorations;
  });
}

/** The code blocks of the new document that a transaction's steps touched, by position. */
function touchedCodeBlocks(tr: Transaction): Map<number, Node> {
  const touched = new Map<number, Node>();
  const collect = (from: number, to: number) =>
    tr.doc.nodesBetween(from, Math.min(to, tr.doc.content.size), (node, pos) => {
      if (node.type.name === CODE_BLOCK) touched.set(pos, node);
      return !node.isTextblock;
    });
  tr.steps.forEach((step, index) => {
    const later = tr.mapping.slice(index + 1);
    step.getMap().forEach((_oldFrom, _oldTo, from, to) => collect(later.map(from, -1), later.map(to, 1)));
    // A step that only sets an attribute (a code block's language) changes no positions.
    const { pos } = step as { pos?: unknown };
    if (typeof pos === "number") {
      const at = later.map(pos, 1);
      collect(at, at + 1);
    }
  });
  return touched;
}

const key = new PluginKey<DecorationSet>("QUILLORA_CODE_HIGHLIGHTING");

// Code blocks touched by one change beyond which their marks are built anew block by block.
const MANY_TOUCHED_BLOCKS = 64;

/**
 * The token marks of the code blocks that `set` has none for, in the top-level blocks
 * `drawn` says are drawn.
 */
function missingDecorations(highlighter: Highlighter, doc: Node, drawn: (index: number) => boolean, set: DecorationSet): Decoration[] {
  const missing: Decoration[] = [];
  const visit = (block: Node, pos: number) => {
    if (set.find(pos + 1, pos + block.nodeSize - 1).length === 0) missing.push(...blockDecorations(highlighter, block, pos));
  };
  doc.forEach((block, offset, index) => {
    if (drawn(index)) forEachCodeBlock(block, offset, visit);
  });
  return missing;
}

/**
 * Highlights fenced code with refractor, the grammars of the registry, as `token` marks.
 * A change re-highlights only the code blocks its steps touched; the marks of the others
 * move with the change, whatever the change does to the rest of the document. A long
 * document that draws only its blocks near the view has its code highlighted as it is
 * drawn, each block's tokens worked out once, so the code out of sight (such as the
 * parts placed while a long document is read) costs nothing until it comes near.
 */
export const codeHighlighting = $prose(() => {
  const highlighter: Highlighter = { highlight: highlightCode, languages: HIGHLIGHTED_LANGUAGES, tokens: new WeakMap<Node, readonly Token[]>() };
  return new Plugin<DecorationSet>({
    key,
    state: {
      init: (_config, { doc }) => blocksDecorations(highlighter, doc, () => true),
      apply: (tr, set) => {
        const drawn = tr.getMeta(key) as DecorationSet | undefined;
        if (drawn) return drawn;
        if (!tr.docChanged) return set;
        const next = set.map(tr.mapping, tr.doc);
        if (placedPart(tr) !== undefined) return next;
        const touched = [...touchedCodeBlocks(tr)];
        if (touched.length === 0) return next;
        if (touched.length > MANY_TOUCHED_BLOCKS) {
          // A change spanning many code blocks (a Replace All) has the marks of the blocks
          // it touched or that had marks built anew, block by block; the code blocks it
          // left as they were keep their tokens.
          const topLevelIndex = (pos: number) => tr.doc.resolve(pos).index(0);
          const rebuilt = new Set([...next.find().map((mark) => topLevelIndex(mark.from)), ...touched.map(([pos]) => topLevelIndex(pos))]);
          return blocksDecorations(highlighter, tr.doc, (index) => rebuilt.has(index));
        }
        // Removed and added all at once: adding to the set once per block compares the
        // new marks with every block of the document each time.
        const stale = touched.flatMap(([pos, block]) => next.find(pos + 1, pos + block.nodeSize - 1));
        return next.remove(stale).add(tr.doc, touched.flatMap(([pos, block]) => blockDecorations(highlighter, block, pos)));
      },
    },
    props: {
      decorations(state) {
        return this.getState(state);
      },
    },
    view: (view) => {
      // Which blocks were drawn when the marks were last looked at; every block at first.
      let looked: string | null = null;
      const follow = (previous?: EditorState) => {
        const { state } = view;
        const drawn = drawnBlocksSignature(state);
        const placedAll = previous !== undefined && isLoading(previous) && !isLoading(state);
        if (drawn === looked && !placedAll) return;
        looked = drawn;
        const set = key.getState(state)!;
        const missing = missingDecorations(highlighter, state.doc, isDrawnBlock(state), set);
        if (missing.length > 0) view.dispatch(state.tr.setMeta(key, set.add(state.doc, missing)).setMeta("addToHistory", false));
      };
      follow();
      return { update: (_view, previous) => follow(previous) };
    },
  });
});
