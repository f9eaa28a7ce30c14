import { useEffect, useRef, useState } from "preact/hooks";
import { useLanguage } from "../i18n";
import type { FileType } from "./types";
import { FILE_TYPES } from "./types";

interface MenuPosition {
  left: number;
  top: number;
}

/**
 * The "+" button and its menu of the seven file types. The menu sits 2 px below the
 * button's left edge, fixed to the window; a click elsewhere or Escape closes it.
 */
export function NewTabMenu({ onNew }: { onNew: (type: FileType) => void }) {
  const { t } = useLanguage();
  const [position, setPosition] = useState<MenuPosition | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const open = position !== null;

  useEffect(() => {
    if (!open) return;
    const onClick = (event: MouseEvent) => {
      const target = event.target as Node;
      // The button toggles by itself; clicks inside the menu other than on an item do nothing.
      if (buttonRef.current?.contains(target) || menuRef.current?.contains(target)) return;
      setPosition(null);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setPosition(null);
    };
    window.addEventListener("click", onClick);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("click", onClick);
      window.removeEventListener("keydown", onKey);
    };
  }, [open]);

  const toggle = () => {
    if (open || !buttonRef.current) {
      setPosition(null);
      return;
    }
    const rect = buttonRef.current.getBoundingClientRect();
    setPosition({ left: rect.left, top: rect.bottom + 2 });
  };

  const choose = (type: FileType) => {
    setPosition(null);
    onNew(type);
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        class={open ? "tabbar-new open" : "tabbar-new"}
        title={t("tab.newTab")}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={toggle}
      >
        +
      </button>
      {position && (
        <div
          ref={menuRef}
          class="tabbar-new-menu"
          role="menu"
          style={{ position: "fixed", left: `${position.left}px`, top: `${position.top}px` }}
        >
          {FILE_TYPES.map(({ type, label }) => (
            <button key={type} type="button" class="tabbar-new-menu-item" role="menuitem" onClick={() => choose(type)}>
              {label}
            </button>
          ))}
        </div>
      )}
    </>
  );
}
