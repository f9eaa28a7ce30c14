// The CodeMirror side of the code editor, in a chunk of its own that is loaded the first
// time a code tab is shown (see CodeEditor.tsx).
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { bracketMatching, foldGutter, foldKeymap, syntaxHighlighting } from "@codemirror/language";
import { closeSearchPanel, highlightSelectionMatches, openSearchPanel, searchKeymap } from "@codemirror/search";
import { Annotation, EditorState } from "@codemirror/state";
import {
  EditorView,
  crosshairCursor,
  drawSelection,
  highlightActiveLine,
  highlightActiveLineGutter,
  keymap,
  lineNumbers,
  rectangularSelection,
} from "@codemirror/view";
import { classHighlighter } from "@lezer/highlight";
import type { FileType } from "../../documents";
import { codeTheme } from "./codeTheme";
import { languageForFileType } from "./languages";

export { languageForFileType } from "./languages";

/** A code editor view as its component drives it. */
export interface CodeView {
  /** Shows `content` unless it is the text the view last reported (its own change coming back). */
  setContent(content: string): void;
  openSearch(): void;
  closeSearch(): void;
  destroy(): void;
}

// Marks the replacements that show the owner's text, so they are not reported back.
const ownerText = Annotation.define<boolean>();

const COMPOSITION_END_POLL_MS = 20;

/** The one change that turns `from` into `to`: only the span between their common start and end. */
function replacement(from: string, to: string): { from: number; to: number; insert: string } {
  let start = 0;
  const shorter = Math.min(from.length, to.length);
  while (start < shorter && from.charCodeAt(start) === to.charCodeAt(start)) start++;
  let end = 0;
  while (end < shorter - start && from.charCodeAt(from.length - 1 - end) === to.charCodeAt(to.length - 1 - end)) end++;
  return { from: start, to: from.length - end, insert: to.slice(start, to.length - end) };
}

/**
 * Makes a CodeMirror view in `parent` showing `content` in the language of `fileType`,
 * focused. Every change the user makes is reported with the whole text.
 */
export function createCodeView(parent: HTMLElement, content: string, fileType: FileType, onChange: (text: string) => void): CodeView {
  // The text the view last reported. When it comes back as `content` it is the owner's
  // copy of the view's own change and is not shown again.
  let lastReported: string | null = null;
  // Changes an input method made while composing; reported once, when the composition is over.
  let composedUnreported = false;

  function report(state: EditorState): void {
    composedUnreported = false;
    lastReported = state.doc.toString();
    onChange(lastReported);
  }

  // CodeMirror may count the view as composing for a moment after the composition's end
  // event, so the report waits until it no longer does (an update meanwhile reports too).
  function reportComposition(): void {
    if (!composedUnreported) return;
    if (view.composing) setTimeout(reportComposition, COMPOSITION_END_POLL_MS);
    else report(view.state);
  }

  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: content,
      extensions: [
        lineNumbers(),
        highlightActiveLine(),
        highlightActiveLineGutter(),
        EditorState.allowMultipleSelections.of(true),
        drawSelection(),
        rectangularSelection(),
        crosshairCursor(),
        bracketMatching(),
        foldGutter({ openText: "⌄", closedText: "›" }),
        highlightSelectionMatches(),
        history(),
        syntaxHighlighting(classHighlighter),
        languageForFileType(fileType),
        keymap.of([...defaultKeymap, ...historyKeymap, ...foldKeymap, ...searchKeymap, indentWithTab]),
        codeTheme,
        EditorView.updateListener.of((update) => {
          const changedByUser = update.docChanged && !update.transactions.some((tr) => tr.annotation(ownerText));
          if (update.view.composing) {
            if (changedByUser) composedUnreported = true;
          } else if (changedByUser || composedUnreported) {
            report(update.state);
          }
        }),
        EditorView.domEventHandlers({
          compositionend: () => {
            setTimeout(reportComposition, 0);
          },
        }),
        EditorView.lineWrapping,
        EditorState.tabSize.of(2),
      ],
    }),
  });
  view.focus();

  return {
    setContent(next) {
      if (next === lastReported) return;
      const current = view.state.doc.toString();
      if (next === current) return;
      view.dispatch({ changes: replacement(current, next), annotations: ownerText.of(true) });
    },
    openSearch() {
      view.focus();
      openSearchPanel(view);
    },
    closeSearch() {
      closeSearchPanel(view);
    },
    destroy() {
      view.destroy();
    },
  };
}
