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

/** The text to report: the front-matter block as it was read, then the serialised body. */
export function joinFrontMatter(head: string, body: string): string {
  return head + body;
}
