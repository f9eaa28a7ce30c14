// KaTeX stands in for the math plugin's own import of it (see vite.config.ts): it is the
// largest part of the editor's code while most documents hold no math, so it loads the
// first time a document with math is read or a formula is drawn, not at start-up. A
// formula drawn before then shows its source and is typeset in place once KaTeX is there.
import type { KatexOptions } from "katex";

type Katex = typeof import("katex").default;

let katex: Katex | null = null;
let loading: Promise<void> | null = null;
const waiting: { source: string; element: HTMLElement; options?: KatexOptions }[] = [];

/** Starts loading KaTeX unless it is loaded or loading; a failed load is tried again next time. */
export function loadKatex(): void {
  loading ??= import("katex").then(
    ({ default: loaded }) => {
      katex = loaded;
      for (const { source, element, options } of waiting.splice(0)) {
        element.textContent = "";
        loaded.render(source, element, options);
      }
    },
    () => {
      loading = null;
    },
  );
}

/** Typesets `source` into `element` as KaTeX's own `render` does, at once when KaTeX is loaded. */
function render(source: string, element: HTMLElement, options?: KatexOptions): void {
  if (katex) {
    katex.render(source, element, options);
    return;
  }
  element.textContent = source;
  waiting.push({ source, element, options });
  loadKatex();
}

export default { render };
