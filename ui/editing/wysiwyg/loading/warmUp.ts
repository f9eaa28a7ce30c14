import { parserCtx } from "@milkdown/kit/core";
import { Plugin } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";
import { highlightCode } from "../highlighting/grammars";

// Something of each kind of Markdown the reader knows, so that it has run through most
// of its code. Math is left out: reading a formula starts loading KaTeX, which a document
// without math never needs.
const SAMPLE = [
  "# Heading *emphasis* **strong** `code` ~~struck~~",
  "",
  "A paragraph with a [link](https://example.com), www.example.com and <b>html</b>.\\",
  "Next line.",
  "",
  "- item",
  "  - nested",
  "- [ ] task",
  "",
  "1. one",
  "2. two",
  "",
  "> quote",
  "",
  "| a | b |",
  "| --- | :-: |",
  "| 1 | 2 |",
  "",
  "```js",
  "const x = 1;",
  "```",
  "",
  "---",
  "",
].join("\n");

// How often the sample is read: the engine compiles a function for speed only after it has
// run a while, and a single reading left the first long document's head several times
// slower to read than the next one's.
const READINGS = 12;

const CODE_SAMPLE = "function f(x) {\n  return x * 2;\n}\n";

let warmed = false;

/**
 * Reads a small sample several times per page, one reading after another in idle time
 * after the first editor is made, and highlights a piece of code once: the first
 * reading and highlighting run code the engine has not compiled yet, which made opening
 * the first long document take several times longer than opening the next one.
 */
export const readingWarmUp = $prose((ctx) => {
  return new Plugin({
    view: (view) => {
      if (warmed) return {};
      let readings = 0;
      const warm = (deadline: IdleDeadline) => {
        if (view.isDestroyed) return;
        warmed = true;
        if (readings === 0) highlightCode(CODE_SAMPLE, "js");
        do {
          ctx.get(parserCtx)(SAMPLE);
          readings++;
        } while (readings < READINGS && deadline.timeRemaining() > 0);
        if (readings < READINGS) idle = requestIdleCallback(warm);
      };
      let idle = requestIdleCallback(warm);
      return { destroy: () => cancelIdleCallback(idle) };
    },
  });
});
