/** One heading of a Markdown text, as the outline lists it. */
export interface HeadingEntry {
  /** 1 to 6: the number of number signs. */
  readonly level: number;
  /** The heading's text without "#", "*", backquotes and square brackets, trimmed. */
  readonly text: string;
  /** The index, from 0, of the heading's line in the text split at line feeds. */
  readonly lineStart: number;
}

// A heading line or a fence line, found in the whole text at once: no part of the pattern
// reaches past a line feed. `^` also matches after the other line terminators, which
// are no line starts here; such matches are passed over.
const HEADING_OR_FENCE = /^(?:(#{1,6})[^\S\n]+(.+)|[^\S\n]*```)/gm;
const MARKS = /[#*`[\]]/g;
const LINE_FEED = 10;

/**
 * The headings of `markdown` in text order: lines that start with one to six number signs,
 * white space and more text, outside blocks fenced with three backquotes. Read line by
 * line without parsing, so it serves every file type; setext headings, tilde fences,
 * indented code and block quotes are not recognised.
 */
export function extractHeadings(markdown: string): HeadingEntry[] {
  const entries: HeadingEntry[] = [];
  const pattern = new RegExp(HEADING_OR_FENCE);
  let inFence = false;
  let line = 0;
  let counted = 0;
  for (let match = pattern.exec(markdown); match; match = pattern.exec(markdown)) {
    const at = match.index;
    if (at > 0 && markdown.charCodeAt(at - 1) !== LINE_FEED) continue;
    for (let feed = markdown.indexOf("\n", counted); feed >= 0 && feed < at; feed = markdown.indexOf("\n", feed + 1)) line++;
    counted = at;
    if (match[1] === undefined) inFence = !inFence;
    else if (!inFence) entries.push({ level: match[1].length, text: match[2].replace(MARKS, "").trim(), lineStart: line });
  }
  return entries;
}

/** Where each line of `text` starts, then the text's length plus one, as if a line followed. */
function lineOffsets(text: string): number[] {
  const offsets = [0];
  for (let feed = text.indexOf("\n"); feed >= 0; feed = text.indexOf("\n", feed + 1)) offsets.push(feed + 1);
  offsets.push(text.length + 1);
  return offsets;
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
  const offsets = lineOffsets(markdown);
  const lineCount = offsets.length - 1;
  const next = entries.find((entry, index) => index > source && entry.level <= from.level);
  const sectionStart = from.lineStart;
  const sectionEnd = next ? next.lineStart : lineCount;
  const at = to.lineStart;
  if (at >= sectionStart && at < sectionEnd) return markdown;
  // The lines in their new order as runs of old lines; a run is joined as it stood.
  const runs: [number, number][] =
    at < sectionStart
      ? [[0, at], [sectionStart, sectionEnd], [at, sectionStart], [sectionEnd, lineCount]]
      : [[0, sectionStart], [sectionEnd, at], [sectionStart, sectionEnd], [at, lineCount]];
  return runs
    .filter(([start, end]) => end > start)
    .map(([start, end]) => markdown.slice(offsets[start], offsets[end] - 1))
    .join("\n");
}
