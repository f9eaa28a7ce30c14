import { describe, expect, it } from "vitest";
import { languageFor } from "./context";
import { en } from "./en";
import { ja } from "./ja";
import { ko } from "./ko";
import { fillPlaceholder, LANGUAGES, translate } from "./translate";

const TABLES = { ko, en, ja } as Record<string, Record<string, string>>;

function placeholdersOf(text: string): string[] {
  return text.match(/\{\w+\}/g) ?? [];
}

describe("the text tables", () => {
  it("offer one table per listed language, in menu order ko, en, ja", () => {
    expect(LANGUAGES.map((l) => l.id)).toEqual(["ko", "en", "ja"]);
    expect(LANGUAGES.map((l) => l.label)).toEqual(["한국어", "English", "日本語"]);
    expect(Object.keys(TABLES).sort()).toEqual(["en", "ja", "ko"]);
  });

  it("hold the same 136 keys in every language, none of them with an empty text", () => {
    const koKeys = Object.keys(ko).sort();
    expect(koKeys).toHaveLength(136);
    for (const table of [en, ja]) expect(Object.keys(table).sort()).toEqual(koKeys);
    for (const table of Object.values(TABLES)) {
      for (const text of Object.values(table)) expect(text.trim()).not.toBe("");
    }
  });

  it("name every key as a group, a full stop and a lower camel case name", () => {
    const badKeys = Object.keys(ko).filter((key) => !/^[a-z][A-Za-z]*\.[a-z][A-Za-z0-9]*$/.test(key));
    expect(badKeys).toEqual([]);
  });

  it("use the same placeholders for a key in every language, each at most once", () => {
    for (const key of Object.keys(ko)) {
      const expected = placeholdersOf(translate("ko", key)).sort();
      expect(new Set(expected).size, key).toBe(expected.length);
      for (const lang of ["en", "ja"]) expect(placeholdersOf(translate(lang, key)).sort(), `${lang} ${key}`).toEqual(expected);
    }
  });

  it("show one copyright line in all three languages", () => {
    expect(en["about.copyright"]).toBe(ko["about.copyright"]);
    expect(ja["about.copyright"]).toBe(ko["about.copyright"]);
  });

  it.each([
    ["ja", "writing.sprintDone", "スプリント完了!"],
    ["en", "dialog.unsavedChanges", " has unsaved changes."],
    ["ko", "dialog.unsavedChanges", "에 저장하지 않은 변경사항이 있습니다."],
    ["ko", "update.whatsNewMessage", "Quillora가 v{version}으로 업데이트되었습니다.\n새로운 기능과 개선사항을 확인해보세요!"],
    ["ja", "update.whatsNewMessage", "Quilloraがv{version}にアップデートされました。\n新機能と改善点をご確認ください！"],
    ["en", "tab.newTab", "New Tab (Ctrl+Shift+N) · click to pick type"],
    ["ja", "tooltip.htmlPreview", "HTMLプレビュー ↔ コード (Ctrl+Shift+P)"],
  ])("give the %s text of %s exactly, punctuation and spaces included", (lang, key, text) => {
    expect(translate(lang, key)).toBe(text);
  });

  it("break only the what's-new message across lines", () => {
    const withBreaks = Object.entries(TABLES).flatMap(([lang, table]) =>
      Object.entries(table).filter(([, text]) => text.includes("\n")).map(([key]) => `${lang} ${key}`),
    );
    expect(withBreaks.sort()).toEqual(["en update.whatsNewMessage", "ja update.whatsNewMessage", "ko update.whatsNewMessage"]);
  });

  it("end the Japanese sprint notice with an ASCII exclamation mark and the what's-new message with a full-width one", () => {
    expect(ja["writing.sprintDone"].endsWith("!")).toBe(true);
    expect(ja["update.whatsNewMessage"].endsWith("！")).toBe(true);
  });
});

describe("translate", () => {
  it.each([
    ["ko", "menu.saveAs", "다른 이름으로 저장"],
    ["en", "menu.saveAs", "Save As"],
    ["ja", "menu.saveAs", "名前を付けて保存"],
  ])("reads the %s table", (lang, key, text) => {
    expect(translate(lang, key)).toBe(text);
  });

  it.each(["fr", "", "KO", "constructor", "__proto__"])("reads the Korean table for the unknown language %j", (lang) => {
    expect(translate(lang, "menu.file")).toBe("파일");
  });

  it.each(["menu.missing", "", "constructor", "toString", "hasOwnProperty"])("gives the key %j itself when no table holds it", (key) => {
    expect(translate("en", key)).toBe(key);
    expect(translate("fr", key)).toBe(key);
  });
});

describe("languageFor", () => {
  it("binds the lookup to its language", () => {
    const language = languageFor("ja");
    expect(language.lang).toBe("ja");
    expect(language.t("menu.language")).toBe("言語");
  });

  it("keeps an unknown stored language id while every text comes from the Korean table", () => {
    const language = languageFor("de");
    expect(language.lang).toBe("de");
    expect(language.t("status.chars")).toBe("자");
    expect(language.t("no.suchKey")).toBe("no.suchKey");
  });
});

describe("fillPlaceholder", () => {
  it.each([
    ["ko", "선택: 42"],
    ["en", "Sel: 42"],
    ["ja", "選択: 42"],
  ])("fills the %s selection count with 42 as %j", (lang, text) => {
    expect(fillPlaceholder(translate(lang, "status.selected"), "{count}", 42)).toBe(text);
  });

  it("fills a version string into the title and the message", () => {
    expect(fillPlaceholder(translate("en", "update.whatsNewTitle"), "{version}", "1.16.1")).toBe("Updated to v1.16.1");
    expect(fillPlaceholder(translate("ko", "update.available"), "{version}", "2.0.0")).toBe("새 버전 2.0.0이(가) 있습니다.");
  });

  it.each([
    ["{n} and {n}", "{n}", 7, "7 and {n}"],
    ["no token here", "{n}", 7, "no token here"],
    ["~{min} min", "{min}", 0, "~0 min"],
    ["v{version}", "{version}", "1.0$&$1$$", "v1.0$&$1$$"],
  ])("turns %j with %s = %j into %j", (text, token, value, filled) => {
    expect(fillPlaceholder(text, token, value)).toBe(filled);
  });
});
