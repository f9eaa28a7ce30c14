// Where a Markdown text can be cut so that reading the parts one after another gives the
// same blocks as reading it whole.
//
// A line that starts at its first column with a letter or "#", after a blank line, closes
// every block the lines before it opened: a list item or quote needs indentation or its
// marker to go on, a paragraph or table ends at the blank line, indented code at the line.
// Only fences (code, math) and the HTML blocks that blank lines do not end (comments,
// <script>, <pre>, <style>, <textarea>, <?…?>, <!…>, CDATA) run on: no cut falls inside
// one. Whether a line opens one can depend on the lists and quotes around it, which are
// not followed here, so every reading that may hold is followed, and a line is a cut only
// when each of them makes it one. Link reference and footnote definitions act on the whole
// text, so a text that might hold one is not cut at all.

const BLANK = /^[ \t\r]*$/;
const CUT_START = /^[#\p{L}]/u;
const FENCE = /^( {0,3})(`{3,}|~{3,}|\${2,})/;
const CLOSING_FENCE = /^( *)(`+|~+|\$+)[ \t\r]*$/;

// The opening of each HTML block that runs on over blank lines, and what ends it; looked
// for anywhere in a line, which only ever finds too many.
const RUNNING_HTML: readonly [RegExp, RegExp][] = [
  [/<(script|pre|style|textarea)(\s|>|$)/i, /<\/(script|pre|style|textarea)>/i],
  [/<!--/, /-->/],
  [/<\?/, /\?>/],
  [/<![A-Za-z]/, />/],
  [/<!\[CDATA\[/, /\]\]>/],
];

/**
 * One reading of the text up to a line: outside any running block (after a blank line or
 * not), inside a fence (its characters, the indentation of its opening, and whether it may
 * stand in a list or quote, which ends it at an unindented line), or inside a running HTML
 * block (which may likewise stand in a list or quote).
 */
type Reading =
  | { kind: "outside"; afterBlank: boolean }
  | { kind: "fence"; fence: string; indent: number; contained: boolean }
  | { kind: "html"; closing: RegExp };

const keyOf = (reading: Reading) =>
  reading.kind === "outside" ? `o${reading.afterBlank}` : reading.kind === "fence" ? `f${reading.fence}:${reading.indent}:${reading.contained}` : `h${reading.closing.source}`;

const OUTSIDE: Reading = { kind: "outside", afterBlank: false };
const OUTSIDE_AFTER_BLANK: Reading = { kind: "outside", afterBlank: true };

/** The readings after `line` read outside any running block. */
function outside(line: string): Reading[] {
  const fence = FENCE.exec(line);
  if (fence) {
    const [, spaces, characters] = fence;
    const top: Reading = { kind: "fence", fence: characters, indent: spaces.length, contained: false };
    return spaces.length === 0 ? [top] : [top, { ...top, contained: true }];
  }
  const readings: Reading[] = [BLANK.test(line) ? OUTSIDE_AFTER_BLANK : OUTSIDE];
  if (!line.includes("<")) return readings;
  for (const [opening, closing] of RUNNING_HTML) {
    const at = line.search(opening);
    if (at >= 0 && !closing.test(line.slice(at + 2))) readings.push({ kind: "html", closing });
  }
  return readings;
}

/** The readings after `line` in `reading`. */
function next(reading: Reading, line: string): Reading[] {
  if (reading.kind === "outside") return outside(line);
  const unindented = line.length > 0 && !BLANK.test(line) && !/^[ \t]/.test(line);
  if (reading.kind === "html") {
    if (reading.closing.test(line)) return [OUTSIDE];
    return unindented ? [reading, ...outside(line)] : [reading];
  }
  const closing = CLOSING_FENCE.exec(line);
  const maxIndent = reading.contained ? reading.indent + 3 : 3;
  if (closing && closing[1].length <= maxIndent && closing[2][0] === reading.fence[0] && closing[2].length >= reading.fence.length) {
    return [OUTSIDE];
  }
  return reading.contained && unindented ? outside(line) : [reading];
}

/**
 * Whether `markdown` might hold a link reference or footnote definition: a line with a "["
 * somewhere before a "]:". Looks only at the lines around each "]:", which ordinary text
 * rarely holds, so a text of megabytes costs one quick search.
 */
export function mightHoldDefinition(markdown: string): boolean {
  for (let at = markdown.indexOf("]:"); at !== -1; at = markdown.indexOf("]:", at + 1)) {
    const lineStart = markdown.lastIndexOf("\n", at) + 1;
    if (markdown.slice(lineStart, at).includes("[")) return true;
  }
  return false;
}

/**
 * Finds the places where `markdown` can be cut (see above), reading it only as far as
 * asked: the function gives the first cut at or after the offset `least`, or the text's
 * length when there is none (always, when the text might hold a definition). Offsets asked
 * for must not decrease.
 */
export function cutFinder(markdown: string): (least: number) => number {
  if (mightHoldDefinition(markdown)) return () => markdown.length;
  let readings: Reading[] = [OUTSIDE];
  let start = 0;
  let found = -1;
  return (least) => {
    if (found >= least) return found;
    while (start < markdown.length) {
      const feed = markdown.indexOf("\n", start);
      const end = feed === -1 ? markdown.length : feed;
      const line = markdown.slice(start, end);
      const cut = start >= least && CUT_START.test(line) && readings.every((reading) => reading === OUTSIDE_AFTER_BLANK);
      if (readings.length === 1) {
        readings = next(readings[0], line);
      } else {
        const following = new Map<string, Reading>();
        for (const reading of readings) for (const after of next(reading, line)) following.set(keyOf(after), after);
        readings = [...following.values()];
      }
      const at = start;
      start = end + 1;
      if (cut) return (found = at);
    }
    return markdown.length;
  };
}
