import { describe, expect, it } from "vitest";
import { LANGUAGES, fillPlaceholder, translate } from "../../i18n";
import { EDITOR_FIELD, useAppPages } from "./harness";
import type { AppPage } from "./harness";

const start = useAppPages();

const MENU_KEYS = ["menu.file", "menu.edit", "menu.view", "menu.settings"];

/** The status bar of an unsaved, unselected document in `lang` (see AppPage.statusBar). */
function statusLine(lang: string, { path = "", badges = [] as string[], size = 15, minutes = 1, lines = 1, words = 0, chars = 0 } = {}): string {
  const t = (key: string) => translate(lang, key);
  return [
    path || t("status.newFile"),
    ...badges,
    `${size}px`,
    fillPlaceholder(t("status.readingTime"), "{min}", minutes),
    `${lines} ${t("status.lines")}`,
    `${words} ${t("status.words")}`,
    `${chars} ${t("status.chars")}`,
  ].join(" | ");
}

function dialogTitle(page: AppPage): Promise<string | null> {
  return page.page.evaluate(() => document.querySelector(".dialog-title")?.textContent ?? null);
}

describe("starting the window", () => {
  it("opens with one Untitled tab, Korean texts, the classic theme, 15 px and auto-save on when nothing is stored", async () => {
    const page = await start();
    expect(await page.tabBar()).toBe("[Untitled]");
    expect(await page.menuLabels()).toEqual(MENU_KEYS.map((k) => translate("ko", k)));
    expect(await page.page.evaluate(() => document.documentElement.dataset.theme)).toBe("classic");
    await page.waitForStatusBar(statusLine("ko", { badges: [translate("ko", "status.autoSave")] }));
    await page.waitForStored("quillora_last_version", "1.16.1");
    const stored = await page.page.evaluate(() => ({ ...localStorage }));
    expect(stored).toMatchObject({
      quillora_source_mode: "0",
      quillora_html_preview: "0",
      quillora_sidebar: "0",
      quillora_filetree: "0",
      quillora_writing_mode: "0",
      quillora_autosave: "1",
      quillora_font_size: "15",
      quillora_theme: "classic",
      quillora_lang: "ko",
    });
    expect(stored).not.toHaveProperty("quillora_always_on_top");
    expect(stored).not.toHaveProperty("quillora_word_target");
    expect(await dialogTitle(page)).toBeNull();
    expect(await page.page.$$eval(".toolbar .toolbar-group", (groups) => groups.map((g) => g.children.length))).toEqual([4, 3, 3, 4]);
    expect(await page.page.$$eval(".toolbar > .toolbar-divider", (d) => d.length)).toBe(3);
    expect(await page.calls("window_set_always_on_top")).toEqual([]);
  });

  it("restores the stored theme, language, panels and modes, and clamps a stored font size of 40 to 28", async () => {
    const page = await start({
      storage: {
        quillora_theme: "dark",
        quillora_lang: "en",
        quillora_font_size: "40",
        quillora_sidebar: "1",
        quillora_filetree: "1",
        quillora_source_mode: "1",
        quillora_writing_mode: "1",
        quillora_autosave: "0",
        quillora_always_on_top: "1",
        quillora_word_target: "500",
      },
    });
    expect(await page.page.evaluate(() => document.documentElement.dataset.theme)).toBe("dark");
    expect(await page.menuLabels()).toEqual(["File", "Edit", "View", "Settings"]);
    await page.waitForStatusBar(["New File", "Source", "Target: 0 / 500", "28px", "~1 min", "1 lines", "0 words", "0 chars"].join(" | "));
    const view = await page.menuLines(2);
    expect(view.filter((line) => line.startsWith("✓ "))).toEqual([
      "✓ Source Mode [Ctrl+/]",
      "✓ Outline Sidebar [Ctrl+Shift+L]",
      "✓ File Tree",
      "✓ Writing Mode [Ctrl+Shift+W]",
      "✓ Always on Top",
      "✓ Theme: Dark",
    ]);
    expect(view).toContain("Increase Font Size (28px) [Ctrl+=]");
    expect(await page.menuLines(0)).toContain("Auto Save");
    expect(await page.page.$(".toolbar")).toBeNull();
    const [onTop] = await page.waitForCalls("window_set_always_on_top");
    expect(onTop.args).toEqual({ value: true });
    await page.waitForStored("quillora_font_size", "28");
  });
});

