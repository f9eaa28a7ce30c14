// What the tests of an edit to one paragraph share: where the caret goes in the page, and
// what the edit changed in the saved text.

/**
 * Puts the caret at the end of the last text the user can edit in the top-level paragraph
 * in the middle of the WYSIWYG document, as after a click there; false when the document
 * has no paragraph of its own. Runs in the page.
 */
export function caretAtMiddleParagraph(): boolean {
  const lastEditableText = (block: Element): Node | null => {
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    let last: Node | null = null;
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      if (!text.parentElement!.closest("[contenteditable=false]") && text.textContent!.trim() !== "") last = text;
    }
    return last;
  };
  const texts = [...document.querySelector(".editor-content .ProseMirror")!.children]
    .filter((block) => block.tagName === "P")
    .map(lastEditableText)
    .filter((text) => text !== null);
  const text = texts[Math.floor(texts.length / 2)];
  if (!text) return false;
  getSelection()!.collapse(text, text.textContent!.length);
  return true;
}

/** The lines of `before` and of `after` between the lines the two share at the start and at the end. */
export function changedLines(before: string, after: string): { was: string[]; now: string[] } {
  const was = before.split("\n");
  const now = after.split("\n");
  let start = 0;
  while (start < was.length && start < now.length && was[start] === now[start]) start++;
  let end = 0;
  while (end < was.length - start && end < now.length - start && was[was.length - 1 - end] === now[now.length - 1 - end]) end++;
  return { was: was.slice(start, was.length - end), now: now.slice(start, now.length - end) };
}

/**
 * Whether `after` differs from `before` in one paragraph only, which holds `typed`: the
 * lines that changed are lines of text on both sides, with no blank line between them.
 */
export function changesOneParagraph(before: string, after: string, typed: string): boolean {
  const { was, now } = changedLines(before, after);
  const text = (lines: string[]) => lines.length > 0 && lines.every((line) => line.trim() !== "");
  return text(was) && text(now) && now.join("\n").includes(typed);
}
