// Single-dollar inline math read any "$" as an opener, so ordinary text with two dollar
// signs turned into a formula ("costs $45, or $30" read "45, or " as TeX and lost the
// signs on saving). Inline math here follows the common rule for its delimiters: the
// opening "$" is followed by a character other than white space, the closing "$" is
// preceded by one and not followed by a digit. "$$" math is read as before.
import type { RemarkPluginRaw } from "@milkdown/kit/transformer";
import { $remark } from "@milkdown/kit/utils";
import type { Code, Construct, Extension, State, TokenizeContext } from "micromark-util-types";

const DOLLAR = 36;

// micromark gives line endings, tabs and virtual spaces negative codes, the end null.
const isSpace = (code: Code | undefined): boolean => code === null || code === undefined || code < 0 || code === 32;
const isDigit = (code: Code): boolean => code !== null && code >= 48 && code <= 57;

/** The inline math construct with the delimiter rule for single dollar signs. */
function withDelimiterRule(construct: Construct): Construct {
  return {
    ...construct,
    tokenize(this: TokenizeContext, effects, ok, nok) {
      const consumed: Code[] = [];
      const watched = { ...effects, consume: (code: Code) => (consumed.push(code), effects.consume(code)) };
      const closed: State = (code) => {
        let opening = 0;
        while (consumed[opening] === DOLLAR) opening++;
        if (opening !== 1) return ok(code);
        const first = consumed[1];
        const last = consumed[consumed.length - 2];
        return isSpace(first) || isSpace(last) || isDigit(code) ? nok(code) : ok(code);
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
