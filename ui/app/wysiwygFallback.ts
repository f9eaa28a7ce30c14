import { useEffect, useMemo } from "preact/hooks";
import type { Tab } from "../documents";
import { wysiwygObstacle } from "../editing";
import type { WysiwygObstacle } from "../editing";
import type { TextKey } from "../i18n";

/** The toast that says why a Markdown tab shows as plain text. */
export const FALLBACK_TOASTS: Readonly<Record<WysiwygObstacle, TextKey>> = {
  size: "toast.plainTextTooLarge",
  structure: "toast.plainTextTooComplex",
};

/**
 * What stops the WYSIWYG editor from building the Markdown tab's text, worked out when the
 * tab is shown or its text is read anew rather than at every edit; whenever the plain-text
 * editor stands in for the WYSIWYG editor, `showToast` says why.
 */
export function useWysiwygObstacle(tab: Tab, sourceMode: boolean, showToast: (key: TextKey) => void): WysiwygObstacle | null {
  // The text is read only when the tab or its version changes: edits do not move the decision.
  const obstacle = useMemo(
    () => (tab.fileType === "markdown" ? wysiwygObstacle(tab.content) : null),
    [tab.id, tab.fileVersion, tab.fileType],
  );
  const standingIn = obstacle !== null && !sourceMode;
  useEffect(() => {
    if (standingIn) showToast(FALLBACK_TOASTS[obstacle]);
  }, [tab.id, tab.fileVersion, standingIn]);
  return obstacle;
}
