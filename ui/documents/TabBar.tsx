import { useRef, useState } from "preact/hooks";
import { NewTabMenu } from "./NewTabMenu";
import { useLanguage } from "../i18n";
import type { FileType, Tab } from "./types";

export interface TabBarProps {
  tabs: readonly Tab[];
  activeTabId: string;
  onSwitch: (id: string) => void;
  onClose: (id: string) => void;
  onNew: (type: FileType) => void;
  onReorder: (from: number, to: number) => void;
}

/** The drag source's position: the one remembered at drag start, else the number in the drag data. */
export function dragSourcePosition(remembered: number | null, data: string | undefined): number | null {
  if (remembered !== null) return remembered;
  const parsed = data === undefined || data.trim() === "" ? NaN : Number(data);
  return Number.isInteger(parsed) ? parsed : null;
}

/**
 * The row of tabs above the editor: click switches, the "×" or a middle click closes,
 * dragging a tab onto another reorders, "+" offers a new tab of a chosen type.
 */
export function TabBar({ tabs, activeTabId, onSwitch, onClose, onNew, onReorder }: TabBarProps) {
  const { t } = useLanguage();
  const dragFrom = useRef<number | null>(null);
  const [dragOver, setDragOver] = useState<number | null>(null);

  const endDrag = () => {
    dragFrom.current = null;
    setDragOver(null);
  };

  const drop = (event: DragEvent, to: number) => {
    event.preventDefault();
    const from = dragSourcePosition(dragFrom.current, event.dataTransfer?.getData("text/plain"));
    endDrag();
    if (from !== null && from !== to) onReorder(from, to);
  };

  return (
    <div class="tabbar">
      <div class="tabbar-tabs">
        {tabs.map((tab, index) => {
          let className = "tabbar-tab";
          if (tab.id === activeTabId) className += " active";
          if (dragOver === index) className += " drag-over";
          return (
            <div
              key={tab.id}
              class={className}
              draggable
              onClick={() => onSwitch(tab.id)}
              onMouseDown={(event) => {
                if (event.button !== 1) return;
                event.preventDefault();
                onClose(tab.id);
              }}
              onDragStart={(event) => {
                dragFrom.current = index;
                if (event.dataTransfer) {
                  event.dataTransfer.setData("text/plain", String(index));
                  event.dataTransfer.effectAllowed = "move";
                }
              }}
              onDragOver={(event) => {
                event.preventDefault();
                if (event.dataTransfer) event.dataTransfer.dropEffect = "move";
                if (dragOver !== index) setDragOver(index);
              }}
              onDrop={(event) => drop(event, index)}
              onDragEnd={endDrag}
            >
              {tab.isModified && <span class="tabbar-tab-dot" />}
              <span class="tabbar-tab-name">{tab.fileName}</span>
              <button
                type="button"
                class="tabbar-tab-close"
                title={t("tab.close")}
                onClick={(event) => {
                  event.stopPropagation();
                  onClose(tab.id);
                }}
              >
                ×
              </button>
            </div>
          );
        })}
      </div>
      <NewTabMenu onNew={onNew} />
    </div>
  );
}
