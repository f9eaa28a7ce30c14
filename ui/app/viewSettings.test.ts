import { describe, expect, it } from "vitest";
import { MemorySettings } from "../tests/fakes";
import {
  parseFontSize,
  readViewSettings,
  writeBackFlagsThemeLanguage,
  writeBackFontSizeAndTarget,
  writeChangedSettings,
} from "./viewSettings";

describe("reading the view settings", () => {
  it("gives the defaults for an empty store: every mode off but auto-save, 15 px, classic, Korean, no target", () => {
    expect(readViewSettings(new MemorySettings())).toEqual({
      sourceMode: false,
      htmlPreview: false,
      sidebarVisible: false,
      fileTreeVisible: false,
      writingMode: false,
      alwaysOnTop: false,
      autoSaveEnabled: true,
      fontSize: 15,
      theme: "classic",
      lang: "ko",
      wordTarget: null,
    });
  });

  it("reads a flag as on only for exactly \"1\", and auto-save as off once stored as anything else", () => {
    const view = readViewSettings(
      new MemorySettings({ quillora_source_mode: "1", quillora_sidebar: "true", quillora_filetree: " 1", quillora_autosave: "" }),
    );
    expect([view.sourceMode, view.sidebarVisible, view.fileTreeVisible, view.autoSaveEnabled]).toEqual([true, false, false, false]);
  });

  it("keeps a stored theme and language it does not know, and reads empty ones as absent", () => {
    expect(readViewSettings(new MemorySettings({ quillora_theme: "sepia", quillora_lang: "fr" }))).toMatchObject({ theme: "sepia", lang: "fr" });
    expect(readViewSettings(new MemorySettings({ quillora_theme: "", quillora_lang: "" }))).toMatchObject({ theme: "classic", lang: "ko" });
  });

  it.each([
    [null, 15],
    ["40", 28],
    ["9", 10],
    ["-3", 10],
    ["16.7", 16],
    ["abc", 15],
    ["", 15],
  ])("reads the stored font size %j as %i", (stored, size) => {
    expect(parseFontSize(stored)).toBe(size);
  });
});

describe("writing the view settings", () => {
  it("writes back everything at start but always-on-top, in two steps", () => {
    const settings = new MemorySettings({ quillora_font_size: "99", quillora_always_on_top: "yes", quillora_word_target: "0" });
    const view = readViewSettings(settings);
    writeBackFlagsThemeLanguage(settings, view);
    expect(settings.values.get("quillora_font_size")).toBe("99");
    writeBackFontSizeAndTarget(settings, view);
    expect(Object.fromEntries(settings.values)).toEqual({
      quillora_source_mode: "0",
      quillora_html_preview: "0",
      quillora_sidebar: "0",
      quillora_filetree: "0",
      quillora_writing_mode: "0",
      quillora_autosave: "1",
      quillora_theme: "classic",
      quillora_lang: "ko",
      quillora_font_size: "28",
      quillora_always_on_top: "yes",
    });
  });

  it("writes only what changed, removing the word target when it is gone", () => {
    const settings = new MemorySettings({ quillora_word_target: "500" });
    const before = readViewSettings(settings);
    settings.values.clear();
    writeChangedSettings(settings, before, { ...before, alwaysOnTop: true, fontSize: 16 });
    expect(Object.fromEntries(settings.values)).toEqual({ quillora_always_on_top: "1", quillora_font_size: "16" });
    settings.values.set("quillora_word_target", "500");
    writeChangedSettings(settings, before, { ...before, wordTarget: null });
    expect(settings.values.has("quillora_word_target")).toBe(false);
  });
});
