// The plain text view of texts too large for a text area, in the chunk that holds
// CodeMirror: a text area lays out and measures its whole text on every change, which
// stops the window for seconds once the text runs to megabytes, while CodeMirror draws
// only the lines near the visible part (and only the visible part of very long lines).
import { history, historyKeymap, standardKeymap } from "@codemirror/commands";
import { EditorState } from "@codemirror/state";
import type { StateCommand } from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";
import { documentOf } from "./documentOf";
import { createReportingView } from "./reportingView";
import type { ReportingView } from "./reportingView";
import { TAB_TEXT } from "./tabText";

const FIELD_ELEMENT = "large-text-field";

/**
 * The element of the large text view, of class `source-editor` like the text area it
 * stands in for, and answering like one: `value`, `selectionStart`, `selectionEnd`,
 * `setSelectionRange` and `focus`, so that whatever works on the plain text field works
 * on either. It is also the element that scrolls.
 */
class LargeTextField extends HTMLElement {
  view: EditorView | null = null;

  get value(): string {
    return this.view?.state.doc.toString() ?? "";
  }

  get selectionStart(): number {
    return this.view?.state.selection.main.from ?? 0;
  }

  get selectionEnd(): number {
    return this.view?.state.selection.main.to ?? 0;
  }

  setSelectionRange(start: number, end: number): void {
    this.view?.dispatch({ selection: { anchor: start, head: end }, scrollIntoView: true });
  }

  override focus(): void {
    this.view?.focus();
  }
}

if (!customElements.get(FIELD_ELEMENT)) customElements.define(FIELD_ELEMENT, LargeTextField);

const insertTabText: StateCommand = ({ state, dispatch }) => {
  dispatch(state.update(state.replaceSelection(TAB_TEXT), { scrollIntoView: true, userEvent: "input" }));
  return true;
};

// The text area's look (its class's rules) holds; CodeMirror's own font, spacing and focus ring give way to it.
const fieldTheme = EditorView.theme({
  "&": { color: "inherit", backgroundColor: "transparent" },
  "&.cm-focused": { outline: "none" },
  ".cm-scroller": { fontFamily: "inherit", lineHeight: "inherit", overflow: "visible" },
  ".cm-content": { padding: "0", caretColor: "var(--text)" },
  ".cm-line": { padding: "0" },
});

/**
 * Makes the large text view in `parent` showing `content`, focused; it edits as the text
 * area does (Tab types two spaces) and reports the user's changes as `createReportingView`
 * does.
 */
export async function createLargeTextView(parent: HTMLElement, content: string, onChange: (text: string) => void): Promise<ReportingView> {
  const doc = await documentOf(content);
  const field = document.createElement(FIELD_ELEMENT) as LargeTextField;
  field.className = "source-editor";
  parent.appendChild(field);
  const reporting = createReportingView(
    field,
    doc,
    [
      history(),
      keymap.of([{ key: "Tab", run: insertTabText, shift: insertTabText }, ...standardKeymap, ...historyKeymap]),
      EditorView.lineWrapping,
      EditorState.tabSize.of(2),
      fieldTheme,
    ],
    onChange,
  );
  field.view = reporting.view;
  return {
    ...reporting,
    destroy() {
      reporting.destroy();
      field.remove();
    },
  };
}
