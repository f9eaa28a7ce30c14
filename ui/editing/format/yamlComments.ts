// Whether a YAML text holds a comment. Loading YAML and writing it back keeps no comments,
// so a text that holds one is not formatted. A "#" starts a comment at the start of a line
// or after a space or tab, unless it is inside a quoted scalar or a block scalar. When
// unsure (a quoted scalar running over several lines) this answers yes: a text that is
// left unformatted loses nothing, a comment that is taken for text would be lost.

// A header whose content indentation is found from the first content line. With an
// explicit indentation digit the lines are scanned as any others, which can only err
// towards seeing a comment.
const BLOCK_SCALAR_HEADER = /(?:^|[ \t])[|>][+-]?[ \t]*$/;

function indentOf(line: string): number {
  let i = 0;
  while (line[i] === " ") i++;
  return i;
}

/**
 * Where the node that starts on `line` begins: past the indentation and any sequence or
 * mapping indicators before it, so never left of the indentation of the scalar's parent.
 */
function nodeColumn(line: string): number {
  let i = indentOf(line);
  while ((line[i] === "-" || line[i] === "?" || line[i] === ":") && line[i + 1] === " ") {
    i += 2;
    while (line[i] === " ") i++;
  }
  return i;
}

function isBlank(line: string): boolean {
  return line.trim() === "";
}

/** Where a quoted scalar that starts at `start` ends (just after its closing quote), or -1 when it runs past the line. */
function quotedScalarEnd(line: string, start: number): number {
  const quote = line[start];
  for (let i = start + 1; i < line.length; i++) {
    if (quote === '"' && line[i] === "\\") {
      i++;
    } else if (line[i] === quote) {
      if (quote === "'" && line[i + 1] === "'") i++;
      else return i + 1;
    }
  }
  return -1;
}

/** Whether a quote at `i` starts a quoted scalar: first on the line, or after an indicator or flow punctuation. */
function startsQuotedScalar(line: string, i: number): boolean {
  let before = i - 1;
  while (before >= 0 && (line[before] === " " || line[before] === "\t")) before--;
  if (before < 0) return true;
  const indicator = line[before];
  if (indicator === "[" || indicator === "{" || indicator === ",") return true;
  // ":", "-" and "?" are indicators only when white space follows them.
  return (indicator === ":" || indicator === "-" || indicator === "?") && before < i - 1;
}

/**
 * The line with its single-line quoted scalars blanked out, and whether a "#" in what is
 * left starts a comment.
 */
function scanLine(line: string): { holdsComment: boolean; unquoted: string } {
  let unquoted = "";
  let i = 0;
  while (i < line.length) {
    const c = line[i];
    if ((c === '"' || c === "'") && startsQuotedScalar(line, i)) {
      const end = quotedScalarEnd(line, i);
      if (end !== -1) {
        unquoted += c + " ".repeat(end - i - 2) + c;
        i = end;
        continue;
      }
    }
    if (c === "#" && (i === 0 || line[i - 1] === " " || line[i - 1] === "\t")) return { holdsComment: true, unquoted };
    unquoted += c;
    i++;
  }
  return { holdsComment: false, unquoted };
}

/** Whether `text` holds a YAML comment (see the file's comment for when it errs, and which way). */
export function holdsYamlComment(text: string): boolean {
  const lines = text.split("\n");
  // While inside a block scalar: the indent of its header line, and that of its content once known.
  let block: { headerIndent: number; contentIndent: number | null } | null = null;
  for (const rawLine of lines) {
    const line = rawLine.endsWith("\r") ? rawLine.slice(0, -1) : rawLine;
    if (block) {
      if (isBlank(line)) continue;
      const indent = indentOf(line);
      if (block.contentIndent === null && indent > block.headerIndent) block.contentIndent = indent;
      if (block.contentIndent !== null && indent >= block.contentIndent) continue;
      block = null;
    }
    const { holdsComment, unquoted } = scanLine(line);
    if (holdsComment) return true;
    if (BLOCK_SCALAR_HEADER.test(unquoted)) block = { headerIndent: nodeColumn(line), contentIndent: null };
  }
  return false;
}
