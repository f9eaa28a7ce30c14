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

/** The estimated reading time in whole minutes: `words` / 200 rounded up, at least 1. */
export function readingMinutes(words: number): number {
  return Math.max(1, Math.ceil(words / WORDS_PER_MINUTE));
}
