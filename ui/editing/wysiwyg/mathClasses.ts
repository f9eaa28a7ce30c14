import { mathBlockSchema, mathInlineSchema } from "@milkdown/plugin-math";
import type { NodeSchema } from "@milkdown/kit/transformer";

// The math plugin's elements carry only data attributes; the stylesheet sizes and places
// math by class.
function withClass(spec: NodeSchema, className: string): NodeSchema {
  const toDOM = spec.toDOM!;
  return {
    ...spec,
    toDOM: (node) => {
      const shown = toDOM(node);
      if (shown instanceof HTMLElement) shown.classList.add(className);
      return shown;
    },
  };
}

/** The math nodes drawn with the classes `math-inline` and `math-block`. */
export const mathClasses = [
  mathInlineSchema.extendSchema((previous) => (ctx) => withClass(previous(ctx), "math-inline")),
  mathBlockSchema.extendSchema((previous) => (ctx) => withClass(previous(ctx), "math-block")),
].flat();
