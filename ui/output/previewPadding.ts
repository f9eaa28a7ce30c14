/** The style element added to every previewed page, so that fragments and whole pages read comfortably. */
export const PREVIEW_PADDING_STYLE =
  '<style id="ql-preview-pad">html{box-sizing:border-box}body{margin:0;padding:24px clamp(16px,6vw,64px)}</style>';

const HTML_START_TAG = /<html[\s>]/i;
const HEAD_START_TAG = /<head[\s>]/i;
const DOCTYPE = /<!doctype/i;

/** Where the start tag that begins at `tagStart` ends (just after its ">"), or -1 when it never closes. */
function startTagEnd(html: string, tagStart: number): number {
  const close = html.indexOf(">", tagStart);
  return close === -1 ? -1 : close + 1;
}

function insertAfterStartTag(html: string, tag: RegExp): string | null {
  const match = tag.exec(html);
  if (!match) return null;
  const end = startTagEnd(html, match.index);
  if (end === -1) return null;
  return html.slice(0, end) + PREVIEW_PADDING_STYLE + html.slice(end);
}

/**
 * `html` with the preview's padding style: a whole page (one with an html start tag or a
 * doctype) gets it right after its first head start tag, else right after its first html
 * start tag, else in front; a fragment gets it in front.
 */
export function injectPreviewPadding(html: string): string {
  if (HTML_START_TAG.test(html) || DOCTYPE.test(html)) {
    if (HEAD_START_TAG.test(html)) {
      const withHead = insertAfterStartTag(html, HEAD_START_TAG);
      if (withHead !== null) return withHead;
    }
    const withHtml = insertAfterStartTag(html, HTML_START_TAG);
    if (withHtml !== null) return withHtml;
  }
  return PREVIEW_PADDING_STYLE + html;
}
