// Decides whether the Markdown the editor writes back means what the file it read meant.
// Both texts are rendered by an independent CommonMark + GFM renderer and the renderings
// compared after removing exactly the differences the editor's writing is allowed to make.
// Most of those (bullet "*", rule "***", ATX headings, backslash escapes, backquote fences,
// renumbered ordered items, "\" hard breaks, reference links written inline, entity
// references written as characters) render identically already and need no rule here.
import type Token from "markdown-it/lib/token.mjs";
import { renderForComparison, type Rendering } from "./comparisonRenderer";

/** The outcome of one round trip. */
export interface RoundTripVerdict {
  /** True when nothing but the allowed differences separates the two texts. */
  faithful: boolean;
  /** One line per fault found, empty when `faithful`. */
  faults: string[];
}

const FRONT_MATTER = /^---\n[\s\S]*?\n---(?:\n|$)/;

/** The front-matter block at the head of `markdown` (fences included), or "". */
export function frontMatterOf(markdown: string): string {
  return FRONT_MATTER.exec(markdown)?.[0] ?? "";
}

// An empty paragraph is written "<br />"; the file it came from had no such paragraph
// only when the editor made it, so the marker alone on a line stands for nothing.
function dropEmptyParagraphMarkers(tokens: Token[]): Token[] {
  return tokens.filter((token) => !(token.type === "html_block" && token.content.trim() === "<br />"));
}

const FORMATTING_TAGS = new Set(["em", "strong", "s"]);

// The editor's document holds emphasis once: emphasis inside emphasis of the same kind
// ("*a *b* c*") is read as one, which every renderer shows alike. So is strong text inside
// strong text, and a deletion inside a deletion.
function dropNestedFormatting(tokens: Token[]): Token[] {
  for (const token of tokens) {
    if (token.type !== "inline" || !token.children) continue;
    const depth = new Map<string, number>();
    token.children = token.children.filter((child) => {
      if (!FORMATTING_TAGS.has(child.tag) || child.nesting === 0) return true;
      const outer = depth.get(child.tag) ?? 0;
      depth.set(child.tag, outer + child.nesting);
      return child.nesting > 0 ? outer === 0 : outer === 1;
    });
  }
  return tokens;
}

const BLOCK_TAGS =
  "address|article|aside|blockquote|details|dd|div|dl|dt|figcaption|figure|footer|h[1-6]|header|hr|li|main|nav|ol|p|pre|section|summary|table|tbody|td|tfoot|th|thead|tr|ul";
const SPACE_AROUND_BLOCK_TAG = new RegExp(` ?(</?(?:${BLOCK_TAGS})\\b[^>]*>) ?`, "gi");
const BLOCK_OPEN = new RegExp(`(?=<(?:${BLOCK_TAGS})\\b)`, "gi");

// White space outside <pre> is not content in HTML: runs of it read as one space, and
// none at all next to a block element. Only ASCII white space: U+00A0 from "&nbsp;" is text.
// The result has one block element per line so that a fault can be shown by its line.
function canonicalHtml(html: string): string {
  return html
    .split(/(<pre[\s\S]*?<\/pre>)/)
    .map((part, index) =>
      index % 2 === 1 ? part : part.replace(/[ \t\r\n]+/g, " ").replace(SPACE_AROUND_BLOCK_TAG, "$1"),
    )
    .join("")
    .replace(BLOCK_OPEN, "\n")
    .trim();
}

// Typed text belongs wherever the editor put it (inside a link or after it, say), so it is
// taken out of the rendering, before white space is made canonical: typed after a space,
// with a space of its own, it leaves that space.
function render(markdown: string, typed?: string): Rendering & { lines: string[] } {
  const rendering = renderForComparison(markdown, (tokens) => dropNestedFormatting(dropEmptyParagraphMarkers(tokens)));
  const html = typed === undefined ? rendering.html : rendering.html.split(typed).join("");
  return { ...rendering, lines: canonicalHtml(html).split("\n") };
}

function definitionFaults(before: Rendering, after: Rendering): string[] {
  const faults: string[] = [];
  for (const [label, target] of Object.entries(before.references)) {
    const kept = after.references[label];
    if (!kept) faults.push(`link definition [${label}] is lost`);
    else if (kept.href !== target.href || kept.title !== target.title) {
      faults.push(`link definition [${label}] changed from ${JSON.stringify(target)} to ${JSON.stringify(kept)}`);
    }
  }
  for (const label of before.footnoteLabels) {
    if (!after.footnoteLabels.includes(label)) faults.push(`footnote definition [^${label}] is lost`);
  }
  return faults;
}

// The first differing line with one line of context on each side, enough to find the spot.
function renderingFault(before: string[], after: string[]): string[] {
  let first = 0;
  while (first < before.length && first < after.length && before[first] === after[first]) first++;
  if (first === before.length && first === after.length) return [];
  const context = before[first - 1] === undefined ? "" : `after ${before[first - 1]}\n`;
  const was = before.slice(first, first + 2).join("\n");
  const now = after.slice(first, first + 2).join("\n");
  return [`rendering differs ${context}- ${was}\n+ ${now}`];
}

/** Text the user typed into the document between reading and writing it. */
export interface Typed {
  /** What was typed each time: text that `original` does not hold. */
  text: string;
  /** How many times. */
  times: number;
}

function typedFaults(after: Rendering, typed: Typed): string[] {
  const found = after.html.split(typed.text).length - 1;
  return found === typed.times ? [] : [`${JSON.stringify(typed.text)} typed ${typed.times} times is rendered ${found} times`];
}

/**
 * Compares the Markdown `original` that the editor read with the Markdown `written` that
 * it wrote back, after the user typed `typed`, if given. Faults: a changed front-matter
 * block, a lost or changed link or footnote definition (they render nothing by
 * themselves), typed text lost or doubled, and any difference of the rendered documents
 * beyond the allowed normalisations listed in this file.
 */
export function checkRoundTrip(original: string, written: string, typed?: Typed): RoundTripVerdict {
  const frontMatter = frontMatterOf(original);
  const faults: string[] = [];
  if (!written.startsWith(frontMatter) || frontMatterOf(written) !== frontMatter) {
    faults.push("front matter is not kept verbatim");
  }
  const before = render(original.slice(frontMatter.length));
  const after = render(written.slice(frontMatterOf(written).length), typed?.text);
  if (typed) faults.push(...typedFaults(after, typed));
  faults.push(...definitionFaults(before, after), ...renderingFault(before.lines, after.lines));
  return { faithful: faults.length === 0, faults };
}
