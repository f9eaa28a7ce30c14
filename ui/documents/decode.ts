import { nextTask } from "../host";
import type { HostClient } from "../host";

/** At this many U+FFFD or NUL characters a decoded file is probably not UTF-8 text. */
export const ENCODING_WARNING_THRESHOLD = 5;

export interface DocumentText {
  /** The text with line feeds only and no byte-order mark. */
  text: string;
  /** True when the text holds at least `ENCODING_WARNING_THRESHOLD` replacement or NUL characters. */
  encodingWarning: boolean;
}

/**
 * The encoding a byte-order mark names. Older Windows editors save "Unicode" text as
 * UTF-16 with a mark; read as UTF-8 it would be a NUL between every letter.
 */
function encodingOf(bytes: Uint8Array): "utf-8" | "utf-16le" | "utf-16be" {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  return "utf-8";
}

/**
 * Whether a text holds at least `ENCODING_WARNING_THRESHOLD` characters that a text file
 * has no use for: U+FFFD and NUL. Searched for rather than counted one character at a
 * time, and only until there are enough: a text of megabytes usually has none.
 */
function looksMisdecoded(text: string): boolean {
  let count = 0;
  for (const suspect of ["\uFFFD", "\0"]) {
    for (let at = text.indexOf(suspect); at !== -1; at = text.indexOf(suspect, at + 1)) {
      if (++count >= ENCODING_WARNING_THRESHOLD) return true;
    }
  }
  return false;
}

const BYTE_ORDER_MARK = "\uFEFF";

const withoutMark = (text: string) => (text.startsWith(BYTE_ORDER_MARK) ? text.slice(1) : text);

/**
 * Decodes a file's bytes as UTF-8, or as UTF-16 when a UTF-16 byte-order mark starts them.
 * A leading byte-order mark is dropped, invalid sequences become U+FFFD, CRLF and lone CR
 * become LF. Replacement characters and NULs (a binary file) count toward the warning.
 */
export function decodeDocument(bytes: Uint8Array): DocumentText {
  // The decoder drops one leading mark itself; a second one still at the start goes too.
  const text = withoutMark(new TextDecoder(encodingOf(bytes), { fatal: false }).decode(bytes));
  return {
    text: text.includes("\r") ? text.replace(/\r\n?/g, "\n") : text,
    encodingWarning: looksMisdecoded(text),
  };
}

/**
 * From this many bytes decoding a file takes long enough to want a task of its own: a
 * 5 MiB file took about 50 ms, on top of making its editor in the same task.
 */
const DECODED_APART_FROM_BYTES = 2 * 1024 * 1024;

/**
 * Reads and decodes a file through the host; a failed read rejects. A long file is decoded
 * in a task of its own, apart from the reading before it and from showing the text after
 * it; a shorter one is decoded at once, without waiting behind whatever else the window has
 * to do.
 */
export async function readDocumentText(host: Pick<HostClient, "readDocument">, path: string): Promise<DocumentText> {
  const bytes = await host.readDocument(path);
  if (bytes.length < DECODED_APART_FROM_BYTES) return decodeDocument(bytes);
  await nextTask();
  const decoded = decodeDocument(bytes);
  await nextTask();
  return decoded;
}
