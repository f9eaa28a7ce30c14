import { splitFrontMatter } from "./decorations/frontMatter";

/** A Markdown text cut into its front-matter block (verbatim, or empty) and the body that is edited. */
export interface EditedText {
  head: string;
  body: string;
}

/** Takes the front-matter block off the head of `markdown`; a text without one is all body. */
export function takeFrontMatter(markdown: string): EditedText {
  const found = splitFrontMatter(markdown);
  return found ? { head: found.head, body: found.body } : { head: "", body: markdown };
}

/**
 * The text to report: the front-matter block as it was read, then the serialised body.
 * The empty paragraph the editor keeps at the end comes out of the serialiser as a blank
 * line; blank lines at the end of Markdown mean nothing, so the body ends with one line feed.
 */
export function joinFrontMatter(head: string, body: string): string {
  return head + body.replace(/\n{2,}$/, "\n");
}
