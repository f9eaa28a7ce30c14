import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey } from "@milkdown/kit/prose/state";
import type { Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import type { Refractor } from "refractor/core";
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
}

/** The token marks of the code block at `pos`: none when its language is not listed. */
function blockDecorations(highlighter: Highlighter, block: Node, pos: number): Decoration[] {
  const { language } = block.attrs as { language?: string };
  if (!language || !highlighter.languages.has(language)) return [];
  const decorations: Decoration[] = [];
  let from = pos + 1;
  for (const token of tokensOf(highlighter.refractor.highlight(block.textContent, language).children)) {
    const to = from + token.text.length;
    if (token.classes.length > 0) decorations.push(Decoration.inline(from, to, { class: token.classes.join(" ") }));
    from = to;
  }
  return decorations;
}

function documentDecorations(highlighter: Highlighter, doc: Node): DecorationSet {
  const decorations: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === CODE_BLOCK) decorations.push(...blockDecorations(highlighter, node, pos));
    return !node.isTextblock;
  });
  return DecorationSet.create(doc, decorations);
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
 * Highlights fenced code with refractor, the grammars of the registry, as `token` marks.
 * A change re-highlights only the code blocks its steps touched; the marks of the others
 * move with the change, whatever the change does to the rest of the document.
 */
export const codeHighlighting = $prose(() => {
  const refractor = grammarRegistry();
  const highlighter = { refractor, languages: new Set(refractor.listLanguages()) };
  return new Plugin<DecorationSet>({
    key: new PluginKey("QUILLORA_CODE_HIGHLIGHTING"),
    state: {
      init: (_config, { doc }) => documentDecorations(highlighter, doc),
      apply: (tr, decorations) => {
        if (!tr.docChanged) return decorations;
        const next = decorations.map(tr.mapping, tr.doc);
        const touched = [...touchedCodeBlocks(tr)];
        if (touched.length === 0) return next;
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
  });
});
