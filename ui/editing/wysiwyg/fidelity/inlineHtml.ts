// The CommonMark preset reads a "<br />" standing alone as the empty paragraph it writes
// itself, and removes every such tag to get there, also one inside a line of text or a
// table cell ("one<br>two" came back as "onetwo"). Line-break tags that share their
// parent with other content are moved out of its reach and read as ordinary inline HTML.
import { htmlSchema } from "@milkdown/kit/preset/commonmark";
import type { TreeNode } from "./pipeline";
import { walk } from "./tree";

const LINE_BREAK_TAG = /^<br\s*\/?>$/i;
const INLINE_HTML = "inlineHtml";
const BLOCK_PARENTS = new Set(["root", "blockquote", "listItem", "footnoteDefinition"]);

/** Marks the line-break tags that are part of a line, not a line of their own. */
export function keepInlineLineBreaks(tree: TreeNode): void {
  walk(tree, (node, parent) => {
    if (node.type !== "html" || !parent || !LINE_BREAK_TAG.test((node.value ?? "").trim())) return;
    const alone = parent.type === "paragraph" && parent.children?.length === 1;
    if (!alone && !BLOCK_PARENTS.has(parent.type)) node.type = INLINE_HTML;
  });
}

/** The HTML node, also reading the line-break tags that `keepInlineLineBreaks` marked. */
export const inlineLineBreakHtmlSchema = htmlSchema.extendSchema((previous) => (ctx) => {
  const base = previous(ctx);
  return {
    ...base,
    parseMarkdown: {
      match: (node) => base.parseMarkdown.match(node) || node.type === INLINE_HTML,
      runner: base.parseMarkdown.runner,
    },
  };
});
