import { describe, expect, it } from "vitest";
import { detectFileType, fileNameOf, normalizePathKey } from "./paths";

describe("normalizePathKey", () => {
  it("gives the same key to one file written with backslashes and upper case or with slashes", () => {
    expect(normalizePathKey("C:\\Docs\\A.md")).toBe(normalizePathKey("c:/docs/a.md"));
  });

  it.each([null, undefined, ""])("gives an empty key for no path (%s)", (path) => {
    expect(normalizePathKey(path)).toBe("");
  });
});

describe("fileNameOf", () => {
  it.each([
    ["C:\\Docs\\notes.md", "notes.md"],
    ["/home/me/a/b.txt", "b.txt"],
    ["plain", "plain"],
    ["C:\\Docs\\", "Untitled"],
    ["", "Untitled"],
  ])("names %j as %j", (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });
});

describe("detectFileType", () => {
  it.each([
    ["a.json", "json"],
    ["a.JSONC", "json"],
    ["a.yml", "yaml"],
    ["a.tsx", "javascript"],
    ["a.cjs", "javascript"],
    ["a.xhtml", "html"],
    ["a.less", "css"],
    ["server.log", "text"],
    ["app.properties", "text"],
    ["C:\\x.y\\.env", "text"],
    ["C:\\data\\json", "json"],
    ["README", "markdown"],
    ["notes.mdx", "markdown"],
    ["archive.tar.gz", "markdown"],
    ["dir.json/readme", "markdown"],
  ])("gives %j the type %s", (path, type) => {
    expect(detectFileType(path)).toBe(type);
  });

  it.each([null, undefined, ""])("treats no path (%s) as Markdown", (path) => {
    expect(detectFileType(path)).toBe("markdown");
  });

  it("does not take inherited object members for extensions", () => {
    expect(detectFileType("a.constructor")).toBe("markdown");
  });
});
