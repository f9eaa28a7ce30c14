import { useLayoutEffect, useRef } from "preact/hooks";
import type { ReportingView } from "./reportingView";
import type { SourceEditorProps } from "./SourceEditor";

function loadLargeTextView() {
  return import("./largeTextView").then((module) => module.createLargeTextView);
}

/**
 * The plain text editor of a text too large for a text area: a view that draws only what
 * is near the visible part, loaded with CodeMirror when first needed.
 */
export function LargeTextEditor({ content, onChange }: SourceEditorProps) {
  const container = useRef<HTMLDivElement>(null);
  const textView = useRef<ReportingView | null>(null);
  const latest = useRef({ content, onChange });
  latest.current = { content, onChange };

  useLayoutEffect(() => {
    let gone = false;
    // A failed load leaves the tab's text as it was; the next visit tries again.
    loadLargeTextView()
      .then(async (create) => {
        if (gone || !container.current) return;
        const shown = latest.current.content;
        const made = await create(container.current, shown, (text) => latest.current.onChange(text));
        if (gone) {
          made.destroy();
          return;
        }
        textView.current = made;
        // The tab's text may have changed while the view was being made.
        if (latest.current.content !== shown) made.setContent(latest.current.content);
      })
      .catch(() => undefined);
    return () => {
      gone = true;
      textView.current?.destroy();
      textView.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    textView.current?.setContent(content);
  }, [content]);

  return <div ref={container} class="large-text-container" />;
}
