// Single-dollar inline math read any "$" as an opener, so ordinary text with two dollar
// signs turned into a formula ("costs $45, or $30" read "45, or " as TeX and lost the
// signs on saving). Inline math here follows the common rule for its delimiters: the
// opening "$" is followed by a character other than white space, the closing "$" is
// preceded by one and not followed by a digit. "$$" math is read as before.
//
// Math is read where it starts, before the brackets of a link are matched, so a link whose
// text starts with a dollar sign ("[$http service](https://example.com/$http)") was read as
// a formula running up to the "$" of its target, and lost its target on saving. Single-dollar
// math does not run across the bracket that closes a link's text opened before it.
import { nodeRule } from "@milkdown/kit/prose";
import type { RemarkPluginRaw } from "@milkdown/kit/transformer";
import { $inputRule, $remark } from "@milkdown/kit/utils";
import { mathInlineSchema } from "@milkdown/plugin-math";
import type { Code, Construct, Extension, State, TokenizeContext } from "micromark-util-types";

const DOLLAR = 36;
const BACKSLASH = 92;
const LEFT_BRACKET = 91;
const RIGHT_BRACKET = 93;

// micromark gives line endings, tabs and virtual spaces negative codes, the end null.
const isSpace = (code: Code | undefined): boolean => code === null || code === undefined || code < 0 || code === 32;
const isDigit = (code: Code): boolean => code !== null && code >= 48 && code <= 57;

// Brackets are matched as in a link's text: an escaped one counts for nothing.
function closesBracketOpenedBefore(content: readonly Code[]): boolean {
  let depth = 0;
  for (let index = 0; index < content.length; index++) {
    if (content[index] === BACKSLASH) index++;
    else if (content[index] === LEFT_BRACKET) depth++;
    else if (content[index] === RIGHT_BRACKET && --depth < 0) return true;
  }
  return false;
}

// The parser keeps the opening brackets it met in the text so far; those not yet matched
// or given up can still start a link.
function hasOpenLabel(context: TokenizeContext): boolean {
  return (context._labelStarts ?? []).some((start) => !start._balanced);
}

/** The inline math construct with the delimiter rule for single dollar signs. */
function withDelimiterRule(construct: Construct): Construct {
  return {
    ...construct,
    tokenize(this: TokenizeContext, effects, ok, nok) {
      const context = this;
      const consumed: Code[] = [];
      const watched = { ...effects, consume: (code: Code) => (consumed.push(code), effects.consume(code)) };
      const closed: State = (code) => {
        let opening = 0;
        while (consumed[opening] === DOLLAR) opening++;
        if (opening !== 1) return ok(code);
        const first = consumed[1];
        const last = consumed[consumed.length - 2];
        if (isSpace(first) || isSpace(last) || isDigit(code)) return nok(code);
        const content = consumed.slice(1, -1);
        return closesBracketOpenedBefore(content) && hasOpenLabel(context) ? nok(code) : ok(code);
      };
      return construct.tokenize.call(this, watched, closed, nok);
    },
  };
}

/** Applies the delimiter rule to the inline math construct among `extensions` (as remark-math registers it). */
export function applyInlineMathRule(extensions: Extension[]): void {
  for (const extension of extensions) {
    const constructs = extension.text?.[DOLLAR];
    if (!constructs) continue;
    const list = Array.isArray(constructs) ? constructs : [constructs];
    extension.text![DOLLAR] = list.map((construct) => (construct.name === "mathText" ? withDelimiterRule(construct) : construct));
  }
}

/** The processor's part that syntax extensions are registered in. */
interface ExtensionRegistry {
  data(): { micromarkExtensions?: Extension[] };
}

/** Reads inline math with the delimiter rule; use after the math plugin, whose syntax it changes. */
export const inlineMathRule = $remark("inlineMathRule", () => {
  const attach = function (this: ExtensionRegistry) {
    applyInlineMathRule(this.data().micromarkExtensions ?? []);
  };
  return attach as unknown as RemarkPluginRaw<undefined>;
});

// A closing "$" typed after text between dollar signs turns that text into a formula, by
// the same rule (what follows the closing sign is not typed yet): "costs $5 or $" stays text.
const TYPED_FORMULA = /\$([^\s$](?:[^$]*[^\s$])?)\$$/;

/** Turns `$x$` typed into a formula, by the delimiter rule; in place of the math plugin's own rule, which took any `$…$`. */
export const inlineMathInputRule = $inputRule((ctx) =>
  nodeRule(TYPED_FORMULA, mathInlineSchema.type(ctx), {
    beforeDispatch: ({ tr, match, start }) => {
      tr.insertText(match[1] ?? "", start + 1);
    },
  }),
);
