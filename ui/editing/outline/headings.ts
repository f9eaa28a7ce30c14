/** One heading of a Markdown text, as the outline lists it. */
export interface HeadingEntry {
  /** 1 to 6: the number of number signs. */
  readonly level: number;
  /** The heading's text without "#", "*", backquotes and square brackets, trimmed. */
  readonly text: string;
  /** The index, from 0, of the heading's line in the text split at line feeds. */
  readonly lineStart: number;
}

const FENCE = /^\s*```/;
const HEADING = /^(#{1,6})\s+(.+)/;
const MARKS = /[#*`[\]]/g;
const NUMBER_SIGN = 35;

/**
 * The headings of `markdown` in text order: lines that start with one to six number signs,
 * white space and more text, outside blocks fenced with three backquotes. Read line by
 * line without parsing, so it serves every file type; setext headings, tilde fences,
 * indented code and block quotes are not recognised.
 */
export function extractHeadings(markdown: string): HeadingEntry[] {
  const entries: HeadingEntry[] = [];
  let inFence = false;
  let lineStart = 0;
  for (let index = 0; lineStart <= markdown.length; index++) {
    let lineEnd = markdown.indexOf("\n", lineStart);
    if (lineEnd < 0) lineEnd = markdown.length;
    const line = markdown.slice(lineStart, lineEnd);
    lineStart = lineEnd + 1;
    if (FENCE.test(line)) {
      inFence = !inFence;
      continue;
    }
    if (inFence || line.charCodeAt(0) !== NUMBER_SIGN) continue;
    const match = HEADING.exec(line);
    if (match) entries.push({ level: match[1].length, text: match[2].replace(MARKS, "").trim(), lineStart: index });
  }
  return entries;
}

/**
 * The text with the section of `entries[source]` moved to just before the heading
 * `entries[target]`. A section runs from its heading to the next heading of the same or a
 * higher level (or the end of the text). The same text comes back when the indexes are
 * equal or out of range, or when the target lies inside the moved section.
 */
export function moveHeadingSection(markdown: string, entries: readonly HeadingEntry[], source: number, target: number): string {
  const from = entries[source];
  const to = entries[target];
  if (source === target || !from || !to) return markdown;
  const lines = markdown.split("\n");
  const next = entries.find((entry, index) => index > source && entry.level <= from.level);
  const sectionEnd = next ? next.lineStart : lines.length;
  if (to.lineStart >= from.lineStart && to.lineStart < sectionEnd) return markdown;
  const section = lines.slice(from.lineStart, sectionEnd);
  const rest = lines.slice(0, from.lineStart).concat(lines.slice(sectionEnd));
  const insertAt = to.lineStart > from.lineStart ? to.lineStart - section.length : to.lineStart;
  return rest.slice(0, insertAt).concat(section, rest.slice(insertAt)).join("\n");
}
