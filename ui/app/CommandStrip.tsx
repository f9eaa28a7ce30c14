import { fileNameOf } from "../documents";

/** How many recent files the strip offers. */
export const RECENT_FILES_SHOWN = 5;

export interface CommandStripProps {
  recentFiles: readonly string[];
  onOpen: () => void;
  onSave: () => void;
  onSaveAs: () => void;
  onOpenRecent: (path: string) => void;
}

/** The row of file commands above the tabs: Open, Save, Save As and the latest recent files. */
export function CommandStrip({ recentFiles, onOpen, onSave, onSaveAs, onOpenRecent }: CommandStripProps) {
  return (
    <div class="command-strip">
      <button type="button" class="command-strip-button" onClick={onOpen}>
        Open
      </button>
      <button type="button" class="command-strip-button" onClick={onSave}>
        Save
      </button>
      <button type="button" class="command-strip-button" onClick={onSaveAs}>
        Save As
      </button>
      <div class="command-strip-recent">
        {recentFiles.slice(0, RECENT_FILES_SHOWN).map((path) => (
          <button key={path} type="button" class="command-strip-recent-item" title={path} onClick={() => onOpenRecent(path)}>
            {fileNameOf(path)}
          </button>
        ))}
      </div>
    </div>
  );
}
