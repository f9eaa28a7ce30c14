import type { HtmlPreview } from "./HtmlPreview";

export type { HtmlPreviewProps } from "./HtmlPreview";

/** The HTML preview: loaded the first time an HTML tab is previewed. */
export function loadHtmlPreview(): Promise<typeof HtmlPreview> {
  return import("./HtmlPreview").then((module) => module.HtmlPreview);
}
