// Literal, case-insensitive matching of plain strings, shared by the find bar (one text
// run at a time) and the prompts (a whole text field).

// Lower-casing may change a string's length ("İ" becomes two code units); positions found
// in the folded text must be positions in the original, so such characters stay as they are.
function foldSlowly(text: string): string {
  let folded = "";
  for (const char of text) {
    const lower = char.toLowerCase();
    folded += lower.length === char.length ? lower : char;
  }
  return folded;
}

/** `text` lower-cased, code unit for code unit the same length as `text`. */
export function foldCase(text: string): string {
  const lower = text.toLowerCase();
  return lower.length === text.length ? lower : foldSlowly(text);
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;
const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;

/**
 * Whether `at` falls between the two halves of a character outside the basic plane: a
 * match must not begin or end there, replacing it would leave half an emoji behind.
 */
export function splitsPair(text: string, at: number): boolean {
  return at > 0 && at < text.length && isHighSurrogate(text.charCodeAt(at - 1)) && isLowSurrogate(text.charCodeAt(at));
}

/**
 * Where the folded `query` occurs in the folded `text`, left to right and not overlapping,
 * from `start` on, at most `limit` of them; occurrences that would cut a surrogate pair are
 * skipped. Both arguments must already be folded with `foldCase`.
 */
export function occurrencesFolded(text: string, query: string, start = 0, limit = Infinity): number[] {
  const found: number[] = [];
  if (query === "") return found;
  let from = start;
  while (found.length < limit) {
    const at = text.indexOf(query, from);
    if (at < 0) break;
    if (splitsPair(text, at) || splitsPair(text, at + query.length)) {
      from = at + 1;
      continue;
    }
    found.push(at);
    from = at + query.length;
  }
  return found;
}

/**
 * The first occurrence of `query` in `text` (ignoring letter case) at or after `from`, or
 * failing that from the start; -1 when there is none.
 */
export function findLiteralWrapping(text: string, query: string, from: number): number {
  const foldedText = foldCase(text);
  const foldedQuery = foldCase(query);
  const [after] = occurrencesFolded(foldedText, foldedQuery, from, 1);
  if (after !== undefined) return after;
  const [first] = occurrencesFolded(foldedText, foldedQuery, 0, 1);
  return first ?? -1;
}

/**
 * `text` with every occurrence of `query` (ignoring letter case) replaced by `replacement`
 * taken literally, and how many there were.
 */
export function replaceLiteral(text: string, query: string, replacement: string): { text: string; count: number } {
  const at = occurrencesFolded(foldCase(text), foldCase(query));
  if (at.length === 0) return { text, count: 0 };
  const parts: string[] = [];
  let last = 0;
  for (const start of at) {
    parts.push(text.slice(last, start), replacement);
    last = start + query.length;
  }
  parts.push(text.slice(last));
  return { text: parts.join(""), count: at.length };
}
