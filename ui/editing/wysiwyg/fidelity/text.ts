// Writing plain text. The framework's own text handler, to avoid a character reference for
// trailing spaces, writes any text that ends in white space without escaping it, unless it
// holds "*", "_" or "\": "&lt;b&gt; " came back as the tag "<b>", "\$5 " as a math opener,
// "\[x] " as a link. Here only the trailing white space is left unescaped.
import type { StringifyHandlers } from "./pipeline";

/** The handler for text nodes: escaped as Markdown, trailing white space kept as it is. */
export const textHandler: StringifyHandlers["text"] = (node, _parent, state, info) => {
  const value = node.value;
  const body = value.replace(/\s+$/, "");
  const tail = value.slice(body.length);
  if (!tail) return state.safe(value, { ...info, encode: [] });
  return state.safe(body, { ...info, after: tail.charAt(0), encode: [] }) + tail;
};
