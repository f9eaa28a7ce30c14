// The keyboard map of the shell, as a pure lookup so that it can be tested without a DOM.
import type { Tab } from "../documents";

export type ShortcutCommand = "open" | "save" | "saveAs" | "newMarkdown" | "closeTab" | "nextTab" | "previousTab";

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  shiftKey: boolean;
}

/**
 * The command a key press stands for, matched on the key's character value with Control
 * and Shift; the first matching row wins and modifiers a row does not name are not examined.
 */
export function shortcutFor({ key, ctrlKey, shiftKey }: KeyPress): ShortcutCommand | null {
  if (!ctrlKey) return null;
  if (key === "n") return "newMarkdown";
  if (key === "o") return "open";
  if (shiftKey && key === "S") return "saveAs";
  if (key === "s") return "save";
  if (key === "w") return "closeTab";
  if (shiftKey && key === "N") return "newMarkdown";
  if (key === "Tab") return shiftKey ? "previousTab" : "nextTab";
  return null;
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
