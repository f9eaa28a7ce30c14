import { describe, expect, it } from "vitest";
import type { FileType } from "../documents";
import { LANGUAGES, translate } from "../i18n";
import type { AppCommands } from "./commands";
import { buildMenus, menuBarTitle, recentFileLabel } from "./menus";
import type { Menu, MenuInputs } from "./menus";

const THEMES = [
  { id: "classic", label: "Classic" },
  { id: "dark", label: "Dark" },
];

function inputs(overrides: Partial<MenuInputs> = {}): MenuInputs {
  return {
    fileType: "markdown",
    sourceMode: false,
    htmlPreview: false,
    sidebarVisible: false,
    fileTreeVisible: false,
    focusMode: false,
    writingMode: false,
    alwaysOnTop: false,
    autoSaveEnabled: true,
    recentFiles: [],
    fontSize: 15,
    theme: "classic",
    themes: THEMES,
    lang: "ko",
    languages: LANGUAGES,
    ...overrides,
  };
}

/** Records every command call as "name" or "name:argument". */
function recordingCommands(calls: string[]): AppCommands {
  return new Proxy({} as AppCommands, {
    get: (_, name: string) => (argument?: string) => calls.push(argument === undefined ? name : `${name}:${argument}`),
  });
}

/** A menu as lines: "---" for a divider, else an optional "✓ ", the label and " [shortcut]". */
function lines(menu: Menu): string[] {
  return menu.entries.map((e) => (e.kind === "divider" ? "---" : `${e.checked ? "✓ " : ""}${e.label}${e.shortcut ? ` [${e.shortcut}]` : ""}`));
}

function menus(overrides: Partial<MenuInputs> = {}, lang = "en", calls: string[] = []): Menu[] {
  return buildMenus(inputs({ lang, ...overrides }), recordingCommands(calls), () => calls.push("feedback"), (key) => translate(lang, key));
}

describe("the File menu", () => {
  it("goes from Save As straight to a divider and Auto Save without recent files", () => {
    expect(lines(menus()[0])).toEqual([
      "New File [Ctrl+N]",
      "Open [Ctrl+O]",
      "Save [Ctrl+S]",
      "Save As [Ctrl+Shift+S]",
      "---",
      "✓ Auto Save",
      "---",
      "Export as HTML",
      "Export as PDF",
    ]);
  });

  it("lists the five most recent of ten files by their last segment, then a divider", () => {
    const recentFiles = ["C:\\notes\\a.md", "/docs/b.txt", "/docs/folder/", "c:\\x\\", ...Array.from({ length: 6 }, (_, i) => `/r/${i}.md`)];
    const file = lines(menus({ recentFiles, autoSaveEnabled: false })[0]);
    expect(file.slice(4, 12)).toEqual(["---", "a.md", "b.txt", "/docs/folder/", "c:\\x\\", "0.md", "---", "Auto Save"]);
  });

  it("opens the recent file that was chosen, by its whole path", () => {
    const calls: string[] = [];
    const [file] = menus({ recentFiles: ["/one/a.md", "/two/a.md"] }, "en", calls);
    (file.entries[6] as { run: () => void }).run();
    expect(calls).toEqual(["onOpenRecent:/two/a.md"]);
  });
});

describe("the conditional entries", () => {
  it.each<[FileType, string[], boolean]>([
    ["markdown", ["Find [Ctrl+F]", "Replace [Ctrl+H]", "---", "Copy as Plain Text [Ctrl+Shift+C]"], false],
    ["json", ["Find [Ctrl+F]", "Replace [Ctrl+H]", "---", "Format [Ctrl+Shift+F]"], false],
    ["yaml", ["Find [Ctrl+F]", "Replace [Ctrl+H]", "---", "Format [Ctrl+Shift+F]"], false],
    ["text", ["Find [Ctrl+F]", "Replace [Ctrl+H]"], false],
    ["html", ["Find [Ctrl+F]", "Replace [Ctrl+H]"], true],
    ["css", ["Find [Ctrl+F]", "Replace [Ctrl+H]"], false],
  ])("on a %s tab the Edit menu reads %j and HTML Preview shows: %s", (fileType, edit, preview) => {
    const [, editMenu, viewMenu] = menus({ fileType });
    expect(lines(editMenu)).toEqual(edit);
    expect(lines(viewMenu).includes("HTML Preview [Ctrl+Shift+P]")).toBe(preview);
  });
});

describe("the View menu", () => {
  it("ticks the modes that are on and names the font size and the themes", () => {
    const view = lines(menus({ fileType: "html", htmlPreview: true, focusMode: true, alwaysOnTop: true, fontSize: 28, theme: "dark" })[2]);
    expect(view).toEqual([
      "Source Mode [Ctrl+/]",
      "✓ HTML Preview [Ctrl+Shift+P]",
      "Outline Sidebar [Ctrl+Shift+L]",
      "File Tree",
      "✓ Focus Mode [F11]",
      "Writing Mode [Ctrl+Shift+W]",
      "✓ Always on Top",
      "---",
      "Set Word Target",
      "---",
      "Increase Font Size (28px) [Ctrl+=]",
      "Decrease Font Size [Ctrl+-]",
      "Reset Font Size [Ctrl+0]",
      "---",
      "Theme: Classic",
      "✓ Theme: Dark",
    ]);
  });
});

describe("the Settings menu", () => {
  it.each([
    ["ko", ["✓ 언어: 한국어", "언어: English", "언어: 日本語"]],
    ["en", ["Language: 한국어", "✓ Language: English", "Language: 日本語"]],
    ["ja", ["言語: 한국어", "言語: English", "✓ 言語: 日本語"]],
    ["fr", ["언어: 한국어", "언어: English", "언어: 日本語"]],
  ])("in %s lists the languages by their own names with the tick on the current one", (lang, languages) => {
    expect(lines(menus({}, lang)[3]).slice(0, 3)).toEqual(languages);
  });

  it("runs the feedback, update and About entries", () => {
    const calls: string[] = [];
    const settings = menus({}, "en", calls)[3];
    for (const entry of settings.entries.slice(4)) if (entry.kind === "item") entry.run();
    expect(calls).toEqual(["feedback", "onCheckUpdate", "onOpenAbout"]);
  });
});

describe("the title and recent labels", () => {
  it("marks a modified document's title with an em dash and the modified text", () => {
    expect(menuBarTitle("notes.md", true, (k) => translate("ko", k))).toBe("notes.md — 수정됨");
    expect(menuBarTitle("notes.md", false, (k) => translate("en", k))).toBe("notes.md");
  });

  it.each([
    ["C:\\a\\b.md", "b.md"],
    ["/x/y/", "/x/y/"],
    ["plain.md", "plain.md"],
  ])("labels %s as %s", (path, label) => {
    expect(recentFileLabel(path)).toBe(label);
  });
});
