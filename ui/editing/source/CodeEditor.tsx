import { useLayoutEffect, useRef } from "preact/hooks";
import type { RefObject } from "preact";
import type { FileType } from "../../documents";
import type { CodeEditorHandle } from "./codeEditorHandle";
import { createCodeView } from "./codeView";
import type { CodeView } from "./codeView";

export interface CodeEditorProps {
  content: string;
  fileType: FileType;
  /** Called with the whole text after every change the user makes. */
  onChange: (text: string) => void;
  /** Holds the editor's handle while its view exists. */
  handleRef: RefObject<CodeEditorHandle>;
}

/** The code editor of one tab: a CodeMirror view, made anew for another file type. */
export function CodeEditor({ content, fileType, onChange, handleRef }: CodeEditorProps) {
  const container = useRef<HTMLDivElement>(null);
  const codeView = useRef<CodeView | null>(null);
  const latest = useRef({ content, onChange });
  latest.current = { content, onChange };

  // The old view goes with its undo history.
  useLayoutEffect(() => {
    if (!container.current) return;
    const view = createCodeView(container.current, latest.current.content, fileType, (text) => latest.current.onChange(text));
    const handle: CodeEditorHandle = { openSearch: () => view.openSearch(), closeSearch: () => view.closeSearch() };
    codeView.current = view;
    handleRef.current = handle;
    return () => {
      view.destroy();
      codeView.current = null;
      if (handleRef.current === handle) handleRef.current = null;
    };
  }, [fileType, handleRef]);

  useLayoutEffect(() => {
    codeView.current?.setContent(content);
  }, [content]);

  // No children of its own: CodeMirror's elements are the only ones in it.
  return <div ref={container} class="code-editor-container" />;
}
