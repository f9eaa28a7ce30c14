import { describe, expect, it } from "vitest";
import { decodeDocument } from "./decode";

const utf8 = (text: string) => new TextEncoder().encode(text);
const concat = (...parts: number[][]) => new Uint8Array(parts.flat());

describe("decodeDocument", () => {
  it("drops the byte-order mark and turns CRLF and lone CR into LF", () => {
    const bytes = concat([0xef, 0xbb, 0xbf], [...utf8("a\r\nb\rc\n\r\nd")]);
    expect(decodeDocument(bytes)).toEqual({ text: "a\nb\nc\n\nd", encodingWarning: false });
  });

  it("drops a second byte-order mark that follows the first", () => {
    const bytes = concat([0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf], [...utf8("x")]);
    expect(decodeDocument(bytes).text).toBe("x");
  });

  it.each([
    [4, false],
    [5, true],
  ])("with %i invalid bytes warns about the encoding: %s", (count, warning) => {
    const bytes = concat([...utf8("ok ")], new Array(count).fill(0xff));
    const decoded = decodeDocument(bytes);
    expect(decoded.text).toBe("ok " + "\uFFFD".repeat(count));
    expect(decoded.encodingWarning).toBe(warning);
  });

  it("warns about Hangul saved in the legacy Korean code page (EUC-KR)", () => {
    // "안녕하세요" in EUC-KR.
    const euckr = [0xbe, 0xc8, 0xb3, 0xe7, 0xc7, 0xcf, 0xbc, 0xbc, 0xbf, 0xe4];
    expect(decodeDocument(new Uint8Array(euckr)).encodingWarning).toBe(true);
  });

  it("keeps a U+FEFF that is not at the start", () => {
    expect(decodeDocument(utf8("a\uFEFFb")).text).toBe("a\uFEFFb");
  });

  it.each([
    ["little", [0xff, 0xfe], (code: number) => [code & 0xff, code >> 8]],
    ["big", [0xfe, 0xff], (code: number) => [code >> 8, code & 0xff]],
  ] as const)("decodes UTF-16 %s-endian text with its byte-order mark", (_, mark, unit) => {
    const text = "한글 é\r\nline";
    const bytes = concat([...mark], [...text].flatMap((c) => unit(c.charCodeAt(0))));
    expect(decodeDocument(bytes)).toEqual({ text: "한글 é\nline", encodingWarning: false });
  });

  it.each([
    [4, false],
    [5, true],
  ])("with %i NUL characters warns about the encoding: %s", (count, warning) => {
    const bytes = concat([...utf8("ok ")], new Array(count).fill(0));
    expect(decodeDocument(bytes).encodingWarning).toBe(warning);
  });

  it("warns about a program file renamed to .md, whose bytes are mostly valid UTF-8", () => {
    const header = [0x7f, 0x45, 0x4c, 0x46, 0x02, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0x3e, 0x00];
    expect(decodeDocument(new Uint8Array(header)).encodingWarning).toBe(true);
  });

  it.each([
    ["three marks, of which two are dropped", concat([0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf], [...utf8("x")]), "\uFEFFx", false],
    ["Hangul and an emoji", utf8("# 제목 😀\n"), "# 제목 😀\n", false],
    ["replacement characters and NULs, five in all", utf8("\uFFFD\0\uFFFD\0 \uFFFD"), "\uFFFD\0\uFFFD\0 \uFFFD", true],
    ["nothing", new Uint8Array(), "", false],
  ])("decodes %s", (_, bytes, text, encodingWarning) => {
    expect(decodeDocument(bytes)).toEqual({ text, encodingWarning });
  });
});
