// The independent renderer of the round-trip check: markdown-it (CommonMark, GFM tables and
// strikethrough, bare-address links) with footnotes, plus the few rules it lacks for the
// syntax the editor reads: task items, single-tilde strikethrough, and "$" / "$$" math.
// The editor itself parses with remark/micromark; a second, unrelated parser is the point.
import MarkdownIt from "markdown-it";
import footnote from "markdown-it-footnote";
import type StateBlock from "markdown-it/lib/rules_block/state_block.mjs";
import type StateCore from "markdown-it/lib/rules_core/state_core.mjs";
import type StateInline from "markdown-it/lib/rules_inline/state_inline.mjs";
import type Token from "markdown-it/lib/token.mjs";

const DOLLAR = 0x24;
const TILDE = 0x7e;

/** What one rendering yields: the HTML and the definitions that render nothing by themselves. */
export interface Rendering {
  html: string;
  /** Link reference definitions: label (case-folded to upper case) to target and title. */
  references: Record<string, { href: string; title: string }>;
  /** Labels of every footnote definition, referenced or not. */
  footnoteLabels: string[];
}

// Single dollar signs delimit math only when the opening one is followed by a character
// other than white space and the closing one is preceded by one and not followed by a digit.
function delimitsSingleDollarMath(src: string, contentStart: number, close: number, closeEnd: number): boolean {
  return /\S/.test(src.charAt(contentStart)) && /\S/.test(src.charAt(close - 1)) && !/[0-9]/.test(src.charAt(closeEnd));
}

// Brackets of `text` matched in order, escaped ones counting for nothing: how many "["
// are open at its end, and whether a "]" came with none open.
function brackets(text: string): { open: number; unmatchedClose: boolean } {
  let open = 0;
  let unmatchedClose = false;
  for (let index = 0; index < text.length; index++) {
    if (text[index] === "\\") index++;
    else if (text[index] === "[") open++;
    else if (text[index] === "]") {
      if (open === 0) unmatchedClose = true;
      else open--;
    }
  }
  return { open, unmatchedClose };
}

// Nor does single-dollar math run across the "]" that closes a bracket opened before it:
// that bracket may close a link's text ("[$x service](https://a.org/$x)" is a link).
function crossesClosingBracket(src: string, start: number, contentStart: number, close: number): boolean {
  return brackets(src.slice(0, start)).open > 0 && brackets(src.slice(contentStart, close)).unmatchedClose;
}

// Math as the editor reads it: a run of dollar signs closed by the next run of the same
// length, taken literally like a code span (one space stripped from each end when both have one).
function inlineMath(state: StateInline, silent: boolean): boolean {
  const start = state.pos;
  if (state.src.charCodeAt(start) !== DOLLAR) return false;
  let openEnd = start;
  while (state.src.charCodeAt(openEnd) === DOLLAR) openEnd++;
  const run = openEnd - start;
  let search = openEnd;
  while (search < state.posMax) {
    const close = state.src.indexOf("$", search);
    if (close < 0 || close >= state.posMax) break;
    let closeEnd = close;
    while (state.src.charCodeAt(closeEnd) === DOLLAR) closeEnd++;
    if (closeEnd - close === run) {
      if (run === 1 && !delimitsSingleDollarMath(state.src, openEnd, close, closeEnd)) break;
      if (run === 1 && crossesClosingBracket(state.src, start, openEnd, close)) break;
      if (!silent) {
        let content = state.src.slice(openEnd, close).replace(/\n/g, " ");
        if (/^ .*[^ ].* $/.test(content)) content = content.slice(1, -1);
        const token = state.push("math_inline", "span", 0);
        token.content = content;
      }
      state.pos = closeEnd;
      return true;
    }
    search = closeEnd;
  }
  if (!silent) state.pending += state.src.slice(start, openEnd);
  state.pos = openEnd;
  return true;
}

