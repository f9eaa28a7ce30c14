export { HtmlPreview } from "./HtmlPreview";
export type { HtmlPreviewProps } from "./HtmlPreview";
export { injectPreviewPadding } from "./previewPadding";
