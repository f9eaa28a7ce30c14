// Writing plain text. The framework's own text handler, to avoid a character reference for
// trailing spaces, writes any text that ends in white space without escaping it, unless it
// holds "*", "_" or "\": "&lt;b&gt; " came back as the tag "<b>", "\$5 " as a math opener,
// "\[x] " as a link. Here only the trailing white space is left unescaped.
//
// A "[" is escaped only where it could start a link, an image, a footnote reference, a
// task mark or a definition: alert marks ("> [!NOTE]") and bracketed words stay as typed.
// Inside a link's text every "]" is escaped, so every "[" is too, or the brackets no
// longer pair ("[a [b]](u)" came back as "[a [b\]](u)", a link around "b]" only).
import type { StringifyHandlers, TreeNode } from "./pipeline";
import { walk } from "./tree";

type Handler = NonNullable<StringifyHandlers["text"]>;
type State = Parameters<Handler>[2];
type Info = Parameters<Handler>[3];

/** The labels of the link definitions of the tree each serialiser state is writing. */
const definitionLabels = new WeakMap<State, Set<string>>();

/** Case-folded and with white space collapsed, as labels are matched. */
function normalLabel(label: string): string {
  return label.toLowerCase().replace(/\s+/g, " ").trim();
}

/** Makes the text written by `state` tell the definitions of `tree` apart from plain brackets. */
export function rememberDefinitions(state: State, tree: TreeNode): void {
  const labels = new Set<string>();
  walk(tree, (node) => {
    if (node.type === "definition") labels.add(normalLabel(String(node.label ?? node.identifier ?? "")));
  });
  definitionLabels.set(state, labels);
}

// Where the bracket at `open` finds its "]" (counting nested pairs), what follows that,
// and whether the bracketed text names a definition, tell whether it can start anything.
function canOpen(value: string, open: number, after: string | undefined, labels: ReadonlySet<string>): boolean {
  let depth = 0;
  let close = -1;
  for (let index = open; index < value.length && close < 0; index++) {
    if (value[index] === "[") depth++;
    else if (value[index] === "]" && --depth === 0) close = index;
  }
  if (close < 0) return true;
  const label = value.slice(open + 1, close);
  const next = close + 1 < value.length ? value[close + 1] : after;
  if (next === undefined || next === "(" || next === "[" || next === ":") return true;
  return label.startsWith("^") || labels.has(normalLabel(label)) || (open === 0 && /^[ xX]$/.test(label));
}

/** `text` escaped as Markdown between `before` and `after`, a "[" that can start nothing left as it is. */
function safeText(state: State, text: string, info: Info, after: string): string {
  if (state.stack.includes("label")) return state.safe(text, { ...info, after, encode: [] });
  const labels = definitionLabels.get(state) ?? new Set<string>();
  const parts: string[] = [];
  let start = 0;
  for (let index = text.indexOf("["); index >= 0; index = text.indexOf("[", index + 1)) {
    if (canOpen(text, index, after || undefined, labels)) continue;
    parts.push(text.slice(start, index));
    start = index + 1;
  }
  parts.push(text.slice(start));
  return parts
    .map((part, index) =>
      state.safe(part, {
        ...info,
        before: index === 0 ? info.before : "[",
        after: index === parts.length - 1 ? after : "[",
        encode: [],
      }),
    )
    .join("[");
}

/** The handler for text nodes: escaped as Markdown, trailing white space kept as it is. */
export const textHandler: Handler = (node, _parent, state, info) => {
  const value = node.value;
  const body = value.replace(/\s+$/, "");
  const tail = value.slice(body.length);
  if (!tail) return safeText(state, value, info, info.after);
  return safeText(state, body, info, tail.charAt(0)) + tail;
};
