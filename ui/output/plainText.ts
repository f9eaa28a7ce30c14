// Markdown to plain text by an ordered list of pattern rules. The rules are applied in
// this order, each to the result of the one before; later rules rely on earlier ones
// having taken their marks away (strong before emphasis, task items before bullets).

type Rule = readonly [pattern: RegExp, replacement: string | ((match: string, ...groups: string[]) => string)];

// A table row: the text between its first and last bar, one cell per bar, each trimmed,
// joined by tabs.
function tableRowCells(_row: string, inner: string): string {
  return inner
    .split("|")
    .map((cell) => cell.trim())
    .join("\t");
}

const FRONT_MATTER = /^---\r?\n[\s\S]*?\r?\n---\r?\n*/;

const RULES: readonly Rule[] = [
  // Fenced code keeps its inside; a fence whose info string holds other characters stays.
  [/```[\w-]*\r?\n([\s\S]*?)\r?\n```/g, "$1"],
  [/!\[[^\]]*\]\([^)]*\)/g, ""],
  [/\[([^\]]+)\]\(([^)]+)\)/g, "$1"],
  [/^#{1,6}\s+/gm, ""],
  [/\*\*([^*\n]+)\*\*/g, "$1"],
  [/__([^_\n]+)__/g, "$1"],
  [/\*([^*\n]+)\*/g, "$1"],
  // A low line between two letters or digits is part of a word (snake_case_name, file
  // and link names), as in Markdown itself: it neither opens nor closes emphasis.
  [/(^|[^_\p{L}\p{N}])_([^_\n]+)_(?![_\p{L}\p{N}])/gu, "$1$2"],
  [/~~([^~\n]+)~~/g, "$1"],
  [/==([^=\n]+)==/g, "$1"],
  [/`([^`\n]+)`/g, "$1"],
  [/^>\s?/gm, ""],
  [/^(\s*)[-*+]\s+\[[ xX]\]\s+/gm, "$1"],
  [/^(\s*)[-*+]\s+/gm, "$1"],
  [/^(\s*)\d+\.\s+/gm, "$1"],
  [/^(?:---+|\*\*\*+|___+)\s*$/gm, ""],
  [/^\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)+\|?\s*$/gm, ""],
  [/^\|(.+)\|\s*$/gm, tableRowCells],
  [/^\[toc\]\s*$/gim, ""],
  // Display math goes with its content; inline math stays, dollar signs included.
  [/\$\$[\s\S]*?\$\$/g, ""],
  [/<[^>]+>/g, ""],
];

/**
 * `text` with non-breaking spaces as spaces, CRLF pairs as line feeds, runs of three or
 * more line feeds as two, and no white space at either end.
 */
export function tidyPlainText(text: string): string {
  return text.replace(/\u00a0/g, " ").replace(/\r\n/g, "\n").replace(/\n{3,}/g, "\n\n").trim();
}

/** The plain text of a Markdown text: its marks, front matter, images and display math taken away. */
export function markdownToPlainText(markdown: string): string {
  if (markdown === "") return "";
  let text = markdown.replace(FRONT_MATTER, "");
  for (const [pattern, replacement] of RULES) text = text.replace(pattern, replacement as string);
  return tidyPlainText(text);
}

/** Whether a user-agent text names Windows, whose clipboard text wants CRLF line ends. */
export function isWindowsUserAgent(userAgent: string): boolean {
  return /win/i.test(userAgent);
}

/** `text` with every line feed, with or without a carriage return before it, as a CRLF pair. */
export function withCrlf(text: string): string {
  return text.replace(/\r?\n/g, "\r\n");
}
