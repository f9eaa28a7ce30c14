/** A front-matter block found at the head of a Markdown text. */
export interface FrontMatter {
  /**
   * The text the block occupies, verbatim: the opening fence line, the content, the
   * closing fence line with its line feed, and the blank lines after it. Writing this
   * back in front of the body gives the original head unchanged.
   */
  head: string;
  /** The text between the two fence lines, shown in the front-matter panel. */
  content: string;
  /** Everything after `head`: the Markdown the editable document is made from. */
  body: string;
}

const OPENING = "---\n";
const CLOSING = "\n---";

/**
 * Finds the front-matter block at the head of `markdown`: the text must begin with the
 * line "---"; the block runs to the nearest later line that begins with "---". Gives null
 * when the text does not begin so or no closing line follows.
 */
export function splitFrontMatter(markdown: string): FrontMatter | null {
  if (!markdown.startsWith(OPENING)) return null;
  const close = markdown.indexOf(CLOSING, OPENING.length);
  if (close < 0) return null;
  const lineEnd = markdown.indexOf("\n", close + CLOSING.length);
  let end = lineEnd < 0 ? markdown.length : lineEnd + 1;
  // Blank lines after the closing fence belong to the head, so that a body written back
  // without leading blank lines still gives the original spacing.
  while (markdown[end] === "\n") end++;
  return {
    head: markdown.slice(0, end),
    content: markdown.slice(OPENING.length, close),
    body: markdown.slice(end),
  };
}
