// The CodeMirror side of the code editor, in a chunk of its own that is loaded the first
// time a code tab is shown (see CodeEditor.tsx).
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { bracketMatching, foldGutter, foldKeymap, syntaxHighlighting } from "@codemirror/language";
import { closeSearchPanel, highlightSelectionMatches, openSearchPanel, searchKeymap } from "@codemirror/search";
import { EditorState } from "@codemirror/state";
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
import { createReportingView } from "./reportingView";

export { languageForFileType } from "./languages";

/** A code editor view as its component drives it. */
export interface CodeView {
  /** Shows `content` unless it is the text the view last reported (its own change coming back). */
  setContent(content: string): void;
  openSearch(): void;
  closeSearch(): void;
  destroy(): void;
}

/**
 * Makes a code editor view in `parent` showing `content` in the language of `fileType`,
 * focused, reporting the user's changes as `createReportingView` does.
 */
export function createCodeView(parent: HTMLElement, content: string, fileType: FileType, onChange: (text: string) => void): CodeView {
  const { view, setContent, destroy } = createReportingView(
    parent,
    content,
    [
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
      EditorView.lineWrapping,
      EditorState.tabSize.of(2),
    ],
    onChange,
  );
  return {
    setContent,
    openSearch() {
      view.focus();
      openSearchPanel(view);
    },
    closeSearch() {
      closeSearchPanel(view);
    },
    destroy,
  };
}