describe("the what's-new notice", () => {
  it("shows once after an update, naming the new version, and not on the next start", async () => {
    const page = await start({ storage: { quillora_last_version: "1.15.0" } });
    await page.page.waitForSelector(".dialog-message");
    expect(await dialogTitle(page)).toBe(fillPlaceholder(translate("ko", "update.whatsNewTitle"), "{version}", "1.16.1"));
    expect(await page.page.$eval(".dialog-message", (m) => (m as HTMLElement).innerText)).toBe(
      fillPlaceholder(translate("ko", "update.whatsNewMessage"), "{version}", "1.16.1"),
    );
    expect(await page.stored("quillora_last_version")).toBe("1.16.1");
    await page.page.click(".dialog-secondary-btn");
    await page.page.waitForFunction(() => !document.querySelector(".dialog-overlay"));

    await page.page.reload();
    await page.page.waitForFunction(() => (window as any).__fakeHost?.listened.has("close-requested"));
    await page.waitForStatusBar(statusLine("ko", { badges: [translate("ko", "status.autoSave")] }));
    expect(await dialogTitle(page)).toBeNull();
  });
});

describe("the word-target prompt", () => {
  async function confirmTarget(page: AppPage, typed: string): Promise<void> {
    await page.chooseMenuItem(2, translate("ko", "menu.wordTarget"));
    await page.page.waitForSelector(".dialog-input");
    await page.page.keyboard.press("Backspace");
    if (typed) await page.page.keyboard.type(typed);
    await page.page.keyboard.press("Enter");
    await page.page.waitForFunction(() => !document.querySelector(".dialog-input"));
  }

  it.each([
    ["3.7", "3"],
    ["1e3", "1"],
    ["", null],
    ["0", null],
    ["-5", null],
  ])("reads %j as the target %s", async (typed, target) => {
    const page = await start({ storage: { quillora_word_target: "500" } });
    await page.waitForStatusBar(statusLine("ko", { badges: ["자동저장", "목표: 0 / 500"] }));
    await confirmTarget(page, typed);
    await page.waitForStored("quillora_word_target", target);
    await page.waitForStatusBar(statusLine("ko", { badges: target ? ["자동저장", `목표: 0 / ${target}`] : ["자동저장"] }));
  });

  it("opens with the current target again after a cancelled edit", async () => {
    const page = await start({ storage: { quillora_word_target: "500" } });
    await page.chooseMenuItem(2, translate("ko", "menu.wordTarget"));
    await page.page.waitForSelector(".dialog-input");
    await page.page.keyboard.type("900");
    await page.page.click(".dialog-secondary-btn");
    await page.chooseMenuItem(2, translate("ko", "menu.wordTarget"));
    await page.page.waitForSelector(".dialog-input");
    expect(await page.page.$eval(".dialog-input", (f) => (f as HTMLInputElement).value)).toBe("500");
    expect(await page.stored("quillora_word_target")).toBe("500");
  });
});

describe("the status bar", () => {
  const fourHundred = Array.from({ length: 400 }, () => "word").join(" ");
  it.each([
    ["a single emoji", "😀", { words: 1, chars: 2 }],
    ["a heading", "# 제목", { words: 2, chars: 4 }],
    ["400 words", fourHundred, { minutes: 2, words: 400, chars: 1999 }],
    ["401 words", fourHundred + " more", { minutes: 3, words: 401, chars: 2004 }],
    ["a final line feed", "a\n", { lines: 2, words: 1, chars: 2 }],
  ])("counts %s in the file that was opened", async (_, text, figures) => {
    const page = await start({ cliPath: "/d/x.md", files: { "/d/x.md": { text } } });
    await page.waitForStatusBar(statusLine("ko", { path: "/d/x.md", badges: ["자동저장"], ...figures }));
  });

  it("counts what is typed and the length of the selection in the editor", async () => {
    const page = await start();
    // The Markdown editor reports its text with the line feed that ends the paragraph.
    await page.typeInEditor("hello 세상");
    await page.waitForStatusBar(statusLine("ko", { badges: ["자동저장"], lines: 2, words: 2, chars: 9 }));
    await page.selectInEditor(0, 5);
    await page.waitForStatusBar(statusLine("ko", { badges: ["자동저장"], lines: 2, words: 2, chars: 9 }) + " | 선택: 5");
    await page.page.keyboard.press("End");
    await page.waitForStatusBar(statusLine("ko", { badges: ["자동저장"], lines: 2, words: 2, chars: 9 }));
    // The selected text leaves with its editor when another tab is opened.
    await page.selectInEditor(0, 3);
    await page.waitForStatusBar(statusLine("ko", { badges: ["자동저장"], lines: 2, words: 2, chars: 9 }) + " | 선택: 3");
    await page.pressCtrl("n");
    await page.waitForStatusBar(statusLine("ko", { badges: ["자동저장"] }));
  });
});

