import type { ComponentType } from "preact";
import type { Tab } from "../documents";
import { PlainTextEditor } from "../editing";
import type { EditorKind } from "./editorChoice";

/** What every view of the editor area gets: the tab's text when made, and the change callback. */
export interface EditorViewProps {
  text: string;
  onChange: (text: string) => void;
}

// One view per kind. The HTML preview, the code editor and the WYSIWYG editor take their
// places here; until they exist the plain-text editor stands in for them.
const VIEWS: Readonly<Record<EditorKind, ComponentType<EditorViewProps>>> = {
  htmlPreview: PlainTextEditor,
  code: PlainTextEditor,
  plainText: PlainTextEditor,
  wysiwyg: PlainTextEditor,
};

export interface EditorAreaProps {
  tab: Tab;
  kind: EditorKind;
  onChange: (text: string) => void;
}

/** The one editor of the active tab, made anew for another tab, a reload or another kind of view. */
export function EditorArea({ tab, kind, onChange }: EditorAreaProps) {
  const View = VIEWS[kind];
  return <View key={`${tab.id}:${tab.fileVersion}:${kind}`} text={tab.content} onChange={onChange} />;
}
