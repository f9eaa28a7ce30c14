// The three output commands of the shell: Export as HTML, Export as PDF and Copy as
// Plain Text. The exports take the editor's rendered document as displayed; the copy
// converts the Markdown text.
import { translate } from "../i18n";
import { whileBusy } from "./busy";
import { browserClipboardPage } from "./editorCopy";
import type { ClipboardPage } from "./editorCopy";
import { exportDocument, htmlFileNameFor } from "./exportTemplate";
import { isWindowsUserAgent, withCrlf } from "./plainText";
import type { OutputContext, OutputTab } from "./types";

export const HTML_EXPORT_MARKDOWN_ONLY = "HTML 내보내기는 마크다운 파일에서만 지원합니다";
export const PDF_EXPORT_MARKDOWN_ONLY = "PDF 내보내기는 마크다운 파일에서만 지원합니다";
export const NOTHING_TO_EXPORT = "내보낼 콘텐츠가 없습니다";

/** How long the print frame's document settles before it is printed, in milliseconds. */
export const PRINT_DELAY_MS = 250;
/** How long the print frame stays after printing, in milliseconds. */
export const PRINT_FRAME_LINGER_MS = 1000;

/** The element holding the WYSIWYG editor's rendered document; absent in source mode. */
function renderedElement(): Element | null {
  return document.querySelector(".editor-content .ProseMirror");
}

/**
 * The rendered document's markup, every block of it (a long document draws only the
 * blocks near the view), or null when no WYSIWYG editor shows the tab.
 */
function renderedMarkup(context: OutputContext): string | null {
  const element = renderedElement();
  if (!element) return null;
  return context.editor ? context.editor.withWholeDocumentDrawn(() => element.innerHTML) : element.innerHTML;
}

/**
 * Writes the active Markdown tab's rendered document as a self-contained HTML file where
 * the user chooses. A cancelled dialog does nothing; a failed dialog or write is not
 * reported.
 */
export async function exportHtml(tab: OutputTab, context: OutputContext): Promise<void> {
  if (tab.fileType !== "markdown") return context.showToast(HTML_EXPORT_MARKDOWN_ONLY);
  const markup = await whileBusy(() => renderedMarkup(context));
  if (markup === null) return context.showToast(NOTHING_TO_EXPORT);
  const html = exportDocument("html", context.lang, tab.fileName, markup);
  try {
    const path = await context.host.saveDialog({ filters: [{ name: "HTML", extensions: ["html"] }], defaultPath: htmlFileNameFor(tab.fileName) });
    if (path) await whileBusy(() => context.host.writeTextFile(path, html));
  } catch {
    // The user is not told: the export simply did not happen.
  }
}

/** The whole document a frame holds, as markup. */
function frameMarkup(frameDocument: Document): string {
  return "<!DOCTYPE html>\n" + frameDocument.documentElement.outerHTML;
}

/**
 * Hands the active Markdown tab's rendered document to printing, where a PDF printer
 * makes the PDF. The document is written into a hidden frame of its own, printed 250 ms
 * later through the host (whose print dialog shows that document only), and the frame
 * goes 1000 ms after printing ends. Each export has its own frame.
 */
export async function exportPdf(tab: OutputTab, context: OutputContext): Promise<void> {
  if (tab.fileType !== "markdown") return context.showToast(PDF_EXPORT_MARKDOWN_ONLY);
  const markup = await whileBusy(() => renderedMarkup(context));
  if (markup === null) return context.showToast(NOTHING_TO_EXPORT);

  const frame = document.createElement("iframe");
  Object.assign(frame.style, { position: "fixed", left: "-9999px", top: "-9999px", width: "0", height: "0" });
  document.body.append(frame);
  const frameDocument = frame.contentDocument;
  if (!frameDocument) {
    frame.remove();
    return;
  }
  frameDocument.open();
  frameDocument.write(exportDocument("pdf", context.lang, tab.fileName, markup));
  frameDocument.close();

  setTimeout(() => {
    context.host
      .printDocument(frameMarkup(frameDocument))
      .catch(() => false)
      .then(() => setTimeout(() => frame.remove(), PRINT_FRAME_LINGER_MS));
  }, PRINT_DELAY_MS);
}

/**
 * Puts the active tab's text on the clipboard without its Markdown marks: through the
 * WYSIWYG editor when it shows the tab, else the tab's text as it is (with CRLF line ends
 * on Windows). A toast tells whether anything was copied.
 */
export async function copyPlainText(tab: OutputTab, context: OutputContext, page: ClipboardPage = browserClipboardPage): Promise<void> {
  const copied = () => context.showToast(translate(context.lang, "toast.copiedPlainText"));
  const failed = () => context.showToast(translate(context.lang, "toast.copyFailed"));
  if (tab.fileType === "markdown" && context.editor && (await context.editor.copyAsPlainText())) return copied();
  if (!/\S/.test(tab.content)) return failed();
  try {
    await page.writeText(isWindowsUserAgent(page.userAgent) ? withCrlf(tab.content) : tab.content);
    copied();
  } catch {
    failed();
  }
}
