import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, Selection } from "@milkdown/kit/prose/state";
import type { EditorState } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";
import type { EditorView } from "@milkdown/kit/prose/view";
import { $prose } from "@milkdown/kit/utils";
import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { DiagramLoadError, createDiagramRenderer } from "./diagrams";
import type { DiagramRenderer, MermaidModule } from "./diagrams";
import { splitFrontMatter } from "./frontMatter";
import { diagramPanel, frontMatterPanel, tocPanel } from "./panels";
import { isTocMarker } from "./toc";
import { onMarkdownDelivered } from "../markdownDelivery";
import { isLoading } from "../loading/progressiveLoading";
import { nextTask } from "../../../host";
import { scrollToNode } from "../offscreenBlocks";
import type { TocEntry } from "./toc";

/** Delay of the first pass after an editor is created, in milliseconds. */
export const PASS_AFTER_CREATION_MS = 200;
/** Delay of the pass after each delivered change, in milliseconds. */
export const PASS_AFTER_CHANGE_MS = 100;

// A "[TOC]" paragraph is short; longer paragraphs are not read for their text.
const TOC_MARKER_MAX_SIZE = 64;

const panelsKey = new PluginKey<DecorationSet>("QUILLORA_PANELS");

// Mermaid keeps global state, so every editor shares one renderer and its queue.
const renderDiagram: DiagramRenderer = createDiagramRenderer(() =>
  import("mermaid").then((module) => module.default as unknown as MermaidModule),
);

interface Located {
  node: Node;
  pos: number;
}

/** What the pass looks for, in document order. */
interface Scan {
  diagrams: Located[];
  tocMarkers: Located[];
  headings: Located[];
}

const KINDS = ["diagrams", "tocMarkers", "headings"] as const;

// What each top-level block holds, positions counted from the block's start: an unchanged
// block is the same node in every later document, so a pass after an edit reads only the
// blocks the edit made anew.
const scannedBlocks = new WeakMap<Node, Scan>();

// Walks the blocks only: inline content is never entered, and a textblock's text is read
// only where a block might be a marker.
function scanBlock(block: Node): Scan {
  let found = scannedBlocks.get(block);
  if (found) return found;
  const inBlock: Scan = { diagrams: [], tocMarkers: [], headings: [] };
  const visit = (node: Node, pos: number) => {
    if (node.type.name === "code_block") {
      if (node.attrs.language === "mermaid") inBlock.diagrams.push({ node, pos });
    } else if (node.type.name === "heading") {
      inBlock.headings.push({ node, pos });
    } else if (node.type.name === "paragraph") {
      if (node.content.size <= TOC_MARKER_MAX_SIZE && isTocMarker(node.textContent)) inBlock.tocMarkers.push({ node, pos });
    }
    return !node.isTextblock && !node.isAtom;
  };
  if (visit(block, 0)) block.descendants((node, pos) => visit(node, pos + 1));
  scannedBlocks.set(block, (found = inBlock));
  return found;
}

// The first pass over a long document reads tens of thousands of blocks; read a slice
// this long at a time, so that the window answers in between.
const SCAN_SLICE_MS = 20;

/** Reads the blocks of `doc` not read yet, in slices; false when `stopped()` tells to stop. */
async function scanInSlices(doc: Node, stopped: () => boolean): Promise<boolean> {
  let sliceEnd = performance.now() + SCAN_SLICE_MS;
  for (let index = 0; index < doc.childCount; index++) {
    scanBlock(doc.child(index));
    if (performance.now() < sliceEnd) continue;
    await nextTask();
    if (stopped()) return false;
    sliceEnd = performance.now() + SCAN_SLICE_MS;
  }
  return true;
}

// A pass reads the same document for its diagrams and again for its panels.
const scannedDocs = new WeakMap<Node, Scan>();

function scan(doc: Node): Scan {
  const cached = scannedDocs.get(doc);
  if (cached) return cached;
  const found: Scan = { diagrams: [], tocMarkers: [], headings: [] };
  doc.forEach((block, offset) => {
    const inBlock = scanBlock(block);
    for (const kind of KINDS) for (const { node, pos } of inBlock[kind]) found[kind].push({ node, pos: offset + pos });
  });
  scannedDocs.set(doc, found);
  return found;
}

const HIDDEN = { style: "display: none" };

// Panels are widgets, so ProseMirror owns their place in the document element: it neither
// parses them as content nor lets the caret into them.
function panel(pos: number, dom: HTMLElement, key: string): Decoration {
  return Decoration.widget(pos, dom, { key, side: -1, ignoreSelection: true, stopEvent: () => true });
}

function hide(at: Located, key: string): Decoration {
  return Decoration.node(at.pos, at.pos + at.node.nodeSize, HIDDEN, { key });
}

// The blocks `set` hides: its only decorations that span something (panels are widgets).
function hiddenBlocksOf(set: DecorationSet): Decoration[] {
  return set.find().filter((decoration) => decoration.from < decoration.to);
}

/**
 * Where the caret goes when `state`'s lies in a block that `set` hides, as it does where a
 * document opens with a "[TOC]" marker: the browser can neither show a caret there nor move
 * it with the keys (Ctrl+End would do nothing, and typing would change the hidden text). It
 * goes to the first place shown after the block; null when it is not in a hidden block.
 */
function caretOutsideHidden(state: EditorState, set: DecorationSet): Selection | null {
  const { selection, doc } = state;
  if (!selection.empty) return null;
  let caret: Selection = selection;
  for (const block of hiddenBlocksOf(set).sort((a, b) => a.from - b.from)) {
    if (caret.from >= block.from && caret.from < block.to) caret = Selection.near(doc.resolve(block.to), 1);
  }
  return caret === selection ? null : caret;
}

