import type { HostClient } from "../host";

/** At this many U+FFFD characters a decoded file is probably not UTF-8. */
export const ENCODING_WARNING_THRESHOLD = 5;

export interface DocumentText {
  /** The text with line feeds only and no byte-order mark. */
  text: string;
  /** True when decoding produced at least `ENCODING_WARNING_THRESHOLD` replacement characters. */
  encodingWarning: boolean;
}

/**
 * Decodes a file's bytes as UTF-8: a leading byte-order mark is dropped, invalid
 * sequences become U+FFFD, CRLF and lone CR become LF.
 */
export function decodeDocument(bytes: Uint8Array): DocumentText {
  // The decoder already drops one leading mark; a second one still at the start goes too.
  let text = new TextDecoder("utf-8", { fatal: false }).decode(bytes);
  if (text.startsWith("\uFEFF")) text = text.slice(1);
  let replacements = 0;
  for (let i = text.indexOf("\uFFFD"); i !== -1; i = text.indexOf("\uFFFD", i + 1)) replacements++;
  return {
    text: text.replace(/\r\n?/g, "\n"),
    encodingWarning: replacements >= ENCODING_WARNING_THRESHOLD,
  };
}

/** Reads and decodes a file through the host; a failed read rejects. */
export async function readDocumentText(host: Pick<HostClient, "readFile">, path: string): Promise<DocumentText> {
  return decodeDocument(await host.readFile(path));
}
