import { parserCtx } from "@milkdown/kit/core";
import { Plugin } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";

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

let warmed = false;

/**
 * Reads a small sample once per page, in idle time after the first editor is made: the
 * first reading runs code the engine has not compiled yet, which made opening the first
 * long document take several times longer than opening the next one.
 */
export const readingWarmUp = $prose((ctx) => {
  return new Plugin({
    view: (view) => {
      if (warmed) return {};
      const idle = requestIdleCallback(() => {
        if (warmed || view.isDestroyed) return;
        warmed = true;
        ctx.get(parserCtx)(SAMPLE);
      });
      return { destroy: () => cancelIdleCallback(idle) };
    },
  });
});
