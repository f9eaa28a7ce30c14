// Export, plain-text copy and the HTML preview. The first screen shows none of it, so each
// is loaded when first used.
import type { HtmlPreview } from "./HtmlPreview";

export type { OutputContext, OutputHost, OutputTab, RenderedEditor } from "./types";
export type { HtmlPreviewProps } from "./HtmlPreview";

type OutputCommands = typeof import("./commands");

/** Runs `use` with the output commands, loading them first if need be; a failed load does nothing. */
export function withOutputCommands(use: (commands: OutputCommands) => unknown): void {
  import("./commands").then(use).catch(() => undefined);
}

/** The HTML preview: loaded the first time an HTML tab is previewed. */
export function loadHtmlPreview(): Promise<typeof HtmlPreview> {
  return import("./HtmlPreview").then((module) => module.HtmlPreview);
}
