// A CodeMirror view that reports the user's changes to its owner, shared by the code
// editor and the plain text view of large texts.
import { Annotation, EditorState } from "@codemirror/state";
import type { Extension, Text } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { registerPendingEdits } from "../pendingEdits";

// Marks the replacements that show the owner's text, so they are not reported back.
const ownerText = Annotation.define<boolean>();

const COMPOSITION_END_POLL_MS = 20;
const REPORT_PAUSE_MS = 100;

/** The one change that turns `from` into `to`: only the span between their common start and end. */
function replacement(from: string, to: string): { from: number; to: number; insert: string } {
  let start = 0;
  const shorter = Math.min(from.length, to.length);
  while (start < shorter && from.charCodeAt(start) === to.charCodeAt(start)) start++;
  let end = 0;
  while (end < shorter - start && from.charCodeAt(from.length - 1 - end) === to.charCodeAt(to.length - 1 - end)) end++;
  return { from: start, to: from.length - end, insert: to.slice(start, to.length - end) };
}

/** A CodeMirror view that reports the user's changes to its owner and shows the owner's text. */
export interface ReportingView {
  view: EditorView;
  /** Shows `content` unless it is the text the view last reported (its own change coming back). */
  setContent(content: string): void;
  destroy(): void;
}

/**
 * Makes a CodeMirror view in `parent` showing `content` with `extensions`, focused. The
 * user's changes are reported with the whole text after a pause in typing, and at once
 * before a shortcut, when the editor loses the focus or goes, and when the window asks for
 * pending edits.
 */
export function createReportingView(parent: HTMLElement, content: string | Text, extensions: Extension[], onChange: (text: string) => void): ReportingView {
  // The text the view last reported, until the owner shows another. When it comes back as
  // `content` it is the owner's copy of the view's own change and is not shown again.
  let lastReported: string | null = null;
  // Whether the user changed the text since the last report. Reports wait for a pause in
  // typing: making and counting the whole text of a large file on every key would cost
  // more than a frame. Anything that needs the text at once (a shortcut, leaving the
  // editor, closing the window) reports first; an input method's composition is reported
  // once, when it is over.
  let unreported = false;
  let reportTimer: ReturnType<typeof setTimeout> | undefined;

  function reportNow(): void {
    clearTimeout(reportTimer);
    if (!unreported) return;
    // CodeMirror may count the view as composing for a moment after the composition's end event.
    if (view.composing) {
      reportTimer = setTimeout(reportNow, COMPOSITION_END_POLL_MS);
      return;
    }
    unreported = false;
    lastReported = view.state.doc.toString();
    onChange(lastReported);
  }

  function reportAfterPause(): void {
    clearTimeout(reportTimer);
    reportTimer = setTimeout(reportNow, REPORT_PAUSE_MS);
  }

  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: content,
      extensions: [
        ...extensions,
        EditorView.updateListener.of((update) => {
          if (!update.docChanged || update.transactions.some((tr) => tr.annotation(ownerText))) return;
          unreported = true;
          if (!update.view.composing) reportAfterPause();
        }),
        EditorView.domEventHandlers({
          compositionend: () => {
            reportTimer = setTimeout(reportNow, 0);
          },
          // Before the shell's shortcuts (save, format, close, switch) act on the tab's text.
          keydown: (event) => {
            if (event.ctrlKey || event.metaKey || event.altKey) reportNow();
          },
          blur: reportNow,
        }),
      ],
    }),
  });
  view.focus();
  const unregisterFlush = registerPendingEdits(reportNow);

  return {
    view,
    setContent(next) {
      // The user's unreported typing goes first; the owner then shows it back.
      reportNow();
      if (next === lastReported) return;
      const current = view.state.doc.toString();
      if (next === current) return;
      view.dispatch({ changes: replacement(current, next), annotations: ownerText.of(true) });
      lastReported = null;
    },
    destroy() {
      unregisterFlush();
      reportNow();
      view.destroy();
    },
  };
}
