import type { RefObject } from "preact";
import type { EditorHandle } from "../editing";
import { useLoadedWhen } from "./SidePanels";

const loadFind = () => import("../editing/find");

export interface FindBarSlotProps {
  visible: boolean;
  replaceMode: boolean;
  onClose: () => void;
  editorRef: RefObject<EditorHandle>;
  editorKey: string;
}

/**
 * Where the find bar lives: loaded when first shown, then kept, hidden or not, so that its
 * fields last as long as the window.
 */
export function FindBarSlot(props: FindBarSlotProps) {
  const find = useLoadedWhen(props.visible, loadFind);
  return find && <find.FindReplaceBar {...props} />;
}
