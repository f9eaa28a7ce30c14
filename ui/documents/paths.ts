import type { FileType } from "./types";
import { UNTITLED } from "./types";

/** The path with every backslash turned into a slash. */
export function toSlashes(path: string): string {
  return path.replace(/\\/g, "/");
}

/**
 * The key under which two paths name the same file: slashes only, lower case;
 * "" for no path.
 */
export function normalizePathKey(path: string | null | undefined): string {
  return path ? toSlashes(path).toLowerCase() : "";
}

/** The last segment of the path; "Untitled" when that is empty. */
export function fileNameOf(path: string): string {
  const segments = toSlashes(path).split("/");
  return segments[segments.length - 1] || UNTITLED;
}

const TYPE_BY_EXTENSION: Readonly<Record<string, FileType>> = {
  json: "json",
  jsonc: "json",
  yaml: "yaml",
  yml: "yaml",
  js: "javascript",
  jsx: "javascript",
  mjs: "javascript",
  cjs: "javascript",
  ts: "javascript",
  tsx: "javascript",
  html: "html",
  htm: "html",
  xhtml: "html",
  css: "css",
  scss: "css",
  sass: "css",
  less: "css",
  txt: "text",
  log: "text",
  env: "text",
  ini: "text",
  conf: "text",
  cfg: "text",
  properties: "text",
};

/**
 * The document kind a path gives, by the text after the last full stop of its last
 * segment (the whole segment when it has none); anything unknown is Markdown.
 */
export function detectFileType(path: string | null | undefined): FileType {
  if (!path) return "markdown";
  const segments = toSlashes(path).split("/");
  const name = segments[segments.length - 1];
  const extension = name.slice(name.lastIndexOf(".") + 1).toLowerCase();
  return Object.prototype.hasOwnProperty.call(TYPE_BY_EXTENSION, extension)
    ? TYPE_BY_EXTENSION[extension]
    : "markdown";
}
