import { memo } from "preact/compat";
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { useLanguage } from "../../i18n";
import type { FileTreeModel, FileTreeState } from "./fileTreeModel";
import { treeRows } from "./treeEntries";
import type { TreeRow } from "./treeEntries";

export interface FileTreeProps {
  model: FileTreeModel;
  /** Opens a file row's path (forward slashes) in a tab. */
  onOpenFile: (path: string) => void;
}

// Every row is this high, so that only the rows near the visible part need to exist: a
// folder of thousands of files opens as fast as a small one.
const ROW_HEIGHT = 26;
const ROW_STYLE = { height: `${ROW_HEIGHT}px`, lineHeight: `${ROW_HEIGHT - 6}px` };
// Rows drawn above and below the visible ones, so that scrolling shows no gap before the next frame.
const EXTRA_ROWS = 20;
const INDENT_PER_LEVEL = 12;

function useTreeState(model: FileTreeModel): FileTreeState {
  const [state, setState] = useState(model.state.get);
  useEffect(() => {
    setState(model.state.get);
    return model.state.subscribe((next) => setState(() => next));
  }, [model]);
  return state;
}

/** The scroll position and height of `ref`'s element, following its scrolling and resizing. */
function useViewport(ref: { current: HTMLElement | null }): { top: number; height: number } {
  const [viewport, setViewport] = useState({ top: 0, height: 0 });
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () =>
      setViewport((current) =>
        current.top === element.scrollTop && current.height === element.clientHeight ? current : { top: element.scrollTop, height: element.clientHeight },
      );
    measure();
    const resized = new ResizeObserver(measure);
    resized.observe(element);
    element.addEventListener("scroll", measure, { passive: true });
    return () => {
      resized.disconnect();
      element.removeEventListener("scroll", measure);
    };
  }, []);
  return viewport;
}

function RefreshIcon() {
  return (
    <svg width="14" height="14" viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" aria-hidden="true">
      <path d="M13.5 8a5.5 5.5 0 0 1-9.9 3.3M2.5 8a5.5 5.5 0 0 1 9.9-3.3" />
      <path d="M12.8 1.8v3h-3M3.2 14.2v-3h3" />
    </svg>
  );
}

interface RowProps {
  row: TreeRow;
  index: number;
  onFolder: (path: string) => void;
  onFile: (path: string) => void;
}

function Row({ row, index, onFolder, onFile }: RowProps) {
  const { t } = useLanguage();
  const indent = row.depth * INDENT_PER_LEVEL;
  const place = { ...ROW_STYLE, top: `${index * ROW_HEIGHT}px` };
  if (row.kind === "cut") {
    return (
      <div class="file-tree-limit" style={{ ...place, marginLeft: `${indent}px` }}>
        {t("fileTree.truncated")}
      </div>
    );
  }
  const { entry } = row;
  if (entry.isDir) {
    return (
      <div
        class="file-tree-item file-tree-dir"
        role="treeitem"
        aria-level={row.depth + 1}
        aria-expanded={entry.expanded}
        title={entry.path}
        style={{ ...place, paddingLeft: `${8 + indent}px` }}
        onClick={() => onFolder(entry.path)}
      >
        <span class="file-tree-arrow">{entry.expanded ? "▾" : "▸"}</span>
        <span class="file-tree-icon">📁</span>
        {entry.name}
      </div>
    );
  }
  return (
    <div
      class="file-tree-item file-tree-file"
      role="treeitem"
      aria-level={row.depth + 1}
      title={entry.path}
      style={{ ...place, paddingLeft: `${22 + indent}px` }}
      onClick={() => onFile(entry.path)}
    >
      <span class="file-tree-icon">📄</span>
      {entry.name}
    </div>
  );
}

interface RowsProps {
  rows: readonly TreeRow[];
  onFolder: (path: string) => void;
  onFile: (path: string) => void;
}

/** The tree's rows in one scrolling list; only those near the visible part are drawn. */
function Rows({ rows, onFolder, onFile }: RowsProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const { top, height } = useViewport(scroller);
  const first = Math.max(0, Math.floor(top / ROW_HEIGHT) - EXTRA_ROWS);
  const last = Math.min(rows.length, Math.ceil((top + height) / ROW_HEIGHT) + EXTRA_ROWS);
  return (
    <div class="file-tree-content" role="tree" ref={scroller}>
      <div class="file-tree-rows" style={{ height: `${rows.length * ROW_HEIGHT}px` }}>
        {rows.slice(first, last).map((row, offset) => (
          <Row
            key={row.kind === "entry" ? row.entry.path : `cut:${first + offset}`}
            row={row}
            index={first + offset}
            onFolder={onFolder}
            onFile={onFile}
          />
        ))}
      </div>
    </div>
  );
}

/**
 * The file tree panel: a header with the refresh and open-folder buttons, the root path,
 * and the tree of listable files under the root, resizable by its right edge. Drawn again
 * only when the tree, its width or the language changes.
 */
export const FileTree = memo(function FileTree({ model, onOpenFile }: FileTreeProps) {
  const { t } = useLanguage();
  const { root, entries, rootTruncated, width } = useTreeState(model);
  const rows = useMemo(() => treeRows(entries, rootTruncated), [entries, rootTruncated]);

  function startResize(event: MouseEvent) {
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = width;
    document.body.style.cursor = "ew-resize";
    const onMove = (move: MouseEvent) => model.setWidth(startWidth + (move.clientX - startX));
    const onUp = () => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
      document.body.style.cursor = "";
      model.storeWidth();
    };
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
  }

  const chooseRoot = () => void model.chooseRoot();
  return (
    <div class="file-tree" style={{ width: `${width}px`, minWidth: `${width}px` }}>
      <div class="file-tree-resize-handle" title="드래그하여 너비 조정" onMouseDown={startResize} />
      <div class="file-tree-header">
        <span>{t("fileTree.files")}</span>
        <div class="file-tree-header-actions">
          <button
            class="file-tree-open file-tree-refresh"
            title={t("fileTree.refresh")}
            aria-label="refresh"
            disabled={root === null}
            onClick={() => void model.refresh()}
          >
            <RefreshIcon />
          </button>
          <button class="file-tree-open" title={t("fileTree.openFolder")} aria-label="open folder" onClick={chooseRoot}>
            📁
          </button>
        </div>
      </div>
      {root !== null && (
        <div class="file-tree-rootpath" title={root}>
          <bdi>📂 {root.replace(/\\/g, "/")}</bdi>
        </div>
      )}
      {root === null ? (
        <div class="file-tree-content">
          <div class="file-tree-empty" onClick={chooseRoot}>
            {t("fileTree.pleaseOpen")}
          </div>
        </div>
      ) : (
        <Rows rows={rows} onFolder={(path) => void model.toggleFolder(path)} onFile={onOpenFile} />
      )}
    </div>
  );
});
