import { describe, expect, it } from "vitest";
import type { FileType } from "../documents";
import { chooseEditor } from "./editorChoice";

describe("choosing the editor", () => {
  it.each<[FileType, boolean, boolean, string]>([
    ["html", true, false, "htmlPreview"],
    ["html", true, true, "htmlPreview"],
    ["html", false, false, "code"],
    ["json", false, true, "code"],
    ["yaml", true, false, "code"],
    ["javascript", false, false, "code"],
    ["css", false, true, "code"],
    ["text", false, false, "plainText"],
    ["text", true, true, "plainText"],
    ["markdown", false, true, "plainText"],
    ["markdown", true, false, "wysiwyg"],
    ["markdown", false, false, "wysiwyg"],
  ])("shows a %s tab (preview %s, source mode %s) in the %s view", (type, htmlPreview, sourceMode, kind) => {
    expect(chooseEditor(type, { htmlPreview, sourceMode })).toBe(kind);
  });

  it("shows Markdown the WYSIWYG editor cannot build in the plain-text editor, and nothing else differently", () => {
    const modes = { htmlPreview: false, sourceMode: false };
    expect(chooseEditor("markdown", modes, "size")).toBe("plainText");
    expect(chooseEditor("markdown", modes, "structure")).toBe("plainText");
    expect(chooseEditor("json", modes, "structure")).toBe("code");
  });
});
