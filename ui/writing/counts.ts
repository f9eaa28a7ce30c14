/** The three counts the status bar shows for the active document's text. */
export interface TextCounts {
  /** Length in UTF-16 code units: a character outside the Basic Multilingual Plane counts 2. */
  readonly chars: number;
  /** Maximal runs of characters that are not white space. */
  readonly words: number;
  /** 1 plus the number of line feeds. */
  readonly lines: number;
}

/** The counts before any editor has reported its text. */
export const EMPTY_COUNTS: TextCounts = { chars: 0, words: 0, lines: 0 };

const WORDS_PER_MINUTE = 200;

/**
 * Whether a UTF-16 code unit is white space for counting and trimming: U+0009 to U+000D,
 * U+0020, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
 * The set is spelled out rather than taken from `\s` so that it cannot drift with the
 * engine's Unicode tables.
 */
export function isWhiteSpace(code: number): boolean {
  if (code <= 0x20) return code === 0x20 || (code >= 0x09 && code <= 0x0d);
  if (code < 0xa0) return false;
  return (
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

/**
 * Counts the text exactly as the editor reports it, Markdown marks included: no script gets
 * special treatment, so a run of Japanese without spaces is one word and a lone "#" is one.
 * A carriage return does not end a line; a final line feed adds an empty last line.
 */
export function countText(text: string): TextCounts {
  let words = 0;
  let lines = 1;
  let inWord = false;
  // One pass over the code units: this runs on every reported edit of the whole document.
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code === 0x0a) lines++;
    if (isWhiteSpace(code)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      words++;
    }
  }
  return { chars: text.length, words, lines };
}

// How long the start of `a` and of `b` are the same, compared a stretch at a time: the
// engine compares strings much faster than a loop over their code units.
function commonPrefixLength(a: string, b: string): number {
  let low = 0;
  let high = Math.min(a.length, b.length);
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (a.slice(low, middle) === b.slice(low, middle)) low = middle;
    else high = middle - 1;
  }
  return low;
}

// How long the end of `a` and of `b` are the same, `most` at most.
function commonSuffixLength(a: string, b: string, most: number): number {
  let low = 0;
  let high = most;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (a.slice(a.length - middle, a.length - low) === b.slice(b.length - middle, b.length - low)) low = middle;
    else high = middle - 1;
  }
  return low;
}

/**
 * `countText` for texts given one after another that differ in a few lines, as a document
 * reported after each pause in typing does: only the lines that differ from the text
 * counted before are counted, since a word never runs over a line feed.
 */
export function createTextCounter(): (text: string) => TextCounts {
  let last = "";
  let lastCounts = countText(last);
  return (text) => {
    if (text === last) return lastCounts;
    const prefix = commonPrefixLength(last, text);
    const suffix = commonSuffixLength(last, text, Math.min(last.length, text.length) - prefix);
    // The lines the difference lies on, in each text; the same text comes before and after them.
    const start = prefix === 0 ? 0 : last.lastIndexOf("\n", prefix - 1) + 1;
    const lineFeed = last.indexOf("\n", last.length - suffix);
    const lastEnd = lineFeed < 0 ? last.length : lineFeed;
    const end = text.length - (last.length - lastEnd);
    const removed = countText(last.slice(start, lastEnd));
    const added = countText(text.slice(start, end));
    lastCounts = {
      chars: text.length,
      words: lastCounts.words - removed.words + added.words,
      lines: lastCounts.lines - removed.lines + added.lines,
    };
    last = text;
    return lastCounts;
  };
}

/** The estimated reading time in whole minutes: `words` / 200 rounded up, at least 1. */
export function readingMinutes(words: number): number {
  return Math.max(1, Math.ceil(words / WORDS_PER_MINUTE));
}
