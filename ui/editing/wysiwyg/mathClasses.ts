import { mathBlockSchema, mathInlineSchema } from "@milkdown/plugin-math";
import type { NodeSchema } from "@milkdown/kit/transformer";
import { loadKatex } from "./katexOnDemand";

// The math plugin's elements carry only data attributes; the stylesheet sizes and places
// math by class. A document that holds math has KaTeX loaded as soon as it is read, so
// that even formulas first drawn far from the view (or for an export) find it there.
function withClass(spec: NodeSchema, className: string): NodeSchema {
  const toDOM = spec.toDOM!;
  const { runner } = spec.parseMarkdown;
  return {
    ...spec,
    toDOM: (node) => {
      const shown = toDOM(node);
      if (shown instanceof HTMLElement) shown.classList.add(className);
      return shown;
    },
    parseMarkdown: {
      ...spec.parseMarkdown,
      runner: (state, node, type) => {
        loadKatex();
        runner(state, node, type);
      },
    },
  };
}

/** The math nodes drawn with the classes `math-inline` and `math-block`. */
export const mathClasses = [
  mathInlineSchema.extendSchema((previous) => (ctx) => withClass(previous(ctx), "math-inline")),
  mathBlockSchema.extendSchema((previous) => (ctx) => withClass(previous(ctx), "math-block")),
].flat();
