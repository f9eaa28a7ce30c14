import { useMemo } from "preact/hooks";
import { useLanguage } from "../i18n";
import { injectPreviewPadding } from "./previewPadding";

// The page runs in an origin of its own (no same-origin right), so it can reach neither
// the interface's document nor its settings store, and it runs no scripts: the bar's label
// says so. Forms, pop-ups and dialogs stay as a page would have them.
const PREVIEW_SANDBOX = "allow-popups allow-forms allow-modals";

export interface HtmlPreviewProps {
  content: string;
  /** Shows `content` as it is (without the preview's padding) in the system's default browser. */
  onOpenInBrowser: (html: string) => void;
}

/** An HTML tab rendered in a sandboxed frame, reloaded whole on every change of its text. */
export function HtmlPreview({ content, onOpenInBrowser }: HtmlPreviewProps) {
  const { t } = useLanguage();
  const page = useMemo(() => injectPreviewPadding(content), [content]);
  return (
    <div class="html-preview-wrap">
      <div class="html-preview-bar">
        <span class="html-preview-label">{t("htmlPreview.label")}</span>
        <button type="button" class="html-preview-open" onClick={() => onOpenInBrowser(content)}>
          {t("htmlPreview.openInBrowser")}
        </button>
      </div>
      <iframe class="html-preview-frame" title="HTML Preview" sandbox={PREVIEW_SANDBOX} srcdoc={page} />
    </div>
  );
}
