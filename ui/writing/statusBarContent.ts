import { fillPlaceholder } from "../i18n";
import { readingMinutes } from "./counts";
import { targetProgress } from "./wordTarget";

/** What the status bar shows; the controller holds every value and the bar has no outputs. */
export interface StatusBarProps {
  chars: number;
  words: number;
  lines: number;
  /** The active tab's path; null for a tab never saved. */
  filePath: string | null;
  sourceMode: boolean;
  autoSave: boolean;
  /** The editor font size in pixels. */
  fontSize: number;
  /** A positive integer, or null when no target is set. */
  wordTarget: number | null;
  /** The length of the current selection in UTF-16 code units; 0 hides the item. */
  selectionCount: number;
}

/** One item of the bar's right side: a line of text, or the word target with its progress. */
export type StatusItem =
  | { readonly kind: "text"; readonly key: string; readonly className: string; readonly text: string }
  | { readonly kind: "target"; readonly key: string; readonly label: string; readonly percent: number };

/** The bar's texts and classes, apart from how they are drawn. */
export interface StatusBarContent {
  /** The path, or the "new file" text for a tab never saved. */
  readonly path: string;
  /** The right side's items, left to right; items whose condition does not hold are absent. */
  readonly items: readonly StatusItem[];
}

const ITEM = "statusbar-item";

function textItem(key: string, className: string, text: string): StatusItem {
  return { kind: "text", key, className, text };
}

/**
 * The status bar's content for `props` in the language of `t`: source and auto-save badges
 * while on, the word target while set, then font size, reading time, lines, words and
 * characters, and the selection length while above 0.
 */
export function statusBarContent(props: StatusBarProps, t: (key: string) => string): StatusBarContent {
  const items: StatusItem[] = [];
  if (props.sourceMode) items.push(textItem("source", "statusbar-badge", t("status.source")));
  if (props.autoSave) items.push(textItem("autoSave", "statusbar-badge statusbar-badge-auto", t("status.autoSave")));
  if (props.wordTarget !== null) {
    items.push({
      kind: "target",
      key: "target",
      label: `${t("status.wordTarget")}: ${props.words} / ${props.wordTarget}`,
      percent: targetProgress(props.words, props.wordTarget),
    });
  }
  items.push(
    textItem("fontSize", ITEM, `${props.fontSize}px`),
    textItem("readingTime", ITEM, fillPlaceholder(t("status.readingTime"), "{min}", readingMinutes(props.words))),
    textItem("lines", ITEM, `${props.lines} ${t("status.lines")}`),
    textItem("words", ITEM, `${props.words} ${t("status.words")}`),
    textItem("chars", ITEM, `${props.chars} ${t("status.chars")}`),
  );
  if (props.selectionCount > 0) {
    items.push(
      textItem("selection", `${ITEM} statusbar-selection`, fillPlaceholder(t("status.selected"), "{count}", props.selectionCount)),
    );
  }
  return { path: props.filePath ?? t("status.newFile"), items };
}
