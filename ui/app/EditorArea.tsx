import type { ComponentType, RefObject } from "preact";
import type { Tab } from "../documents";
import { Editor, PlainTextEditor } from "../editing";
import type { EditorHandle } from "../editing";
import type { EditorKind } from "./editorChoice";

/** What every view of the editor area but the WYSIWYG editor gets: the tab's text when made, and the change callback. */
export interface EditorViewProps {
  text: string;
  onChange: (text: string) => void;
}

// One view per kind. The HTML preview and the code editor take their places here; until
// they exist the plain-text editor stands in for them.
const VIEWS: Readonly<Record<Exclude<EditorKind, "wysiwyg">, ComponentType<EditorViewProps>>> = {
  htmlPreview: PlainTextEditor,
  code: PlainTextEditor,
  plainText: PlainTextEditor,
};

export interface EditorAreaProps {
  tab: Tab;
  kind: EditorKind;
  fontSize: number;
  writingMode: boolean;
  /** Holds the WYSIWYG editor's handle while that editor shows. */
  editorRef: RefObject<EditorHandle>;
  /** A view's change report, with the id of the tab the view showed (the Markdown editor reports late, possibly after a switch). */
  onChange: (tabId: string, text: string) => void;
  onOpenLink: (url: string) => void;
}

/**
 * The one editor of the active tab, made anew for another tab or another kind of view.
 * The WYSIWYG editor rebuilds its document itself when the tab's file version moves; the
 * other views are made anew for it.
 */
export function EditorArea({ tab, kind, fontSize, writingMode, editorRef, onChange, onOpenLink }: EditorAreaProps) {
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
  const View = VIEWS[kind];
  return <View key={`${tab.id}:${tab.fileVersion}:${kind}`} text={tab.content} onChange={report} />;
}
