import { dump, load } from "js-yaml";
import { holdsYamlComment } from "./yamlComments";

/** Why a YAML text that loads was still left as it is: writing it back would delete its comments. */
export type YamlKeptReason = "comments";

export type YamlFormatOutcome = { text: string } | { error: string } | { kept: YamlKeptReason };

// Repeated nodes are written out in full, so a few anchors and aliases can stand for far
// more text than they take ("a billion laughs"), or for a node inside itself. The walk
// stops counting past this many nodes, or past the text's own length times this factor.
const MIN_NODE_LIMIT = 100_000;
const NODES_PER_CHARACTER = 4;

/** Whether writing `value` out in full takes more than `limit` nodes (a node inside itself always does). */
function exceedsNodeCount(value: unknown, limit: number): boolean {
  let count = 0;
  const pending: unknown[] = [value];
  while (pending.length > 0) {
    const node = pending.pop();
    if (++count > limit) return true;
    if (node !== null && typeof node === "object" && !(node instanceof Date)) {
      for (const child of Object.values(node)) pending.push(child);
    }
  }
  return false;
}

/**
 * `text` loaded as one YAML document and written back with an indentation of 2, lines of
 * at most 120 characters and repeated nodes written out in full. A text holding a comment
 * is kept as it is (writing it back would delete the comments). A text that does not
 * load, holds several documents, or whose repeated nodes would grow past reason gives an
 * error.
 */
export function formatYaml(text: string): YamlFormatOutcome {
  let value: unknown;
  try {
    value = load(text);
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
  if (holdsYamlComment(text)) return { kept: "comments" };
  if (exceedsNodeCount(value, Math.max(MIN_NODE_LIMIT, text.length * NODES_PER_CHARACTER))) {
    return { error: "Written out in full, the repeated nodes would be too large" };
  }
  try {
    return { text: dump(value, { indent: 2, lineWidth: 120, noRefs: true }) };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}