describe("the menu bar", () => {
  it.each([
    ["/d/a.md", ["Find [Ctrl+F]", "Replace [Ctrl+H]", "---", "Copy as Plain Text [Ctrl+Shift+C]"], ["</>", "📁", "☰", "⛶"]],
    ["/d/a.json", ["Find [Ctrl+F]", "Replace [Ctrl+H]", "---", "Format [Ctrl+Shift+F]"], ["</>", "📁", "☰", "⛶"]],
    ["/d/a.yml", ["Find [Ctrl+F]", "Replace [Ctrl+H]", "---", "Format [Ctrl+Shift+F]"], ["</>", "📁", "☰", "⛶"]],
    ["/d/a.html", ["Find [Ctrl+F]", "Replace [Ctrl+H]"], ["</>", "👁", "📁", "☰", "⛶"]],
    ["/d/a.txt", ["Find [Ctrl+F]", "Replace [Ctrl+H]"], ["</>", "📁", "☰", "⛶"]],
  ])("for %s offers the Edit entries %j and the toggle buttons %j", async (path, edit, toggles) => {
    const page = await start({ cliPath: path, files: { [path]: { text: "x" } }, storage: { quillora_lang: "en" } });
    await page.waitForEditorText("x");
    expect(await page.menuLines(1)).toEqual(edit);
    expect((await page.menuLines(2)).includes("HTML Preview [Ctrl+Shift+P]")).toBe(path.endsWith(".html"));
    expect(await page.page.$$eval(".menubar .toggle-btn", (b) => b.map((x) => x.textContent))).toEqual(toggles);
  });

  it("opens on a click, follows the pointer only while open, stays open for presses inside the bar and closes outside it", async () => {
    const page = await start({ storage: { quillora_lang: "en" } });
    const openMenu = () => page.page.evaluate(() => document.querySelector(".menu-trigger.active")?.textContent ?? null);
    const triggers = await page.page.$$(".menu-trigger");
    await triggers[1].hover();
    expect(await openMenu()).toBeNull();
    await triggers[0].click();
    expect(await openMenu()).toBe("File");
    await triggers[2].hover();
    expect(await openMenu()).toBe("View");
    await page.page.click(".menubar-title");
    expect(await openMenu()).toBe("View");
    await triggers[2].click();
    expect(await openMenu()).toBeNull();
    await triggers[3].click();
    await page.page.mouse.click(600, 500);
    expect(await openMenu()).toBeNull();
    await page.chooseMenuItem(2, "Increase Font Size (15px)");
    expect(await openMenu()).toBeNull();
    expect(await page.menuLines(2)).toContain("Increase Font Size (16px) [Ctrl+=]");
  });

  it("shows the name with an em dash and the modified text while modified, and the name alone after saving", async () => {
    const page = await start({ cliPath: "/d/notes.md", files: { "/d/notes.md": { text: "n" } } });
    await page.waitForEditorText("n");
    const title = () => page.page.$eval(".menubar-title", (t) => t.textContent);
    expect(await title()).toBe("notes.md");
    await page.typeInEditor("!");
    await page.page.waitForFunction(() => document.querySelector(".menubar-title")?.textContent === "notes.md — 수정됨");
    await page.pressCtrl("s");
    await page.page.waitForFunction(() => document.querySelector(".menubar-title")?.textContent === "notes.md");
  });

  it.each([false, true])("opens the feedback page with the system, or in a window of its own when that fails (failing: %s)", async (openerFails) => {
    const page = await start({ openerFails });
    await page.waitForCalls("app_info");
    await page.chooseMenuItem(3, translate("ko", "menu.feedback"));
    const [opened] = await page.waitForCalls("opener_open");
    expect(opened.args).toEqual({ target: "https://quillora.app/feedback/" });
    if (openerFails) expect((await page.waitForCalls("window_open_fallback"))[0].args).toEqual({ url: "https://quillora.app/feedback/" });
    else expect(await page.calls("window_open_fallback")).toEqual([]);
  });
});

