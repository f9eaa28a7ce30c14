import type { Editor as Milkdown } from "@milkdown/kit/core";
import type { EditorView } from "@milkdown/kit/prose/view";
import { editorViewCtx } from "@milkdown/kit/core";
import type { RefObject } from "preact";
import { useEffect, useLayoutEffect, useRef } from "preact/hooks";
import type { EditorHandle } from "../editorHandle";
import { setWritingMode } from "./behaviours";
import { createEditorHandle } from "./handle";
import { registerHeadingScroll } from "./headingScroll";
import { createEditorInstance } from "./instance";
import { redrawLocalImages } from "./localImages";

export interface EditorProps {
  /** The tab's Markdown; a new value without a new `fileVersion` only becomes the current Markdown. */
  content: string;
  /** The tab's reload counter: a new value builds the document anew from `content`. */
  fileVersion: number;
  /** The tab's file, against whose folder relative pictures are shown; null when untitled. */
  filePath: string | null;
  /** The document's font size in pixels; code blocks keep their own. */
  fontSize: number;
  writingMode: boolean;
  /** Receives the whole Markdown, front matter included, 200 ms after the user's last change. */
  onChange: (markdown: string) => void;
  /** Opens a link target with the system (Ctrl+click on a link). */
  onOpenLink: (url: string) => void;
  /** Filled with the editor's handle while it is mounted, emptied when it goes. */
  handleRef?: RefObject<EditorHandle>;
}

/**
 * The WYSIWYG Markdown editor. Builds a Milkdown instance in its element on mount and on
 * every new `fileVersion` (destroying the previous one), reports each change the user
 * makes as the whole Markdown and never the changes it makes itself while loading, and
 * keeps a front-matter block at the head of the text out of the editable document and
 * unchanged in every report.
 */
export function Editor({ content, fileVersion, filePath, fontSize, writingMode, onChange, onOpenLink, handleRef }: EditorProps) {
  const element = useRef<HTMLDivElement>(null);
  const instance = useRef<Milkdown | null>(null);
  const markdown = useRef(content);
  const reportTo = useRef(onChange);
  reportTo.current = onChange;
  const writingModeNow = useRef(writingMode);
  const openLink = useRef(onOpenLink);
  openLink.current = onOpenLink;
  const documentPath = useRef(filePath);
  documentPath.current = filePath;
  const readyView = useRef<EditorView | null>(null);
  const viewWatchers = useRef(new Set<(view: EditorView | null) => void>());
  const showView = (next: EditorView | null) => {
    readyView.current = next;
    viewWatchers.current.forEach((watcher) => watcher(next));
  };

  // The owner's text is the current Markdown at every redraw.
  markdown.current = content;

  useLayoutEffect(() => {
    if (!handleRef) return;
    handleRef.current = createEditorHandle({
      instance: () => instance.current,
      markdown: () => markdown.current,
      watchView: (watcher) => {
        viewWatchers.current.add(watcher);
        watcher(readyView.current);
        return () => viewWatchers.current.delete(watcher);
      },
    });
    return () => {
      handleRef.current = null;
    };
  }, [handleRef]);

  // Built before the browser paints: the first frame of a new view then shows its document
  // rather than an empty area the document fills a frame or more later.
  useLayoutEffect(() => {
    const live = createEditorInstance({
      root: element.current!,
      text: markdown.current,
      report: (text) => reportTo.current(text),
      current: (text) => (markdown.current = text),
      currentMarkdown: () => markdown.current,
      openLink: (url) => openLink.current(url),
      documentPath: () => documentPath.current,
    });
    let unregisterScroll: (() => void) | undefined;
    live.ready.then(
      (editor) => {
        instance.current = editor;
        const view = editor.ctx.get(editorViewCtx);
        setWritingMode(view, writingModeNow.current);
        unregisterScroll = registerHeadingScroll(element.current!, view);
        showView(view);
      },
      () => undefined,
    );
    return () => {
      instance.current = null;
      showView(null);
      unregisterScroll?.();
      live.destroy();
    };
  }, [fileVersion]);

  // Saved into another folder: relative pictures now lie beside the new file.
  useEffect(() => {
    if (instance.current) redrawLocalImages(instance.current.ctx.get(editorViewCtx));
  }, [filePath]);

  useEffect(() => {
    writingModeNow.current = writingMode;
    if (instance.current) setWritingMode(instance.current.ctx.get(editorViewCtx), writingMode);
  }, [writingMode]);

  return (
    <div
      ref={element}
      class={writingMode ? "editor-content writing-mode" : "editor-content"}
      style={{ fontSize: `${fontSize}px` }}
    />
  );
}
