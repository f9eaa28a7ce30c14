// Re-indents JSON text without ever reading its values: every number, string (with its
// escapes) and key goes to the output exactly as written, so a long integer, "1.0", "1e2"
// and a key written twice all survive. Parsing into values and writing them back would
// round long numbers, normalise number forms and keep only the last of two equal keys.

/** A place where the text is not JSON, with what was found there. */
export class JsonSyntaxError extends Error {
  constructor(
    readonly position: number,
    what: string,
  ) {
    super(`${what} at position ${position}`);
    this.name = "JsonSyntaxError";
  }
}

const INDENT_UNIT = "  ";

// Indentation grows with the square of the nesting depth: a few kilobytes of brackets
// would lay out as gigabytes. Past this length the text is refused instead.
const MAX_GROWTH_FACTOR = 16;
const MIN_OUTPUT_LIMIT = 16 * 1024 * 1024;

/** The laid-out text would be longer than is reasonable for the text given. */
export class JsonLayoutTooLongError extends RangeError {
  constructor() {
    super("The formatted JSON would be too long");
    this.name = "JsonLayoutTooLongError";
  }
}

const enum Char {
  Tab = 9,
  LineFeed = 10,
  CarriageReturn = 13,
  Space = 32,
  Quote = 34,
  Plus = 43,
  Comma = 44,
  Minus = 45,
  Dot = 46,
  Zero = 48,
  Nine = 57,
  Colon = 58,
  UpperE = 69,
  OpenBracket = 91,
  Backslash = 92,
  CloseBracket = 93,
  LowerE = 101,
  LowerU = 117,
  OpenBrace = 123,
  CloseBrace = 125,
}

const SIMPLE_ESCAPES = new Set(['"', "\\", "/", "b", "f", "n", "r", "t"].map((c) => c.charCodeAt(0)));
const LITERALS = ["true", "false", "null"];

function isDigit(code: number): boolean {
  return code >= Char.Zero && code <= Char.Nine;
}

function isHexDigit(code: number): boolean {
  return isDigit(code) || (code >= 65 && code <= 70) || (code >= 97 && code <= 102);
}

/**
 * `text` laid out with two spaces per level, one space after each colon, every member and
 * element on a line of its own, empty objects and arrays as `{}` and `[]`, and no line
 * feed at the end. Throws a `JsonSyntaxError` when `text` is not one JSON value (with
 * white space around it allowed), a `JsonLayoutTooLongError` when nesting would make the
 * layout many times longer than `text`.
 */
export function formatJson(text: string): string {
  const out: string[] = [];
  const indents = [""];
  const outputLimit = Math.max(MIN_OUTPUT_LIMIT, text.length * MAX_GROWTH_FACTOR);
  let indentationWritten = 0;
  const indent = (depth: number) => {
    indentationWritten += depth * INDENT_UNIT.length;
    if (indentationWritten > outputLimit) throw new JsonLayoutTooLongError();
    return (indents[depth] ??= INDENT_UNIT.repeat(depth));
  };
  let pos = 0;

  function skipWhiteSpace(): void {
    for (;;) {
      const code = text.charCodeAt(pos);
      if (code !== Char.Space && code !== Char.LineFeed && code !== Char.CarriageReturn && code !== Char.Tab) return;
      pos++;
    }
  }

  function fail(what: string): never {
    throw new JsonSyntaxError(pos, pos >= text.length ? "Unexpected end of JSON" : `${what} ${JSON.stringify(text[pos])}`);
  }

  function expect(code: number, what: string): void {
    if (text.charCodeAt(pos) !== code) fail(what);
    pos++;
  }

  function scanString(): void {
    const start = pos;
    pos++;
    for (;;) {
      const code = text.charCodeAt(pos);
      if (code === Char.Quote) break;
      if (Number.isNaN(code)) fail("Unterminated string");
      if (code < Char.Space) fail("Bad control character in string:");
      if (code === Char.Backslash) {
        pos++;
        const escaped = text.charCodeAt(pos);
        if (escaped === Char.LowerU) {
          for (let i = 1; i <= 4; i++) {
            if (!isHexDigit(text.charCodeAt(pos + i))) {
              pos += i;
              fail("Bad Unicode escape:");
            }
          }
          pos += 4;
        } else if (!SIMPLE_ESCAPES.has(escaped)) {
          fail("Bad escape:");
        }
      }
      pos++;
    }
    pos++;
    out.push(text.slice(start, pos));
  }

  function scanDigits(): void {
    if (!isDigit(text.charCodeAt(pos))) fail("Expected a digit, found");
    while (isDigit(text.charCodeAt(pos))) pos++;
  }

  function scanNumber(): void {
    const start = pos;
    if (text.charCodeAt(pos) === Char.Minus) pos++;
    if (text.charCodeAt(pos) === Char.Zero) pos++;
    else scanDigits();
    if (text.charCodeAt(pos) === Char.Dot) {
      pos++;
      scanDigits();
    }
    const exponent = text.charCodeAt(pos);
    if (exponent === Char.LowerE || exponent === Char.UpperE) {
      pos++;
      const sign = text.charCodeAt(pos);
      if (sign === Char.Plus || sign === Char.Minus) pos++;
      scanDigits();
    }
    out.push(text.slice(start, pos));
  }

  function scanLiteral(): void {
    for (const literal of LITERALS) {
      if (text.startsWith(literal, pos)) {
        out.push(literal);
        pos += literal.length;
        return;
      }
    }
    fail("Unexpected token");
  }

  // Containers are walked with an explicit stack, so deep nesting cannot overflow the call stack.
  const closers: number[] = [];

  function openContainer(close: number, open: string): boolean {
    pos++;
    skipWhiteSpace();
    if (text.charCodeAt(pos) === close) {
      pos++;
      out.push(open, String.fromCharCode(close));
      return false;
    }
    closers.push(close);
    out.push(open, "\n", indent(closers.length));
    return true;
  }

  function scanMemberName(): void {
    if (text.charCodeAt(pos) !== Char.Quote) fail("Expected a property name, found");
    scanString();
    skipWhiteSpace();
    expect(Char.Colon, "Expected ':' after a property name, found");
    out.push(": ");
    skipWhiteSpace();
  }

  skipWhiteSpace();
  for (;;) {
    // One value.
    const code = text.charCodeAt(pos);
    let opened = false;
    if (code === Char.OpenBrace) {
      opened = openContainer(Char.CloseBrace, "{");
      if (opened) scanMemberName();
    } else if (code === Char.OpenBracket) {
      opened = openContainer(Char.CloseBracket, "[");
    } else if (code === Char.Quote) {
      scanString();
    } else if (code === Char.Minus || isDigit(code)) {
      scanNumber();
    } else {
      scanLiteral();
    }
    if (opened) continue;

    // What follows a value: a comma and the next member or element, or closing brackets.
    for (;;) {
      skipWhiteSpace();
      const close = closers[closers.length - 1];
      if (close === undefined) {
        if (pos < text.length) fail("Unexpected text after JSON:");
        return out.join("");
      }
      const next = text.charCodeAt(pos);
      if (next === Char.Comma) {
        pos++;
        out.push(",\n", indent(closers.length));
        skipWhiteSpace();
        if (close === Char.CloseBrace) scanMemberName();
        break;
      }
      if (next !== close) fail(close === Char.CloseBrace ? "Expected ',' or '}', found" : "Expected ',' or ']', found");
      pos++;
      closers.pop();
      out.push("\n", indent(closers.length), String.fromCharCode(close));
    }
  }
}