describe("switching the language", () => {
  it.each(LANGUAGES.filter((l) => l.id !== "ko").map((l) => [l.id, l.label]))(
    "to %s relabels the menus, an open dialog, the status bar and the close question at once",
    async (lang, label) => {
      const page = await start({ cliPath: "/d/a.md", files: { "/d/a.md": { text: "a" } } });
      await page.waitForEditorText("a");
      await page.chooseMenuItem(3, translate("ko", "menu.about"));
      expect(await dialogTitle(page)).toBe(translate("ko", "menu.about"));
      // The About box covers the bar; the menu is reached the way a script would, not the pointer.
      await page.page.evaluate(() => (document.querySelectorAll(".menu-trigger")[3] as HTMLElement).click());
      await page.page.waitForSelector(".menu-dropdown");
      await page.page.evaluate((item: string) => {
        const entry = [...document.querySelectorAll(".menu-dropdown .menu-item")].find((e) => e.querySelector(".menu-item-label")!.textContent === item);
        (entry as HTMLElement).click();
      }, `${translate("ko", "menu.language")}: ${label}`);

      const t = (key: string) => translate(lang, key);
      await page.page.waitForFunction((want: string) => document.querySelector(".dialog-title")?.textContent === want, {}, t("menu.about"));
      expect(await page.menuLabels()).toEqual(MENU_KEYS.map(t));
      await page.page.click(".dialog-close-btn");
      expect(await page.menuLines(3)).toEqual([
        ...LANGUAGES.map((l) => `${l.id === lang ? "✓ " : ""}${t("menu.language")}: ${l.label}`),
        "---",
        t("menu.feedback"),
        t("menu.checkUpdate"),
        "---",
        t("menu.about"),
      ]);
      const file = await page.menuLines(0);
      expect(file.slice(0, 4)).toEqual([
        `${t("menu.newFile")} [Ctrl+N]`,
        `${t("menu.open")} [Ctrl+O]`,
        `${t("menu.save")} [Ctrl+S]`,
        `${t("menu.saveAs")} [Ctrl+Shift+S]`,
      ]);
      await page.waitForStatusBar(statusLine(lang, { path: "/d/a.md", badges: [t("status.autoSave")], words: 1, chars: 1 }));
      expect(await page.stored("quillora_lang")).toBe(lang);
      expect(
        await page.page.evaluate(() => [".tabbar-new", ".tabbar-tab-close"].map((s) => document.querySelector(s)!.getAttribute("title"))),
      ).toEqual([t("tab.newTab"), t("tab.close")]);

      await page.typeInEditor("!");
      await page.pushAnswers(t("dialog.close"));
      await page.pressCtrl("w");
      const [question] = await page.waitForCalls("dialog_message");
      expect(question.args).toMatchObject({ message: `"a.md"${t("dialog.unsavedChanges")}`, buttons: { ok: t("dialog.saveClose"), cancel: t("dialog.close") } });
    },
  );
});

describe("toasts", () => {
  it("replaces a toast with the next one, one status line at a time, which then goes away", async () => {
    const page = await start({ cliPath: "/d/a.json", files: { "/d/a.json": { text: "{}" } } });
    await page.waitForEditorText("{}");
    await page.pressCtrl("/");
    await page.page.waitForSelector(".app-toast[role=status]");
    expect(await page.page.$eval(".app-toast", (t) => t.textContent)).toBe("소스 모드는 마크다운 파일에서만 동작합니다");
    await page.pressCtrl("P", true);
    await page.page.waitForFunction(() => document.querySelector(".app-toast")?.textContent === "미리보기는 HTML 파일에서만 동작합니다");
    expect(await page.page.$$eval(".app-toast", (t) => t.length)).toBe(1);
    await page.page.waitForFunction(() => !document.querySelector(".app-toast"), { timeout: 4000 });
    expect(await page.stored("quillora_source_mode")).toBe("0");
  });
});

describe("focus mode", () => {
  it("hides the bars, shows the exit strip and leaves through its button", async () => {
    const page = await start();
    await page.page.keyboard.press("F11");
    await page.page.waitForSelector(".app.focus-mode");
    expect(await page.page.$$eval(".menubar, .toolbar, .tabbar, .statusbar", (e) => e.length)).toBe(0);
    expect(await page.page.$(EDITOR_FIELD)).not.toBeNull();
    await page.page.hover(".focus-exit-zone");
    expect(await page.page.$eval(".focus-exit-bar", (b) => b.textContent)).toBe(translate("ko", "focus.label") + translate("ko", "focus.exit"));
    await page.page.click(".focus-exit-btn");
    await page.page.waitForSelector(".app:not(.focus-mode) .menubar");
    expect(await page.page.evaluate(() => document.fullscreenElement)).toBeNull();
  });

  it("ends when the document leaves full-screen by other means", async () => {
    const page = await start();
    await page.page.keyboard.press("F11");
    await page.page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.page.evaluate(() => document.exitFullscreen());
    await page.page.waitForSelector(".app:not(.focus-mode) .menubar");
  });
});
