// The display-only panels the decoration pass places in the document. Each is marked
// non-editable so that the caret never enters it and its text is never taken for content.
import type { TocEntry } from "./toc";

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function displayOnly<T extends HTMLElement>(panel: T): T {
  panel.contentEditable = "false";
  return panel;
}

/** The "Front Matter" panel showing `content` as plain preformatted text. */
export function frontMatterPanel(content: string): HTMLElement {
  const panel = displayOnly(element("div", "frontmatter-block"));
  panel.append(element("div", "frontmatter-title", "Front Matter"), element("pre", "frontmatter-content", content));
  return panel;
}

/**
 * The "Table of Contents" panel: one entry per heading, indented by level. Clicking an
 * entry does not navigate; it calls `onPick` with the entry's index.
 */
export function tocPanel(entries: readonly TocEntry[], onPick: (index: number) => void): HTMLElement {
  const panel = displayOnly(element("div", "toc-generated"));
  const list = element("ul", "toc-list");
  entries.forEach((entry, index) => {
    const item = element("li", `toc-item toc-level-${entry.level}`);
    const link = document.createElement("a");
    link.textContent = entry.text;
    link.setAttribute("href", "#");
    link.addEventListener("click", (event) => {
      event.preventDefault();
      onPick(index);
    });
    item.append(link);
    list.append(item);
  });
  panel.append(element("div", "toc-title", "Table of Contents"), list);
  return panel;
}

/** The panel that shows a drawn diagram in place of its code block. */
export function diagramPanel(svg: string): HTMLElement {
  const panel = displayOnly(element("div", "mermaid-rendered"));
  panel.style.textAlign = "center";
  panel.style.margin = "8px 0";
  panel.innerHTML = svg;
  return panel;
}
