/**
 * The length above which a text is too large for a text area: laying out and measuring
 * its whole text, as a text area does when it is filled and again on every change, costs
 * more than a tenth of a second from here on (bench/editor-limits.ts).
 */
export const LARGE_TEXT_CHARS = 100_000;

export function isLargeText(text: string): boolean {
  return text.length > LARGE_TEXT_CHARS;
}
