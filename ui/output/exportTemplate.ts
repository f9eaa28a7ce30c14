// The fixed documents the exports write: a small embedded stylesheet around the editor's
// rendered markup, with no script, no link to another file and no stylesheet for math
// or code highlighting.

/** Which export a document is for: the HTML file, or the document handed to printing. */
export type ExportKind = "html" | "pdf";

const BODY_RULE = {
  html: "body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif; max-width: 800px; margin: 40px auto; padding: 0 20px; color: #333; line-height: 1.7; }",
  pdf: "body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', 'Noto Sans KR', sans-serif; max-width: 800px; margin: 40px auto; padding: 0 20px; color: #333; line-height: 1.7; }",
} as const;

const OTHER_RULES = [
  "h1 { border-bottom: 1px solid #eee; padding-bottom: 0.3em; }",
  "h2 { border-bottom: 1px solid #eee; padding-bottom: 0.2em; }",
  "code { background: #f6f8fa; padding: 2px 6px; border-radius: 3px; font-size: 0.9em; }",
  "pre { background: #f6f8fa; padding: 16px; border-radius: 6px; overflow-x: auto; }",
  "pre code { background: none; padding: 0; }",
  "blockquote { border-left: 3px solid #ddd; padding-left: 16px; color: #666; margin-left: 0; }",
  "table { border-collapse: collapse; width: 100%; }",
  "th, td { border: 1px solid #ddd; padding: 8px 12px; text-align: left; }",
  "th { background: #f6f8fa; }",
  "img { max-width: 100%; }",
  "a { color: #4183c4; }",
];

const VIEWPORT = '<meta name="viewport" content="width=device-width, initial-scale=1.0">';

// Attribute and text escapes for the two values that come from outside the editor's
// markup: a language id from the settings and a file name.
function escapeAttribute(value: string): string {
  return value.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

function escapeText(value: string): string {
  return value.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/**
 * The export document of `kind`: its lines joined by line feeds, with no line feed after
 * the last. `lang` is the interface language id, `title` the tab's file name and `markup`
 * the editor's rendered document, which goes in as it is.
 */
export function exportDocument(kind: ExportKind, lang: string, title: string, markup: string): string {
  return [
    "<!DOCTYPE html>",
    `<html lang="${escapeAttribute(lang)}">`,
    "<head>",
    '<meta charset="UTF-8">',
    ...(kind === "html" ? [VIEWPORT] : []),
    `<title>${escapeText(title)}</title>`,
    "<style>",
    BODY_RULE[kind],
    ...OTHER_RULES,
    "</style>",
    "</head>",
    "<body>",
    markup,
    "</body>",
    "</html>",
  ].join("\n");
}

/**
 * The file name the save dialog offers for the HTML export of `fileName`: its last
 * extension replaced by ".html" (notes.md gives notes.html, archive.tar.gz gives
 * archive.tar.html), ".html" added to a name without one.
 */
export function htmlFileNameFor(fileName: string): string {
  return fileName.replace(/\.[^.]+$/, "") + ".html";
}
