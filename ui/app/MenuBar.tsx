import { useEffect, useRef, useState } from "preact/hooks";
import { useLanguage } from "../i18n";
import type { AppCommands } from "./commands";
import { MENU_BAR_KEYS, keyListener } from "./keys";
import { buildMenus, menuBarTitle } from "./menus";
import type { Menu, MenuInputs } from "./menus";

export interface MenuBarProps extends Omit<MenuInputs, "lang"> {
  fileName: string;
  isModified: boolean;
  commands: AppCommands;
  onFeedback: () => void;
}

interface ToggleButton {
  face: string;
  tooltip: string;
  run: () => void;
  active: boolean;
}

function toggleButtons(props: MenuBarProps, t: (key: string) => string): ToggleButton[] {
  const { commands } = props;
  const buttons: ToggleButton[] = [{ face: "</>", tooltip: t("tooltip.sourceMode"), run: commands.onToggleSource, active: props.sourceMode }];
  if (props.fileType === "html") {
    buttons.push({ face: "👁", tooltip: t("tooltip.htmlPreview"), run: commands.onToggleHtmlPreview, active: props.htmlPreview });
  }
  buttons.push(
    { face: "📁", tooltip: t("tooltip.fileTree"), run: commands.onToggleFileTree, active: props.fileTreeVisible },
    { face: "☰", tooltip: t("tooltip.outlineSidebar"), run: commands.onToggleSidebar, active: props.sidebarVisible },
    { face: "⛶", tooltip: t("tooltip.focusMode"), run: commands.onToggleFocus, active: props.focusMode },
  );
  return buttons;
}

function Dropdown({ menu, onDone }: { menu: Menu; onDone: () => void }) {
  return (
    <div class="menu-dropdown">
      {menu.entries.map((entry, index) =>
        entry.kind === "divider" ? (
          <div key={index} class="menu-divider" />
        ) : (
          <button
            key={index}
            type="button"
            class="menu-item"
            onClick={() => {
              entry.run();
              onDone();
            }}
          >
            <span class="menu-item-check">{entry.checked ? "✓" : ""}</span>
            <span class="menu-item-label">{entry.label}</span>
            {entry.shortcut && <span class="menu-item-shortcut">{entry.shortcut}</span>}
          </button>
        ),
      )}
    </div>
  );
}

/**
 * The strip along the top: the four menus, the active document's title and the toggle
 * buttons. Menus open on a click of their trigger and follow the pointer while one is
 * open; a press outside the bar closes them. The bar's shortcuts live exactly as long as
 * the bar does.
 */
export function MenuBar(props: MenuBarProps) {
  const { lang, t } = useLanguage();
  const [openLabel, setOpenLabel] = useState<string | null>(null);
  const barRef = useRef<HTMLDivElement>(null);
  const commandsRef = useRef(props.commands);
  commandsRef.current = props.commands;

  // On the document, which a key press reaches before the window: these rows come before the shell's own.
  useEffect(() => {
    const listener = keyListener(MENU_BAR_KEYS, (command) => commandsRef.current[command]());
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  }, []);

  // Listening all the time rather than from the moment a menu opens: a press that follows
  // the opening click at once must close the menu too.
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (!barRef.current?.contains(event.target as Node)) setOpenLabel(null);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, []);

  const menus = buildMenus({ ...props, lang }, props.commands, props.onFeedback, t);

  return (
    <div ref={barRef} class="menubar">
      <div class="menubar-menus">
        {menus.map((menu) => {
          const open = menu.label === openLabel;
          return (
            <div key={menu.label} class="menu-wrapper">
              <button
                type="button"
                class={open ? "menu-trigger active" : "menu-trigger"}
                onClick={() => setOpenLabel(open ? null : menu.label)}
                onMouseEnter={() => {
                  if (openLabel !== null && !open) setOpenLabel(menu.label);
                }}
              >
                {menu.label}
              </button>
              {open && <Dropdown menu={menu} onDone={() => setOpenLabel(null)} />}
            </div>
          );
        })}
      </div>
      <div class="menubar-title">{menuBarTitle(props.fileName, props.isModified, t)}</div>
      <div class="menubar-toggles">
        {toggleButtons(props, t).map((button) => (
          <button
            key={button.face}
            type="button"
            class={button.active ? "toggle-btn active" : "toggle-btn"}
            title={button.tooltip}
            onClick={button.run}
          >
            {button.face}
          </button>
        ))}
      </div>
    </div>
  );
}
