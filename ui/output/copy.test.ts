import { describe, expect, it } from "vitest";
import { copyPlainText } from "./commands";
import { copyEditorAsPlainText } from "./editorCopy";
import type { ClipboardPage } from "./editorCopy";
import type { OutputContext, RenderedEditor } from "./types";

const LINUX = "Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2 Chrome/102.0.5005.177";
const WINDOWS = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/102.0.0.0";

function fakePage(options: { selection?: string; userAgent?: string; refuses?: boolean } = {}) {
  const clipboard: string[] = [];
  const page: ClipboardPage = {
    selectionText: () => options.selection ?? "",
    userAgent: options.userAgent ?? LINUX,
    writeText: async (text) => {
      if (options.refuses) throw new Error("Write permission denied");
      clipboard.push(text);
    },
  };
  return { page, clipboard };
}

describe("copying from the editor", () => {
  it.each([
    ["the selection as it is, marks and all", { selection: " **as shown**\u00a0\n\n\n\nnext " }, "# Doc", "**as shown** \n\nnext"],
    ["the converted document without a selection", {}, "# Title\n\nSome **bold** text", "Title\n\nSome bold text"],
    ["the Markdown of a document the conversion empties", {}, "![diagram](d.png)", "![diagram](d.png)"],
    ["CRLF line ends on Windows", { userAgent: WINDOWS }, "one\n\ntwo", "one\r\n\r\ntwo"],
  ])("copies %s", async (_name, options, markdown, expected) => {
    const { page, clipboard } = fakePage(options);
    expect(await copyEditorAsPlainText(markdown, page)).toBe(true);
    expect(clipboard).toEqual([expected]);
  });

  it.each([
    ["a blank document", {}, " \n\n "],
    ["a clipboard that refuses", { refuses: true }, "text"],
  ])("yields false for %s", async (_name, options, markdown) => {
    const { page, clipboard } = fakePage(options);
    expect(await copyEditorAsPlainText(markdown, page)).toBe(false);
    expect(clipboard).toEqual([]);
  });
});

describe("the copy command", () => {
  function run(tab: { fileType: string; content: string }, editor: RenderedEditor | null, options: Parameters<typeof fakePage>[0] = {}) {
    const toasts: string[] = [];
    const { page, clipboard } = fakePage(options);
    const context: OutputContext = {
      lang: "en",
      host: null as never,
      editor,
      showToast: (text) => toasts.push(text),
    };
    return copyPlainText({ fileName: "x", ...tab }, context, page).then(() => ({ toasts, clipboard }));
  }
  const editorYielding = (copied: boolean): RenderedEditor => ({
    copyAsPlainText: async () => copied,
    withWholeDocumentDrawn: (read) => read(),
  });

  it.each([
    ["the editor copied", { fileType: "markdown", content: "# x" }, editorYielding(true), {}, [], "Copied as plain text"],
    ["the editor copied nothing: the tab's text", { fileType: "markdown", content: "# x\n" }, editorYielding(false), {}, ["# x\n"], "Copied as plain text"],
    ["source mode: the tab's text unconverted", { fileType: "markdown", content: "**b**" }, null, {}, ["**b**"], "Copied as plain text"],
    ["another file type, on Windows", { fileType: "json", content: '{\n  "a": 1\r\n}' }, null, { userAgent: WINDOWS }, ['{\r\n  "a": 1\r\n}'], "Copied as plain text"],
    ["a blank tab", { fileType: "text", content: " \n\t" }, null, {}, [], "Nothing to copy"],
    ["a clipboard that refuses", { fileType: "text", content: "words" }, null, { refuses: true }, [], "Nothing to copy"],
  ])("%s", async (_name, tab, editor, options, clipboard, toast) => {
    const result = await run(tab, editor, options);
    expect(result.clipboard).toEqual(clipboard);
    expect(result.toasts).toEqual([toast]);
  });
});