// A block fenced by lines of two or more dollar signs, read like a fenced code block.
function blockMath(state: StateBlock, startLine: number, endLine: number, silent: boolean): boolean {
  const lineText = (line: number) => state.src.slice(state.bMarks[line] + state.tShift[line], state.eMarks[line]);
  if (state.sCount[startLine] - state.blkIndent >= 4) return false;
  const opening = /^(\${2,})(.*)$/.exec(lineText(startLine));
  if (!opening || opening[2].includes("$")) return false;
  if (silent) return true;
  const fence = opening[1];
  let line = startLine + 1;
  let closed = false;
  for (; line < endLine; line++) {
    if (state.sCount[line] < state.blkIndent && state.bMarks[line] + state.tShift[line] < state.eMarks[line]) break;
    const text = lineText(line);
    if (state.sCount[line] - state.blkIndent < 4 && text.startsWith(fence) && /^\$*\s*$/.test(text)) {
      closed = true;
      break;
    }
  }
  const token = state.push("math_block", "div", 0);
  token.content = state.getLines(startLine + 1, line, state.sCount[startLine], false);
  token.map = [startLine, line];
  state.line = line + (closed ? 1 : 0);
  return true;
}

// GFM reads "~text~" as strikethrough too; markdown-it only "~~text~~". A lone tilde is
// handed to markdown-it's own strikethrough pairing as one more delimiter.
function singleTilde(state: StateInline, silent: boolean): boolean {
  if (silent || state.src.charCodeAt(state.pos) !== TILDE) return false;
  const scanned = state.scanDelims(state.pos, true);
  if (scanned.length !== 1) return false;
  const token = state.push("text", "", 0);
  token.content = "~";
  state.delimiters.push({
    marker: TILDE,
    length: 0,
    token: state.tokens.length - 1,
    end: -1,
    open: scanned.can_open,
    close: scanned.can_close,
  });
  state.pos += 1;
  return true;
}

// GFM task items: "[ ]", "[x]" or "[X]" followed by white space at the start of an item's
// first paragraph become a checkbox, so "[X]" and "[x]" read the same.
function taskItems(state: StateCore): void {
  const tokens = state.tokens;
  for (let i = 0; i + 2 < tokens.length; i++) {
    if (tokens[i].type !== "list_item_open" || tokens[i + 1].type !== "paragraph_open") continue;
    const first = tokens[i + 2].children?.[0];
    const match = first?.type === "text" ? /^\[([ xX])\](?:[ \t]|$)/.exec(first.content) : null;
    if (!first || !match) continue;
    first.content = first.content.slice(match[0].length);
    const box = new state.Token("html_inline", "", 0);
    box.content = match[1] === " " ? "<input type=\"checkbox\" disabled>" : "<input type=\"checkbox\" checked disabled>";
    tokens[i + 2].children!.unshift(box);
  }
}

function createRenderer(): MarkdownIt {
  const md = new MarkdownIt({ html: true, linkify: true }).use(footnote);
  md.inline.ruler.after("escape", "math_inline", inlineMath);
  md.inline.ruler.before("strikethrough", "single_tilde", singleTilde);
  md.block.ruler.before("fence", "math_block", blockMath, { alt: ["paragraph", "reference", "blockquote", "list"] });
  md.core.ruler.after("inline", "task_items", taskItems);
  const escape = md.utils.escapeHtml;
  md.renderer.rules.math_inline = (tokens, idx) => `<span class="math-inline">${escape(tokens[idx].content)}</span>`;
  md.renderer.rules.math_block = (tokens, idx) => `<div class="math-block">${escape(tokens[idx].content)}</div>\n`;
  // Anchors named by the footnote's label rather than its number, so a renamed label shows.
  md.renderer.rules.footnote_anchor_name = (tokens, idx) => {
    const meta = tokens[idx].meta as { id: number; label?: string };
    return escape(meta.label ?? `inline-${meta.id + 1}`);
  };
  return md;
}

let renderer: MarkdownIt | undefined;

/**
 * Parses `markdown` and gives its tokens after `adjust` has changed them, rendered, with
 * the definitions the document holds. `adjust` receives the block-level token stream.
 */
export function renderForComparison(markdown: string, adjust: (tokens: Token[]) => Token[] = (t) => t): Rendering {
  renderer ??= createRenderer();
  const env: { references?: Rendering["references"]; footnotes?: { refs?: Record<string, number> } } = {};
  const tokens = adjust(renderer.parse(markdown, env));
  const html = renderer.renderer.render(tokens, renderer.options, env);
  const footnoteLabels = Object.keys(env.footnotes?.refs ?? {}).map((key) => key.slice(1));
  return { html, references: env.references ?? {}, footnoteLabels };
}
