import { EditorView } from "@codemirror/view";

const SELECTION_MATCH = "rgba(21, 93, 252, 0.15)";
const FOCUSED_SELECTION = "rgba(21, 93, 252, 0.25)";
const FOCUS_BLUE = "#155dfc";

/** The code editor's look on top of CodeMirror's base theme; every colour but the blues comes from the theme variables. */
export const codeTheme = EditorView.theme({
  "&": {
    flex: "1",
    height: "100%",
    fontSize: "14px",
    backgroundColor: "var(--bg)",
    color: "var(--text)",
  },
  "&.cm-focused": { outline: "none" },
  ".cm-content": {
    fontFamily: "'Cascadia Code', 'Fira Code', 'Consolas', 'Monaco', monospace",
    lineHeight: "1.7",
    padding: "16px 0",
    caretColor: "var(--text)",
  },
  ".cm-gutters": {
    backgroundColor: "var(--bg-secondary)",
    color: "var(--text-muted, #999)",
    border: "none",
    borderRight: "1px solid var(--border)",
  },
  ".cm-activeLine": { backgroundColor: "var(--bg-hover, rgba(0,0,0,0.03))" },
  ".cm-activeLineGutter": { backgroundColor: "var(--bg-hover, rgba(0,0,0,0.05))" },
  ".cm-selectionMatch": { backgroundColor: SELECTION_MATCH },
  "&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, &.cm-focused .cm-selectionBackground": {
    backgroundColor: FOCUSED_SELECTION,
  },
  ".cm-cursor, .cm-dropCursor": { borderLeftColor: "var(--text)" },
  ".cm-foldGutter .cm-gutterElement": { cursor: "pointer" },
  ".cm-scroller": { overflow: "auto" },
  ".cm-panels": {
    backgroundColor: "var(--bg-secondary)",
    color: "var(--text)",
  },
  ".cm-panels.cm-panels-top": { borderTop: "1px solid var(--border)" },
  ".cm-panels.cm-panels-bottom": { borderTop: "1px solid var(--border)" },
  ".cm-search": {
    padding: "10px 12px",
    fontFamily: "'Pretendard Variable', -apple-system, 'Segoe UI', sans-serif",
    fontSize: "13px",
    display: "flex",
    flexWrap: "wrap",
    alignItems: "center",
    gap: "6px",
  },
  ".cm-search .cm-textfield": {
    backgroundColor: "var(--bg)",
    color: "var(--text)",
    border: "1px solid var(--border)",
    borderRadius: "7px",
    padding: "5px 10px",
    fontSize: "13px",
    fontFamily: "inherit",
    outline: "none",
    minWidth: "180px",
  },
  ".cm-search .cm-textfield:focus": { borderColor: FOCUS_BLUE },
  ".cm-search .cm-button": {
    backgroundColor: "var(--bg)",
    backgroundImage: "none",
    color: "var(--text)",
    border: "1px solid var(--border)",
    borderRadius: "7px",
    padding: "5px 11px",
    fontSize: "13px",
    fontFamily: "inherit",
    cursor: "pointer",
    transition: "background-color 0.12s, border-color 0.12s",
  },
  ".cm-search .cm-button:hover": {
    backgroundColor: "var(--bg-hover, rgba(127,127,127,0.12))",
    borderColor: FOCUS_BLUE,
  },
  ".cm-search label": {
    fontSize: "12.5px",
    color: "var(--text-muted, #888)",
    display: "inline-flex",
    alignItems: "center",
    gap: "4px",
    cursor: "pointer",
  },
  ".cm-search input[type=checkbox]": { accentColor: FOCUS_BLUE },
  ".cm-search button[name=close]": {
    position: "absolute",
    top: "6px",
    right: "10px",
    width: "22px",
    height: "22px",
    lineHeight: "20px",
    fontSize: "18px",
    border: "none",
    background: "none",
    color: "var(--text-muted, #888)",
    borderRadius: "5px",
    padding: "0",
    cursor: "pointer",
  },
  ".cm-search button[name=close]:hover": {
    backgroundColor: "var(--bg-hover, rgba(127,127,127,0.15))",
    color: "var(--text)",
  },
});
