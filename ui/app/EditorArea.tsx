import { Fragment } from "preact";
import type { RefObject, VNode } from "preact";
import type { Tab } from "../documents";
import { Editor, PendingText, loadCodeEditor, loadSourceEditor } from "../editing";
import type { CodeEditorHandle, EditorHandle } from "../editing";
import { loadHtmlPreview } from "../output";
import type { EditorKind } from "./editorChoice";
import { lazyView } from "./lazyView";

/** What every view of the editor area but the WYSIWYG editor is made from. */
export interface EditorViewProps {
  tab: Tab;
  onChange: (text: string) => void;
  codeEditorRef: RefObject<CodeEditorHandle>;
  onOpenInBrowser: (html: string) => void;
}

// The views besides the WYSIWYG editor load when first shown, the tab's text standing in meanwhile.
const SourceEditor = lazyView(loadSourceEditor, PendingText);
const CodeEditor = lazyView(loadCodeEditor, PendingText);
const HtmlPreview = lazyView(loadHtmlPreview, PendingText);

// One view per kind.
const VIEWS: Readonly<Record<Exclude<EditorKind, "wysiwyg">, (props: EditorViewProps) => VNode>> = {
  htmlPreview: ({ tab, onOpenInBrowser }) => <HtmlPreview content={tab.content} onOpenInBrowser={onOpenInBrowser} />,
  code: ({ tab, onChange, codeEditorRef }) => <CodeEditor content={tab.content} fileType={tab.fileType} onChange={onChange} handleRef={codeEditorRef} />,
  plainText: ({ tab, onChange }) => <SourceEditor content={tab.content} onChange={onChange} />,
};

export interface EditorAreaProps {
  tab: Tab;
  kind: EditorKind;
  fontSize: number;
  writingMode: boolean;
  /** Holds the WYSIWYG editor's handle while that editor shows. */
  editorRef: RefObject<EditorHandle>;
  /** Holds the code editor's handle while that editor shows. */
  codeEditorRef: RefObject<CodeEditorHandle>;
  /** A view's change report, with the id of the tab the view showed (the Markdown editor reports late, possibly after a switch). */
  onChange: (tabId: string, text: string) => void;
  onOpenLink: (url: string) => void;
  onOpenInBrowser: (html: string) => void;
}

/**
 * The one editor of the active tab, made anew for another tab or another kind of view.
 * The WYSIWYG editor rebuilds its document itself when the tab's file version moves; the
 * other views are made anew for it.
 */
export function EditorArea({ tab, kind, fontSize, writingMode, editorRef, codeEditorRef, onChange, onOpenLink, onOpenInBrowser }: EditorAreaProps) {
  const report = (text: string) => onChange(tab.id, text);
  if (kind === "wysiwyg") {
    return (
      <Editor
        key={`${tab.id}:${kind}`}
        content={tab.content}
        fileVersion={tab.fileVersion}
        filePath={tab.filePath}
        fontSize={fontSize}
        writingMode={writingMode}
        onChange={report}
        onOpenLink={onOpenLink}
        handleRef={editorRef}
      />
    );
  }
  return <Fragment key={`${tab.id}:${tab.fileVersion}:${kind}`}>{VIEWS[kind]({ tab, onChange: report, codeEditorRef, onOpenInBrowser })}</Fragment>;
}
