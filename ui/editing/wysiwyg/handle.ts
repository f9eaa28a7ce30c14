import type { Editor } from "@milkdown/kit/core";
import type { CmdKey } from "@milkdown/kit/core";
import { editorViewCtx } from "@milkdown/kit/core";
import { Selection } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import {
  createCodeBlockCommand,
  insertHrCommand,
  insertImageCommand,
  toggleEmphasisCommand,
  toggleInlineCodeCommand,
  toggleLinkCommand,
  toggleStrongCommand,
  wrapInBlockquoteCommand,
  wrapInBulletListCommand,
  wrapInHeadingCommand,
  wrapInOrderedListCommand,
} from "@milkdown/kit/preset/commonmark";
import { insertTableCommand, toggleStrikethroughCommand } from "@milkdown/kit/preset/gfm";
import { callCommand } from "@milkdown/kit/utils";
import type { EditorHandle } from "../editorHandle";
import { finishLoading } from "./loading/progressiveLoading";
import { withWholeDocumentDrawn } from "./offscreenBlocks";

// The table command keeps the cursor where it was when the table went below a block with
// text; the cursor belongs in the new table's first cell.
function cursorIntoTableFrom(view: EditorView, from: number): void {
  const { doc, selection } = view.state;
  if (selection.$from.node(-1)?.type.name === "table_header" || selection.$from.node(-1)?.type.name === "table_cell") return;
  let table = -1;
  doc.nodesBetween(from, doc.content.size, (node, pos) => {
    if (table >= 0) return false;
    if (node.type.name === "table") table = pos;
    return table < 0;
  });
  if (table < 0) return;
  const cell = Selection.findFrom(doc.resolve(table + 1), 1, true);
  if (cell) view.dispatch(view.state.tr.setSelection(cell).scrollIntoView());
}

/** Where the handle finds the instance: null until it is ready and after it is destroyed. */
export interface HandleSource {
  instance(): Editor | null;
  markdown(): string;
  watchView(listener: (view: EditorView | null) => void): () => void;
}

/**
 * The handle of one `Editor`: each formatting operation runs one command of the packs on
 * the current selection, as its keyboard shortcut would, and does nothing while no
 * instance is ready. The change it makes is reported like a typed one.
 */
export function createEditorHandle(source: HandleSource): EditorHandle {
  function run<T>(command: { key: CmdKey<T> }, payload?: T): void {
    const editor = source.instance();
    if (editor) editor.action(callCommand(command.key, payload));
  }
  return {
    bold: () => run(toggleStrongCommand),
    italic: () => run(toggleEmphasisCommand),
    strikethrough: () => run(toggleStrikethroughCommand),
    inlineCode: () => run(toggleInlineCodeCommand),
    heading: (level) => run(wrapInHeadingCommand, level),
    bulletList: () => run(wrapInBulletListCommand),
    orderedList: () => run(wrapInOrderedListCommand),
    blockquote: () => run(wrapInBlockquoteCommand),
    codeBlock: () => run(createCodeBlockCommand, ""),
    horizontalRule: () => run(insertHrCommand),
    insertTable: () => {
      const editor = source.instance();
      if (!editor) return;
      const view = editor.ctx.get(editorViewCtx);
      const from = view.state.selection.from;
      run(insertTableCommand);
      cursorIntoTableFrom(view, from);
    },
    toggleLink: () => run(toggleLinkCommand, { href: "" }),
    insertImage: () => run(insertImageCommand, { src: "", alt: "" }),
    getMarkdown: source.markdown,
    copyAsPlainText: () =>
      import("../../output/editorCopy").then(
        ({ copyEditorAsPlainText }) => copyEditorAsPlainText(source.markdown()),
        () => false,
      ),
    withWholeDocumentDrawn: (read) => {
      const editor = source.instance();
      if (!editor) return read();
      const view = editor.ctx.get(editorViewCtx);
      finishLoading(view);
      return withWholeDocumentDrawn(view, read);
    },
    watchView: source.watchView,
  };
}
