import { nextTask } from "../host";
import type { FileContents, HostClient } from "../host";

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
 * Decodes a file as the host gave it: its bytes, as UTF-8, or as UTF-16 when a UTF-16
 * byte-order mark starts them, or its text when the bytes were valid UTF-8 (the same text
 * the UTF-8 decoder would give, with a leading byte-order mark still in it). A leading
 * byte-order mark is dropped, invalid sequences become U+FFFD, CRLF and lone CR become LF.
 * Replacement characters and NULs (a binary file) count toward the warning.
 */
export function decodeDocument(contents: FileContents): DocumentText {
  // The decoder drops one leading mark itself; a second one still at the start goes too.
  const decoded = typeof contents === "string" ? withoutMark(contents) : new TextDecoder(encodingOf(contents), { fatal: false }).decode(contents);
  const text = withoutMark(decoded);
  return {
    text: text.includes("\r") ? text.replace(/\r\n?/g, "\n") : text,
    encodingWarning: looksMisdecoded(text),
  };
}

/**
 * Reads and decodes a file through the host; a failed read rejects. Decoding tens of
 * megabytes of bytes takes a good part of a second, so it has a task of its own, apart
 * from the reading before it and from showing the text after it; a text from the host
 * needs only a look for marks, carriage returns and suspect characters.
 */
export async function readDocumentText(host: Pick<HostClient, "readDocument">, path: string): Promise<DocumentText> {
  const contents = await host.readDocument(path);
  if (typeof contents === "string") return decodeDocument(contents);
  await nextTask();
  const decoded = decodeDocument(contents);
  await nextTask();
  return decoded;
}
