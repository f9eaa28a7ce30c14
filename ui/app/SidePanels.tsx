// The file tree and the outline sidebar, each loaded the first time it is needed so that
// start-up pays nothing for a panel it does not show.
import { useEffect, useState } from "preact/hooks";
import type { HostClient, SettingsStore } from "../host";
import type { FileTreeModel } from "../documents/fileTree";

type FileTreeModule = typeof import("../documents/fileTree");
type OutlineModule = typeof import("../editing/outline");

/** The file tree's model and component once loaded; the model lives as long as the window. */
export interface FileTreePanel {
  readonly model: FileTreeModel;
  readonly FileTree: FileTreeModule["FileTree"];
}

export interface FileTreeLoader {
  /** Loads the panel once, reading the stored root and open folders from disk; later calls give the same panel. */
  load(): Promise<FileTreePanel>;
  /** The refresh keys' action: a loaded tree reads the disk again; one not loaded yet is loaded, which reads it. */
  refresh(): void;
}

export function createFileTreeLoader(host: HostClient, settings: SettingsStore): FileTreeLoader {
  let panel: Promise<FileTreePanel> | undefined;
  const load = () =>
    (panel ??= import("../documents/fileTree").then((module) => {
      const model = module.createFileTreeModel({ host: module.fileTreeHostOf(host), settings });
      void model.load();
      return { model, FileTree: module.FileTree };
    }));
  return {
    load,
    refresh: () => {
      if (panel) panel.then((loaded) => loaded.model.refresh()).catch(() => undefined);
      else load().catch(() => undefined);
    },
  };
}

/** What `load` gives once `wanted` has first been true; null until then. */
export function useLoadedWhen<T>(wanted: boolean, load: () => Promise<T>): T | null {
  const [loaded, setLoaded] = useState<T | null>(null);
  useEffect(() => {
    if (!wanted || loaded !== null) return;
    let current = true;
    load().then(
      (value) => current && setLoaded(() => value),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [wanted, load]);
  return loaded;
}

export interface FileTreeSlotProps {
  visible: boolean;
  loader: FileTreeLoader;
  onOpenFile: (path: string) => void;
}

/** The file tree while `visible`; hidden, it draws nothing and its model keeps the tree. */
export function FileTreeSlot({ visible, loader, onOpenFile }: FileTreeSlotProps) {
  const panel = useLoadedWhen(visible, loader.load);
  if (!visible || panel === null) return null;
  return <panel.FileTree model={panel.model} onOpenFile={onOpenFile} />;
}

const loadOutline = (): Promise<OutlineModule> => import("../editing/outline");

export interface OutlineSlotProps {
  visible: boolean;
  markdown: string;
  onChange?: (text: string) => void;
}

/** The outline sidebar while `visible`; hidden, it is not made at all and reads nothing. */
export function OutlineSlot({ visible, markdown, onChange }: OutlineSlotProps) {
  const outline = useLoadedWhen(visible, loadOutline);
  if (!visible || outline === null) return null;
  return <outline.OutlineSidebar markdown={markdown} onChange={onChange} />;
}
