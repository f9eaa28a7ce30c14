// What the WYSIWYG editor cannot build in reasonable time or memory. Building a document
// is one synchronous task of the page: a text past these limits would stop the window for
// seconds or minutes, or exhaust the renderer's memory, so it is shown as plain text
// instead. The limits come from bench/editor-limits.ts on a two-core machine: at each
// structure limit a document still builds about as fast as a small ordinary one, while
// a few times past it building stops the window for seconds (lists nested 1,000 deep do
// not build at all). Ordinary documents of 1 and 2 MiB built in 36 and 72 s (675 MiB and
// 1.1 GiB of renderer memory, the machine busy); one of 5 MiB had not been built after
// 200 s and held 1.8 GiB and growing, one of 10 MiB neither after three minutes, and 50 MiB
// exhausted the renderer's memory. A text that can be read part by part shows its head at
// once and builds the rest between the window's tasks: 5 MiB built so in about a minute with
// the window answering throughout, so such texts are held to that larger limit.

import { readingOf } from "./loading/progressiveLoading";

/** Why a text is not built as a WYSIWYG document: too large, or shaped so that building takes too long. */
export type WysiwygObstacle = "size" | "structure";

export const WYSIWYG_LIMITS = {
  /** Characters of a whole text that is built in one go. */
  maxChars: 2 * 1024 * 1024,
  /** Characters of a whole text that is built part by part. */
  maxCharsReadInParts: 5 * 1024 * 1024,
  /** Characters of one line. */
  maxLineChars: 200_000,
  /** Lists and quotes inside one another, counted by their markers and indentation. */
  maxNesting: 100,
  /** Columns of a table, counted on its delimiter row. */
  maxTableColumns: 500,
} as const;

const SPACE = 0x20;
const TAB = 0x09;

/**
 * How deeply the line starting at `start` sits inside lists and quotes, at most: two
 * columns of indentation or one marker (">", "-", "*", "+", "1." or "1)" followed by a
 * space, which belongs to the marker) per level. Over-counting a deeply indented line is harmless; the bound is all
 * that matters.
 */
function nestingOf(text: string, start: number, end: number): number {
  let columns = 0;
  let markers = 0;
  let i = start;
  while (i < end) {
    const code = text.charCodeAt(i);
    if (code === SPACE) {
      columns++;
      i++;
    } else if (code === TAB) {
      columns += 4;
      i++;
    } else if (code === 0x3e /* > */) {
      markers++;
      i++;
      const next = i < end ? text.charCodeAt(i) : 0;
      if (next === SPACE || next === TAB) i++;
    } else if (code === 0x2d /* - */ || code === 0x2a /* * */ || code === 0x2b /* + */) {
      const next = i + 1 < end ? text.charCodeAt(i + 1) : SPACE;
      if (next !== SPACE && next !== TAB) break;
      markers++;
      i += 2;
    } else if (code >= 0x30 && code <= 0x39) {
      let j = i;
      while (j < end && j - i < 9 && text.charCodeAt(j) >= 0x30 && text.charCodeAt(j) <= 0x39) j++;
      const delimiter = j < end ? text.charCodeAt(j) : 0;
      const after = j + 1 < end ? text.charCodeAt(j + 1) : SPACE;
      if ((delimiter !== 0x2e /* . */ && delimiter !== 0x29 /* ) */) || (after !== SPACE && after !== TAB)) break;
      markers++;
      i = j + 2;
    } else {
      break;
    }
  }
  return markers + Math.floor(columns / 2);
}

/**
 * The columns of a table delimiter row ("| --- | :-: |"), or 0 for any other line: a row
 * of pipes, hyphens, colons and blanks with at least one pipe and one hyphen.
 */
function delimiterColumns(text: string, start: number, end: number): number {
  let runs = 0;
  let pipes = 0;
  let inRun = false;
  for (let i = start; i < end; i++) {
    const code = text.charCodeAt(i);
    if (code === 0x2d /* - */) {
      if (!inRun) runs++;
      inRun = true;
      continue;
    }
    inRun = false;
    if (code === 0x7c /* | */) pipes++;
    else if (code !== 0x3a /* : */ && code !== SPACE && code !== TAB) return 0;
  }
  return pipes > 0 ? runs : 0;
}

// A line nests past the limit only when it starts with enough indentation and markers (a
// character counts for two levels at most: a tab), and is a delimiter row past the limit
// only when it starts with enough of a row's characters (a hyphen for each column and
// something between each two). A text in which no line starts so, nearly every one, is
// passed by the expressions alone, which cost a fraction of the walk through its lines.
const MAY_NEST_TOO_DEEPLY = new RegExp(`^[ \\t>*+\\-0-9.)]{${Math.ceil((WYSIWYG_LIMITS.maxNesting + 1) / 2)}}`, "m");
const MAY_BE_TOO_WIDE = new RegExp(`^[ \\t|:\\-]{${2 * WYSIWYG_LIMITS.maxTableColumns + 1}}`, "m");

/**
 * What stops the WYSIWYG editor from building `markdown` within its limits, or null when
 * nothing does. One pass over the text, without copying it.
 */
export function wysiwygObstacle(markdown: string): WysiwygObstacle | null {
  if (markdown.length > WYSIWYG_LIMITS.maxCharsReadInParts) return "size";
  if (markdown.length > WYSIWYG_LIMITS.maxChars && readingOf(markdown) === null) return "size";
  if (markdown.length <= WYSIWYG_LIMITS.maxLineChars && !MAY_NEST_TOO_DEEPLY.test(markdown) && !MAY_BE_TOO_WIDE.test(markdown)) return null;
  for (let start = 0; start < markdown.length; ) {
    const feed = markdown.indexOf("\n", start);
    const end = feed === -1 ? markdown.length : feed;
    if (end - start > WYSIWYG_LIMITS.maxLineChars) return "structure";
    if (nestingOf(markdown, start, end) > WYSIWYG_LIMITS.maxNesting) return "structure";
    if (delimiterColumns(markdown, start, end) > WYSIWYG_LIMITS.maxTableColumns) return "structure";
    start = end + 1;
  }
  return null;
}
