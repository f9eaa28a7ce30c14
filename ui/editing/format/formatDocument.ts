import type { FileType } from "../../documents";
import { formatJson } from "./formatJson";
import { formatYaml } from "./formatYaml";
import type { YamlKeptReason } from "./formatYaml";

/**
 * What formatting gives: the formatted text; or the unchanged text with the error that
 * stopped it; or the unchanged text with the reason a text that loads was still kept.
 */
export interface FormatResult {
  text: string;
  error?: string;
  kept?: YamlKeptReason;
}

/**
 * `text` pretty-printed as JSON (see `formatJson`) or YAML (see `formatYaml`) by `type`;
 * any other type comes back unchanged.
 */
export function formatDocument(text: string, type: FileType): FormatResult {
  if (type === "json") {
    try {
      return { text: formatJson(text) };
    } catch (error) {
      return { text, error: error instanceof Error ? error.message : String(error) };
    }
  }
  if (type === "yaml") {
    const outcome = formatYaml(text);
    if ("text" in outcome) return outcome;
    return { text, ...outcome };
  }
  return { text };
}
