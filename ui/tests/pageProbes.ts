// Functions that read what a page shows, run inside the page by the browser tests and the
// whole-program tests alike. Each must stand alone: it is sent to the page as its text.

/** The file tree as lines: two spaces per level, "▸"/"▾" before a folder's name, icons left out. */
export function fileTreeLines(): string[] {
  return [...document.querySelectorAll(".file-tree-content .file-tree-item, .file-tree-content .file-tree-limit")]
    .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)
    .map((row) => "  ".repeat(Number(row.getAttribute("aria-level") ?? 1) - 1) + (row.textContent ?? "").replace(/📁|📄/g, ""));
}
