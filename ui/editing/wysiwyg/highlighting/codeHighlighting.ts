import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import type { Refractor } from "refractor/core";
import { decorationsByBlock } from "../blockDecorations";
import { isLoading, placedPart } from "../loading/progressiveLoading";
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

/** A refractor instance and the languages it highlights, names and aliases, compared exactly. */
interface Highlighter {
  refractor: Refractor;
  languages: ReadonlySet<string>;
  /**
   * The tokens of code blocks highlighted, by block: a change spanning many blocks (a
   * Replace All) puts most of them back unchanged, and nodes never change.
   */
  tokens: WeakMap<Node, Token[]>;
}

/** The token marks of the code block at `pos`: none when its language is not listed. */
function blockDecorations(highlighter: Highlighter, block: Node, pos: number): Decoration[] {
  const { language } = block.attrs as { language?: string };
  if (!language || !highlighter.languages.has(language)) return [];
  let tokens = highlighter.tokens.get(block);
  if (!tokens) highlighter.tokens.set(block, (tokens = tokensOf(highlighter.refractor.highlight(block.textContent, language).children)));
  const decorations: Decoration[] = [];
  let from = pos + 1;
  for (const token of tokens) {
    const to = from + token.text.length;
    if (token.classes.length > 0) decorations.push(Decoration.inline(from, to, { class: token.classes.join(" ") }));
    from = to;
  }
  return decorations;
}

function documentDecorations(highlighter: Highlighter, doc: Node): DecorationSet {
  return decorationsByBlock(doc, (block) => {
    // Counted from the start of the block's content.
    if (block.type.name === CODE_BLOCK) return blockDecorations(highlighter, block, -1);
    const decorations: Decoration[] = [];
    block.descendants((node, pos) => {
      if (node.type.name === CODE_BLOCK) decorations.push(...blockDecorations(highlighter, node, pos));
      return !node.isTextblock;
    });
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

/**
 * The highlighting: the token marks, and where the code blocks not highlighted yet start
 * (those placed while a long document is read in parts), or null when there are none.
 */
interface Highlighting {
  decorations: DecorationSet;
  behindFrom: number | null;
}

const key = new PluginKey<Highlighting>("QUILLORA_CODE_HIGHLIGHTING");

// Code blocks touched by one change beyond which the whole document's marks are built anew.
const MANY_TOUCHED_BLOCKS = 64;

// Code blocks highlighted after a long document is read, by idle task: about this long each.
const CATCH_UP_BUDGET_MS = 20;

/** Highlights the code blocks of `doc` from `from` on, for about the budget; gives where it stopped, or null at the end. */
function catchUp(highlighter: Highlighter, doc: Node, from: number, decorations: DecorationSet): Highlighting {
  const started = performance.now();
  // From the start of the top-level block holding `from`, or from `from` between blocks.
  const $from = doc.resolve(from);
  let pos = $from.depth === 0 ? from : $from.before(1);
  const added: Decoration[] = [];
  let next = decorations;
  for (let index = $from.index(0); index < doc.childCount; index++) {
    if (performance.now() - started > CATCH_UP_BUDGET_MS) return { decorations: next.add(doc, added), behindFrom: pos };
    const block = doc.child(index);
    block.descendants((node, offset) => {
      if (node.type.name !== CODE_BLOCK) return !node.isTextblock;
      const at = pos + 1 + offset;
      next = next.remove(next.find(at + 1, at + node.nodeSize - 1));
      added.push(...blockDecorations(highlighter, node, at));
      return false;
    });
    if (block.type.name === CODE_BLOCK) {
      next = next.remove(next.find(pos + 1, pos + block.nodeSize - 1));
      added.push(...blockDecorations(highlighter, block, pos));
    }
    pos += block.nodeSize;
  }
  return { decorations: next.add(doc, added), behindFrom: null };
}

/** Where the first step of `tr` put new content, in the document it makes. */
function placedFrom(tr: Transaction): number {
  let from = tr.doc.content.size;
  tr.steps[0]?.getMap().forEach((_oldFrom, _oldTo, newFrom) => (from = Math.min(from, newFrom)));
  return tr.mapping.slice(1).map(from, -1);
}

/**
 * Highlights fenced code with refractor, the grammars of the registry, as `token` marks.
 * A change re-highlights only the code blocks its steps touched; the marks of the others
 * move with the change, whatever the change does to the rest of the document. The parts of
 * a long document placed while it is read are highlighted once it is read, in idle time.
 */
export const codeHighlighting = $prose(() => {
  const refractor = grammarRegistry();
  const highlighter = { refractor, languages: new Set(refractor.listLanguages()), tokens: new WeakMap<Node, Token[]>() };
  return new Plugin<Highlighting>({
    key,
    state: {
      init: (_config, { doc }) => ({ decorations: documentDecorations(highlighter, doc), behindFrom: null }),
      apply: (tr, { decorations, behindFrom }) => {
        const caughtUp = tr.getMeta(key) as Highlighting | undefined;
        if (caughtUp) return caughtUp;
        if (!tr.docChanged) return { decorations, behindFrom };
        let next = decorations.map(tr.mapping, tr.doc);
        const behind = behindFrom === null ? null : tr.mapping.map(behindFrom, -1);
        if (placedPart(tr) !== undefined) {
          const placed = placedFrom(tr);
          return { decorations: next, behindFrom: behind === null ? placed : Math.min(behind, placed) };
        }
        const touched = [...touchedCodeBlocks(tr)];
        if (touched.length === 0) return { decorations: next, behindFrom: behind };
        // A change spanning many code blocks (a Replace All) is highlighted whole again,
        // block by block; the blocks it left as they were keep their tokens.
        if (touched.length > MANY_TOUCHED_BLOCKS) return { decorations: documentDecorations(highlighter, tr.doc), behindFrom: null };
        // Removed and added all at once: adding to the set once per block compares the
        // new marks with every block of the document each time.
        const stale = touched.flatMap(([pos, block]) => next.find(pos + 1, pos + block.nodeSize - 1));
        next = next.remove(stale).add(tr.doc, touched.flatMap(([pos, block]) => blockDecorations(highlighter, block, pos)));
        return { decorations: next, behindFrom: behind };
      },
    },
    props: {
      decorations(state) {
        return this.getState(state)?.decorations;
      },
    },
    view: (view) => {
      let idle: number | undefined;
      const schedule = () => {
        const { behindFrom } = key.getState(view.state)!;
        if (behindFrom === null || isLoading(view.state) || idle !== undefined) return;
        idle = requestIdleCallback(() => {
          idle = undefined;
          const { decorations, behindFrom: from } = key.getState(view.state)!;
          if (from === null || isLoading(view.state)) return;
          view.dispatch(view.state.tr.setMeta(key, catchUp(highlighter, view.state.doc, from, decorations)).setMeta("addToHistory", false));
        });
      };
      return {
        update: schedule,
        destroy: () => {
          if (idle !== undefined) cancelIdleCallback(idle);
        },
      };
    },
  });
});
