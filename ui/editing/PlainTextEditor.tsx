import { useLayoutEffect, useRef } from "preact/hooks";

export interface PlainTextEditorProps {
  /** The text shown when the editor is made; later changes of it are not shown. */
  text: string;
  /** Called with the whole text after every change the user makes. */
  onChange: (text: string) => void;
}

/**
 * A plain text area for one tab. It owns its text once made, so the caller gives it a
 * `key` of the tab id and file version to get a fresh editor for a switch or a reload.
 */
export function PlainTextEditor({ text, onChange }: PlainTextEditorProps) {
  const ref = useRef<HTMLTextAreaElement>(null);
  const initialText = useRef(text);

  useLayoutEffect(() => {
    if (ref.current) ref.current.value = initialText.current;
  }, []);

  return (
    <textarea
      ref={ref}
      class="plain-text-editor"
      spellcheck={false}
      onInput={(event) => onChange(event.currentTarget.value)}
    />
  );
}
