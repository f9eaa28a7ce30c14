import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { LargeTextEditor } from "./LargeTextEditor";
import { isLargeText } from "./largeText";
import { TAB_TEXT } from "./tabText";

export interface SourceEditorProps {
  content: string;
  /** Called with the whole text after every change, a composition's only at its end. */
  onChange: (text: string) => void;
}

/**
 * The plain text editor of a tab's text as it is stored: a text area, or for a text too
 * large for one the large text view, chosen when it is made (a view is not swapped while
 * the user types in it).
 */
export function SourceEditor(props: SourceEditorProps) {
  const [large] = useState(() => isLargeText(props.content));
  return large ? <LargeTextEditor {...props} /> : <TextAreaEditor {...props} />;
}

/**
 * The plain text area. It takes the focus when made; a `content` that differs from its
 * text replaces the text (not while an input method is composing, whose text would be torn).
 */
function TextAreaEditor({ content, onChange }: SourceEditorProps) {
  const area = useRef<HTMLTextAreaElement>(null);
  const composing = useRef(false);
  // The text last reported; when it comes back as `content` the field already shows it.
  const lastReported = useRef<string | null>(null);

  const latestOnChange = useRef(onChange);
  latestOnChange.current = onChange;

  function report(text: string): void {
    lastReported.current = text;
    latestOnChange.current(text);
  }

  useLayoutEffect(() => {
    const field = area.current;
    if (!field) return;
    field.focus();
    // Listened for directly: elements have no oncomposition… properties, by which the
    // view library would find these events' lower-case names.
    const start = () => {
      composing.current = true;
    };
    const end = () => {
      composing.current = false;
      report(field.value);
    };
    field.addEventListener("compositionstart", start);
    field.addEventListener("compositionend", end);
    return () => {
      field.removeEventListener("compositionstart", start);
      field.removeEventListener("compositionend", end);
    };
  }, []);

  useLayoutEffect(() => {
    const field = area.current;
    if (!field || composing.current || content === lastReported.current || content === field.value) return;
    field.value = content;
  }, [content]);

  function insertTab(field: HTMLTextAreaElement): void {
    // Typed through the editing command, the spaces join the field's own undo history and
    // raise the input event that reports them.
    if (document.execCommand("insertText", false, TAB_TEXT)) return;
    field.setRangeText(TAB_TEXT, field.selectionStart, field.selectionEnd, "end");
    report(field.value);
  }

  return (
    <textarea
      ref={area}
      class="source-editor"
      spellcheck={false}
      onInput={(event) => {
        if (!composing.current && !event.isComposing) report(event.currentTarget.value);
      }}
      onKeyDown={(event) => {
        if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
        event.preventDefault();
        insertTab(event.currentTarget);
      }}
    />
  );
}
