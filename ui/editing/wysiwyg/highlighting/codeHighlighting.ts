import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import type { Refractor } from "refractor/core";
import { isLoading, placedPart } from "../loading/progressiveLoading";
import { drawnBlocksSignature, isDrawnBlock } from "../offscreenBlocks";
import { grammarRegistry } from "./grammars";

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
 * A refractor instance and the languages it highlights, names and aliases, compared
 * exactly, with the tokens of each code block highlighted so far: a block is the same
 * node for as long as it is unchanged.
 */
interface Highlighter {
  refractor: Refractor;
  languages: ReadonlySet<string>;
  tokens: WeakMap<Node, readonly Token[]>;
}

/** The token marks of the code block at `pos`: none when its language is not listed. */
function blockDecorations(highlighter: Highlighter, block: Node, pos: number): Decoration[] {
  const { language } = block.attrs as { language?: string };
  if (!language || !highlighter.languages.has(language)) return [];
  let tokens = highlighter.tokens.get(block);
  if (!tokens) {
    tokens = tokensOf(highlighter.refractor.highlight(block.textContent, language).children);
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

/**
 * The highlighting: the token marks, and which top-level blocks they cover: the drawn
 * blocks (see `drawnBlocksSignature`) as `covered` says, or null for every block. `stale`
 * tells that parts of a document read in parts were placed since and are not covered yet.
 */
interface Highlighting {
  decorations: DecorationSet;
  covered: string | null;
  stale: boolean;
}

const key = new PluginKey<Highlighting>("QUILLORA_CODE_HIGHLIGHTING");

/** The token marks of the code blocks in the top-level blocks `drawn` says are drawn. */
function drawnDecorations(highlighter: Highlighter, doc: Node, drawn: (index: number) => boolean): DecorationSet {
  const decorations: Decoration[] = [];
  doc.forEach((block, offset, index) => {
    if (!drawn(index)) return;
    if (block.type.name === CODE_BLOCK) decorations.push(...blockDecorations(highlighter, block, offset));
    else if (!block.isTextblock) {
      block.descendants((node, pos) => {
        if (node.type.name === CODE_BLOCK) decorations.push(...blockDecorations(highlighter, node, offset + 1 + pos));
        return !node.isTextblock;
      });
    }
  });
  return DecorationSet.create(doc, decorations);
}

/**
 * Highlights fenced code with refractor, the grammars of the registry, as `token` marks.
 * A change re-highlights only the code blocks its steps touched; the marks of the others
 * move with the change, whatever the change does to the rest of the document. A long
 * document that draws only its blocks near the view has only those highlighted: the
 * editor looks at every mark set's entries for each top-level block at each change, so
 * marks for thousands of code blocks out of sight would slow every key press. Blocks
 * are highlighted as they are drawn, each block's tokens worked out once.
 */
export const codeHighlighting = $prose(() => {
  const refractor = grammarRegistry();
  const highlighter = { refractor, languages: new Set(refractor.listLanguages()), tokens: new WeakMap<Node, readonly Token[]>() };
  return new Plugin<Highlighting>({
    key,
    state: {
      init: (_config, { doc }) => ({ decorations: drawnDecorations(highlighter, doc, () => true), covered: null, stale: false }),
      apply: (tr, highlighting) => {
        const redrawn = tr.getMeta(key) as Highlighting | undefined;
        if (redrawn) return redrawn;
        if (!tr.docChanged) return highlighting;
        const next = { ...highlighting, decorations: highlighting.decorations.map(tr.mapping, tr.doc) };
        // The parts of a document read in parts are highlighted where drawn once all are placed.
        if (placedPart(tr) !== undefined) return { ...next, stale: true };
        const touched = [...touchedCodeBlocks(tr)];
        if (touched.length === 0) return next;
        // Removed and added all at once: adding to the set once per block compares the
        // new marks with every block of the document each time.
        const stale = touched.flatMap(([pos, block]) => next.decorations.find(pos + 1, pos + block.nodeSize - 1));
        const added = touched.flatMap(([pos, block]) => blockDecorations(highlighter, block, pos));
        return { ...next, decorations: next.decorations.remove(stale).add(tr.doc, added) };
      },
    },
    props: {
      decorations(state) {
        return this.getState(state)?.decorations;
      },
    },
    view: (view) => {
      const follow = () => {
        const { covered, stale } = key.getState(view.state)!;
        const drawn = drawnBlocksSignature(view.state);
        if (drawn === covered && !(stale && !isLoading(view.state))) return;
        const decorations = drawnDecorations(highlighter, view.state.doc, isDrawnBlock(view.state));
        view.dispatch(view.state.tr.setMeta(key, { decorations, covered: drawn, stale: false }).setMeta("addToHistory", false));
      };
      follow();
      return { update: follow };
    },
  });
});
