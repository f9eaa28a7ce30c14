import { useEffect, useState } from "preact/hooks";
import { useLanguage } from "../../i18n";
import type { FileTreeModel, FileTreeState } from "./fileTreeModel";
import type { TreeEntry } from "./treeEntries";

export interface FileTreeProps {
  model: FileTreeModel;
  /** Opens a file row's path (forward slashes) in a tab. */
  onOpenFile: (path: string) => void;
}

function useTreeState(model: FileTreeModel): FileTreeState {
  const [state, setState] = useState(model.state.get);
  useEffect(() => {
    setState(model.state.get);
    return model.state.subscribe((next) => setState(() => next));
  }, [model]);
  return state;
}

function RefreshIcon() {
  return (
    <svg width="14" height="14" viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" aria-hidden="true">
      <path d="M13.5 8a5.5 5.5 0 0 1-9.9 3.3M2.5 8a5.5 5.5 0 0 1 9.9-3.3" />
      <path d="M12.8 1.8v3h-3M3.2 14.2v-3h3" />
    </svg>
  );
}

interface LevelProps {
  entries: readonly TreeEntry[];
  truncated: boolean;
  onFolder: (path: string) => void;
  onFile: (path: string) => void;
}

function LimitNotice() {
  const { t } = useLanguage();
  return <div class="file-tree-limit">{t("fileTree.truncated")}</div>;
}

function TreeLevelRows({ entries, truncated, onFolder, onFile }: LevelProps) {
  return (
    <>
      {entries.map((entry) =>
        entry.isDir ? (
          <div key={entry.path}>
            <div class="file-tree-item file-tree-dir" title={entry.path} onClick={() => onFolder(entry.path)}>
              <span class="file-tree-arrow">{entry.expanded ? "▾" : "▸"}</span>
              <span class="file-tree-icon">📁</span>
              {entry.name}
            </div>
            {entry.expanded && (
              <div class="file-tree-children">
                <TreeLevelRows entries={entry.children} truncated={entry.truncated} onFolder={onFolder} onFile={onFile} />
              </div>
            )}
          </div>
        ) : (
          <div key={entry.path} class="file-tree-item file-tree-file" title={entry.path} onClick={() => onFile(entry.path)}>
            <span class="file-tree-icon">📄</span>
            {entry.name}
          </div>
        ),
      )}
      {truncated && <LimitNotice />}
    </>
  );
}

/**
 * The file tree panel: a header with the refresh and open-folder buttons, the root path,
 * and the tree of listable files under the root, resizable by its right edge.
 */
export function FileTree({ model, onOpenFile }: FileTreeProps) {
  const { t } = useLanguage();
  const { root, entries, rootTruncated, width } = useTreeState(model);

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

  const toggle = (path: string) => void model.toggleFolder(path);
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
      <div class="file-tree-content">
        {root === null ? (
          <div class="file-tree-empty" onClick={chooseRoot}>
            {t("fileTree.pleaseOpen")}
          </div>
        ) : (
          <TreeLevelRows entries={entries} truncated={rootTruncated} onFolder={toggle} onFile={onOpenFile} />
        )}
      </div>
    </div>
  );
}
