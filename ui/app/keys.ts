// The keyboard map: three tables of rows, matched on the key's character value with
// Control and Shift, plus the listener that runs a table. Kept free of the DOM so that
// the tables can be tested row by row.
import type { Tab } from "../documents";

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  shiftKey: boolean;
}

/**
 * One shortcut: any of `keys` (character values, letters in the case given) with Control
 * and Shift held where the row asks for them. A modifier the row does not ask for is not
 * examined, so a row without Shift also matches with Shift held.
 */
export interface KeyRow<C extends string> {
  readonly keys: readonly string[];
  readonly ctrl: boolean;
  readonly shift: boolean;
  readonly command: C;
}

function row<C extends string>(command: C, keys: string | readonly string[], ctrl = true, shift = false): KeyRow<C> {
  return { keys: typeof keys === "string" ? [keys] : keys, ctrl, shift, command };
}

export type MenuBarKeyCommand =
  | "onNew"
  | "onOpen"
  | "onSaveAs"
  | "onFormat"
  | "onCopyPlainText"
  | "onToggleWritingMode"
  | "onToggleHtmlPreview"
  | "onSave"
  | "onToggleSource"
  | "onToggleSidebar"
  | "onToggleFocus";

/** The menu bar's shortcuts; they exist only while the menu bar does (not in focus mode). */
export const MENU_BAR_KEYS: readonly KeyRow<MenuBarKeyCommand>[] = [
  row("onNew", "n"),
  row("onOpen", "o"),
  row("onSaveAs", "S", true, true),
  row("onFormat", "F", true, true),
  row("onCopyPlainText", "C", true, true),
  row("onToggleWritingMode", "W", true, true),
  row("onToggleHtmlPreview", ["P", "p"], true, true),
  row("onSave", "s"),
  row("onToggleSource", "/"),
  row("onToggleSidebar", "L", true, true),
  row("onToggleFocus", "F11", false),
];

export type ControllerKeyCommand =
  | "onFind"
  | "onReplace"
  | "onFontIncrease"
  | "onFontDecrease"
  | "onFontReset"
  | "print"
  | "closeTab"
  | "onNew"
  | "previousTab"
  | "nextTab";

/** The shell's own shortcuts, present also in focus mode. */
export const CONTROLLER_KEYS: readonly KeyRow<ControllerKeyCommand>[] = [
  row("onFind", "f"),
  row("onReplace", "h"),
  row("onFontIncrease", "="),
  row("onFontDecrease", "-"),
  row("onFontReset", "0"),
  row("print", "p"),
  row("closeTab", "w"),
  row("onNew", ["N", "n"], true, true),
  // One row in the map: Ctrl+Tab goes forward, with Shift backward.
  row("previousTab", "Tab", true, true),
  row("nextTab", "Tab"),
];

export type FocusKeyCommand = "leaveFocus";

/** Escape leaves focus mode; the listener runs this table only while focus mode is on. */
export const FOCUS_KEYS: readonly KeyRow<FocusKeyCommand>[] = [row("leaveFocus", "Escape", false)];

/** The first row of `table` that the key press matches, or null. */
export function matchKey<C extends string>(table: readonly KeyRow<C>[], press: KeyPress): KeyRow<C> | null {
  for (const r of table) {
    if (r.ctrl && !press.ctrlKey) continue;
    if (r.shift && !press.shiftKey) continue;
    if (r.keys.includes(press.key)) return r;
  }
  return null;
}

// Key presses one listener has acted on. A press such as Ctrl+Shift+"p" (Caps Lock on)
// matches a row in two tables; it must run one command, not two. The menu bar listens on
// the document, which a press reaches before the window, so its rows come first.
const handled = new WeakSet<object>();

/**
 * A key listener for `table`, for the window or the document: a press that matches a row, and that no other such
 * listener has taken, has its default action suppressed and runs the row's command.
 * While `enabled` gives false the listener lets every press pass.
 */
export function keyListener<C extends string>(
  table: readonly KeyRow<C>[],
  run: (command: C) => void,
  enabled: () => boolean = () => true,
): (event: KeyboardEvent) => void {
  return (event) => {
    if (handled.has(event) || !enabled()) return;
    const match = matchKey(table, event);
    if (match === null) return;
    handled.add(event);
    event.preventDefault();
    run(match.command);
  };
}

/**
 * The id of the tab `step` places after the active one, wrapping at both ends; null with
 * a single tab or when the active tab is not in the list.
 */
export function neighbourTabId(tabs: readonly Tab[], activeTabId: string, step: 1 | -1): string | null {
  const index = tabs.findIndex((t) => t.id === activeTabId);
  if (index === -1 || tabs.length < 2) return null;
  return tabs[(index + step + tabs.length) % tabs.length].id;
}
