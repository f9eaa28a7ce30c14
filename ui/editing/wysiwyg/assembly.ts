import { Editor, defaultValueCtx, rootCtx } from "@milkdown/kit/core";
import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { clipboard } from "@milkdown/kit/plugin/clipboard";
import { history } from "@milkdown/kit/plugin/history";
import { indent } from "@milkdown/kit/plugin/indent";
import { trailing } from "@milkdown/kit/plugin/trailing";
import { commonmark, syncHeadingIdPlugin, syncListOrderPlugin } from "@milkdown/kit/preset/commonmark";
import { gfm } from "@milkdown/kit/preset/gfm";
import { katexOptionsCtx, math, mathInlineInputRule } from "@milkdown/plugin-math";
import { searchReadAhead } from "../find/searchReadAhead";
import { imageInsertion, linkOpening, writingMode } from "./behaviours";
import { decorationPass } from "./decorations";
import { fidelity } from "./fidelity";
import { codeHighlighting } from "./highlighting";
import { headingIdsOnLoad, headingIdsPlugin } from "./headingIds";
import { highlights } from "./highlights";
import { listItemView } from "./listItemView";
import { listLabelsPlugin } from "./listLabels";
import { progressiveLoading, readingOf } from "./loading/progressiveLoading";
import { PLUGINS_OUTSIDE_PLACED_PARTS, tablePlugins } from "./loading/tablePlugins";
import { readingWarmUp } from "./loading/warmUp";
import { localImages } from "./localImages";
import { markdownDelivery, onMarkdownDelivered } from "./markdownDelivery";
import { mathClasses } from "./mathClasses";
import { offscreenBlocks } from "./offscreenBlocks";
import { userChangesPlugin } from "./userChanges";

// The framework's own heading-id and list-numbering plugins walk the whole document after
// every change (numbering even after a mere selection change); ours, in the program's
// packs, do the same work only for what a change touched.
const commonmarkPack = commonmark.filter((plugin) => plugin !== syncHeadingIdPlugin && plugin !== syncListOrderPlugin);
const gfmPack = [...gfm.filter((plugin) => !(PLUGINS_OUTSIDE_PLACED_PARTS as readonly MilkdownPlugin[]).includes(plugin)), ...tablePlugins];

type Pack = MilkdownPlugin | readonly MilkdownPlugin[];

/** The framework's packs, in the order they are registered. */
const FRAMEWORK_PACKS: readonly Pack[] = [
  commonmarkPack,
  gfmPack,
  // The list-item-block component's view of list items, drawn plainly.
  listItemView,
  // Its rule for typed formulas is replaced by the fidelity pack's.
  math.filter((plugin) => plugin !== mathInlineInputRule),
  // Code highlighting with refractor and the registry's grammars, in place of the Prism
  // plugin, which re-highlighted every code block of the document after most changes
  // that were not typing inside one block.
  codeHighlighting,
  history,
  clipboard,
  indent,
  trailing,
];

export interface AssemblyOptions {
  /** The element the editor is built in; emptied by the caller beforehand. */
  root: HTMLElement;
  /** The Markdown the document is made from (front matter already taken off). */
  markdown: string;
  /** Receives the serialised document 200 ms after the last change. */
  onMarkdown: (markdown: string) => void;
  /** The editor's current Markdown, front matter included. */
  currentMarkdown: () => string;
  /** Opens a link target with the system. */
  openLink: (url: string) => void;
  /** The document's file, against whose folder relative pictures are shown; null when untitled. */
  documentPath: () => string | null;
}

/**
 * The program's own packs, after the framework's: Milkdown plugins, node-schema
 * extensions and remark plugins. Add a pack with one line here.
 */
function programPacks(options: AssemblyOptions): readonly Pack[] {
  return [
    markdownDelivery,
    userChangesPlugin,
    headingIdsOnLoad,
    headingIdsPlugin,
    listLabelsPlugin,
    mathClasses,
    fidelity,
    decorationPass(options.currentMarkdown),
    highlights,
    offscreenBlocks,
    writingMode,
    linkOpening(options.openLink),
    imageInsertion,
    localImages(options.documentPath),
    readingWarmUp,
    searchReadAhead,
  ];
}

/** A Milkdown editor with every pack configured, not yet created. */
export function assembleEditor(options: AssemblyOptions): Editor {
  const { root, markdown, onMarkdown } = options;
  const reading = readingOf(markdown);
  const editor = Editor.make().config((ctx) => {
    ctx.set(rootCtx, root);
    ctx.set(defaultValueCtx, reading ? reading.head : markdown);
    // KaTeX throws on a formula it cannot read, and the math nodes render it while the
    // document is built: without this one bad formula would stop the whole document from
    // opening. KaTeX then shows the source in the error colour instead.
    ctx.set(katexOptionsCtx.key, { throwOnError: false });
    onMarkdownDelivered(ctx, onMarkdown);
  });
  const loading = reading ? [progressiveLoading(markdown, reading)] : [];
  for (const pack of [...FRAMEWORK_PACKS, ...programPacks(options), ...loading]) editor.use(pack as MilkdownPlugin | MilkdownPlugin[]);
  return editor;
}