// Decorations compare equal by kind, place and key; equal sets need no transaction.
function signature(set: DecorationSet): string {
  return set
    .find()
    .map((d) => `${d.from}:${d.to}:${(d.spec as { key?: string }).key}`)
    .join(",");
}

/**
 * Where the blocks start that a panel stands in for (drawn diagrams' code, "[TOC]"
 * markers): they are hidden, so nothing in them is shown to be found.
 */
export function panelHiddenBlocks(state: EditorState): Set<number> {
  return new Set(hiddenBlocksOf(panelsKey.getState(state) ?? DecorationSet.empty).map((d) => d.from));
}

/** Scrolls the heading at `index` among the document's headings smoothly to the top of the view. */
function scrollToHeading(view: EditorView, index: number): void {
  const heading = scan(view.state.doc).headings[index];
  if (heading) scrollToNode(view, heading.pos);
}

/** One editor's decoration pass: its timer and the diagrams it has drawn. */
class DecorationPass {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private destroyed = false;
  // Keyed by code-block node: an unchanged block keeps its node through edits elsewhere,
  // so its diagram stays and is not drawn again; an edited block is a new node.
  private readonly drawn = new WeakMap<Node, HTMLElement>();
  private readonly drawing = new WeakSet<Node>();
  private readonly failed = new WeakSet<Node>();
  private diagramCount = 0;

  constructor(
    private readonly view: EditorView,
    private readonly markdown: () => string,
  ) {}

  schedule(delayMs: number): void {
    if (this.destroyed) return;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.run(), delayMs);
  }

  destroy(): void {
    this.destroyed = true;
    clearTimeout(this.timer);
  }

  private async run(): Promise<void> {
    if (!(await scanInSlices(this.view.state.doc, () => this.destroyed))) return;
    for (const { node } of scan(this.view.state.doc).diagrams) {
      if (this.drawn.has(node) || this.drawing.has(node) || this.failed.has(node)) continue;
      this.drawing.add(node);
      try {
        this.drawn.set(node, diagramPanel(await renderDiagram(node.textContent)));
      } catch (error) {
        // The block stays visible as code. An unchanged source would fail again; a
        // failed load is tried again by the next pass.
        if (!(error instanceof DiagramLoadError)) this.failed.add(node);
      } finally {
        this.drawing.delete(node);
      }
      if (this.destroyed) return;
    }
    this.place();
  }

  /** Puts the panels in: drawn diagrams, the front matter and the tables of contents. */
  private place(): void {
    const { state } = this.view;
    const found = scan(state.doc);
    const decorations: Decoration[] = [];

    const frontMatter = splitFrontMatter(this.markdown());
    if (frontMatter) decorations.push(panel(0, frontMatterPanel(frontMatter.content), `frontmatter:${frontMatter.content}`));

    for (const block of found.diagrams) {
      const drawn = this.drawn.get(block.node);
      if (!drawn) continue;
      drawn.dataset.diagram ??= String(++this.diagramCount);
      const key = `diagram:${drawn.dataset.diagram}`;
      decorations.push(hide(block, key), panel(block.pos + block.node.nodeSize, drawn, key));
    }

    if (found.headings.length > 0 && found.tocMarkers.length > 0) {
      const entries: TocEntry[] = found.headings.map(({ node }) => ({ level: node.attrs.level as number, text: node.textContent }));
      const key = `toc:${JSON.stringify(entries)}`;
      for (const marker of found.tocMarkers) {
        const dom = tocPanel(entries, (index) => scrollToHeading(this.view, index));
        decorations.push(hide(marker, key), panel(marker.pos + marker.node.nodeSize, dom, key));
      }
    }

    const next = DecorationSet.create(state.doc, decorations);
    const current = panelsKey.getState(state) ?? DecorationSet.empty;
    if (signature(next) === signature(current)) return;
    const tr = state.tr.setMeta(panelsKey, next).setMeta("addToHistory", false);
    const caret = caretOutsideHidden(state, next);
    this.view.dispatch(caret ? tr.setSelection(caret) : tr);
  }
}

/**
 * The decoration pass: draws Mermaid diagrams in place of their code blocks, shows the
 * front matter of `markdown()` (the editor's current Markdown, front matter included) in
 * a panel at the top, and puts a generated table of contents after each "[TOC]"
 * paragraph. The panels are decorations, never part of the document, so they are never
 * written into the Markdown or reported as changes. The pass runs 200 ms after the
 * editor is created and 100 ms after each change the change delivery delivers, so the
 * change delivery must be part of the editor. Mermaid is loaded when the first diagram
 * is drawn; a diagram stays until the editor is made anew.
 */
export function decorationPass(markdown: () => string): MilkdownPlugin {
  return $prose((ctx) => {
    let pass: DecorationPass | null = null;
    onMarkdownDelivered(ctx, () => pass?.schedule(PASS_AFTER_CHANGE_MS));
    return new Plugin<DecorationSet>({
      key: panelsKey,
      state: {
        init: () => DecorationSet.empty,
        apply: (tr, set) => tr.getMeta(panelsKey) ?? (tr.docChanged ? set.map(tr.mapping, tr.doc) : set),
      },
      props: {
        decorations: (state: EditorState) => panelsKey.getState(state),
      },
      view: (view) => {
        pass = new DecorationPass(view, markdown);
        pass.schedule(PASS_AFTER_CREATION_MS);
        return {
          // The blocks of a document read in parts are all there once the last part is.
          update: (_view, previous) => {
            if (isLoading(previous) && !isLoading(view.state)) pass?.schedule(PASS_AFTER_CHANGE_MS);
          },
          destroy: () => {
            pass?.destroy();
            pass = null;
          },
        };
      },
    });
  });
}
