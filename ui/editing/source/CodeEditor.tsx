import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { RefObject } from "preact";
import type { FileType } from "../../documents";
import type { CodeEditorHandle } from "./codeEditorHandle";
import type { CodeView } from "./codeView";

type CodeViewModule = typeof import("./codeView");

// CodeMirror and its languages load the first time a code tab shows, not at start-up.
let loading: Promise<CodeViewModule> | null = null;
let loaded: CodeViewModule | null = null;

function loadCodeView(): Promise<CodeViewModule> {
  loading ??= import("./codeView").then(
    (module) => (loaded = module),
    (error) => {
      // A later tab may try again.
      loading = null;
      throw error;
    },
  );
  return loading;
}

export interface CodeEditorProps {
  content: string;
  fileType: FileType;
  /** Called with the whole text after every change the user makes. */
  onChange: (text: string) => void;
  /** Holds the editor's handle while its view exists. */
  handleRef: RefObject<CodeEditorHandle>;
}

/**
 * The code editor of one tab. The first time, while its code loads, the text shows in a
 * plain block that cannot be edited; the editor replaces it as soon as it is there.
 */
export function CodeEditor({ content, fileType, onChange, handleRef }: CodeEditorProps) {
  const container = useRef<HTMLDivElement>(null);
  const codeView = useRef<CodeView | null>(null);
  const latest = useRef({ content, onChange });
  latest.current = { content, onChange };
  const [ready, setReady] = useState(loaded !== null);

  useEffect(() => {
    if (!ready) {
      let live = true;
      loadCodeView().then(
        () => live && setReady(true),
        () => undefined,
      );
      return () => {
        live = false;
      };
    }
  }, [ready]);

  // A new view for every file type; the old one goes with its undo history.
  useLayoutEffect(() => {
    if (!ready || !loaded || !container.current) return;
    const view = loaded.createCodeView(container.current, latest.current.content, fileType, (text) => latest.current.onChange(text));
    const handle: CodeEditorHandle = { openSearch: () => view.openSearch(), closeSearch: () => view.closeSearch() };
    codeView.current = view;
    handleRef.current = handle;
    return () => {
      view.destroy();
      codeView.current = null;
      if (handleRef.current === handle) handleRef.current = null;
    };
  }, [ready, fileType, handleRef]);

  useLayoutEffect(() => {
    codeView.current?.setContent(content);
  }, [content]);

  // The container has no children of its own: CodeMirror's elements are the only ones in it.
  if (!ready) return <pre class="code-editor-pending">{content}</pre>;
  return <div ref={container} class="code-editor-container" />;
}
