import type { ComponentChildren, RefObject } from "preact";
import type { EditorHandle } from "../editing";
import { useLanguage } from "../i18n";

interface ToolbarButton {
  face: ComponentChildren;
  tooltip: string;
  run: (editor: EditorHandle) => void;
}

const GROUPS: readonly (readonly ToolbarButton[])[] = [
  [
    { face: <b>B</b>, tooltip: "toolbar.bold", run: (e) => e.bold() },
    { face: <i>I</i>, tooltip: "toolbar.italic", run: (e) => e.italic() },
    { face: <s>S</s>, tooltip: "toolbar.strikethrough", run: (e) => e.strikethrough() },
    { face: <code>{"</>"}</code>, tooltip: "toolbar.inlineCode", run: (e) => e.inlineCode() },
  ],
  [
    { face: "H1", tooltip: "toolbar.heading1", run: (e) => e.heading(1) },
    { face: "H2", tooltip: "toolbar.heading2", run: (e) => e.heading(2) },
    { face: "H3", tooltip: "toolbar.heading3", run: (e) => e.heading(3) },
  ],
  [
    { face: "• List", tooltip: "toolbar.bulletList", run: (e) => e.bulletList() },
    { face: "1. List", tooltip: "toolbar.orderedList", run: (e) => e.orderedList() },
    { face: "“ Quote", tooltip: "toolbar.blockquote", run: (e) => e.blockquote() },
  ],
  [
    { face: "Code", tooltip: "toolbar.codeBlock", run: (e) => e.codeBlock() },
    { face: "Table", tooltip: "toolbar.table", run: (e) => e.insertTable() },
    { face: "—", tooltip: "toolbar.horizontalRule", run: (e) => e.horizontalRule() },
    { face: "Link", tooltip: "toolbar.link", run: (e) => e.toggleLink() },
  ],
];

export interface ToolbarProps {
  /** The WYSIWYG editor's handle; empty while another view shows the tab, and then presses do nothing. */
  editorRef: RefObject<EditorHandle>;
}

/** The fourteen formatting buttons in four groups. The shell leaves it out in source and focus mode. */
export function Toolbar({ editorRef }: ToolbarProps) {
  const { t } = useLanguage();
  return (
    <div class="toolbar">
      {GROUPS.map((group, index) => [
        index > 0 && <div key={`divider-${index}`} class="toolbar-divider" />,
        <div key={`group-${index}`} class="toolbar-group">
          {group.map((button) => (
            <button
              key={button.tooltip}
              type="button"
              title={t(button.tooltip)}
              // Keeps the editor's selection, which a focused button would take away.
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => {
                if (editorRef.current) button.run(editorRef.current);
              }}
            >
              {button.face}
            </button>
          ))}
        </div>,
      ])}
    </div>
  );
}
