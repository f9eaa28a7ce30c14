import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createTabManager } from "../documents";
import type { FileType } from "../documents";
import { translate } from "../i18n";
import { MemoryHost, MemorySettings } from "../tests/fakes";
import { PREVIEW_HTML_ONLY, SOURCE_MODE_MARKDOWN_ONLY, createController, whatsNewVersion } from "./controller";
import type { FeatureHooks, FormatResult } from "./featureHooks";
import { featureHooks } from "./featureHooks";
import type { AppInfo } from "../host";

class ShellHost extends MemoryHost {
  alwaysOnTop: boolean[] = [];
  opened: string[] = [];
  testAutoSaveMs: number | null = 1000;
  openerFails = false;

  async appInfo(): Promise<AppInfo> {
    return { name: "Quillora", version: "1.16.1", identifier: "app.quillora", website: "https://quillora.app/", testAutoSaveMs: this.testAutoSaveMs };
  }
  async setAlwaysOnTop(value: boolean): Promise<void> {
    this.alwaysOnTop.push(value);
  }
  async openWithSystem(target: string): Promise<void> {
    if (this.openerFails) throw new Error("Operation not permitted: opener_open");
    this.opened.push(`system ${target}`);
  }
  async openFallbackWindow(url: string): Promise<void> {
    this.opened.push(`window ${url}`);
  }
}

function setUp(stored: Record<string, string> = {}, hooks: Partial<FeatureHooks> = {}) {
  const host = new ShellHost();
  const settings = new MemorySettings(stored);
  const manager = createTabManager({ host, settings });
  const platform = {
    theme: "",
    fullScreen: false,
    scrollOffset: 0,
    restoredOffsets: [] as number[],
    applyTheme: (id: string) => (platform.theme = id),
    enterFullScreen: () => (platform.fullScreen = true),
    leaveFullScreen: () => (platform.fullScreen = false),
    print: () => undefined,
    editorScrollOffset: () => platform.scrollOffset,
    restoreEditorScroll: (offset: number) => platform.restoredOffsets.push(offset),
    // The view that shows has loaded unless a test holds it back.
    editorLoaded: Promise.resolve(),
    whenEditorLoaded: () => platform.editorLoaded,
  };
  const controller = createController({ manager, host, settings, platform, hooks: { ...featureHooks, ...hooks } });
  return { host, settings, manager, platform, controller };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("starting up", () => {
  it("applies the theme, writes the settings back and asks for always-on-top only when it is on", async () => {
    const { controller, settings, host, platform } = setUp({ quillora_theme: "dark", quillora_font_size: "40", quillora_always_on_top: "1" });
    controller.startUp();
    await vi.runOnlyPendingTimersAsync();
    expect(platform.theme).toBe("dark");
    expect(settings.values.get("quillora_font_size")).toBe("28");
    expect(settings.values.get("quillora_last_version")).toBe("1.16.1");
    expect(host.alwaysOnTop).toEqual([true]);

    const off = setUp();
    off.controller.startUp();
    await vi.runOnlyPendingTimersAsync();
    expect(off.host.alwaysOnTop).toEqual([]);
    expect(off.settings.values.has("quillora_always_on_top")).toBe(false);
  });

  it.each([
    [null, null],
    ["1.15.0", "1.16.1"],
    ["1.16.1", null],
  ])("after version %j shows the what's-new notice for %j", (stored, shown) => {
    expect(whatsNewVersion(stored, "1.16.1")).toBe(shown);
  });

  it("hands the tab manager the question labels of the language, again after every change", () => {
    const { controller, manager } = setUp({ quillora_lang: "ja" });
    controller.startUp();
    expect(manager.store.get().labels.saveClose).toBe(translate("ja", "dialog.saveClose"));
    controller.commands.onLangChange("en");
    expect(manager.store.get().labels).toEqual({
      unsavedChanges: translate("en", "dialog.unsavedChanges"),
      saveClose: translate("en", "dialog.saveClose"),
      close: translate("en", "dialog.close"),
    });
  });
});

describe("the toast", () => {
  it("lives 1800 ms, and a new one replaces the old and starts the time again", () => {
    const { controller } = setUp();
    controller.showToast("first");
    vi.advanceTimersByTime(1000);
    controller.showToast("second");
    vi.advanceTimersByTime(1000);
    expect(controller.view.get().toast?.text).toBe("second");
    vi.advanceTimersByTime(799);
    expect(controller.view.get().toast?.text).toBe("second");
    vi.advanceTimersByTime(1);
    expect(controller.view.get().toast).toBeNull();
  });
});

describe("auto-save", () => {
  it("saves every period while on, stops when switched off and starts a fresh period when switched on", async () => {
    const { controller, manager } = setUp();
    const saves = vi.spyOn(manager, "saveAllModified");
    controller.startUp();
    await vi.advanceTimersByTimeAsync(2500);
    expect(saves).toHaveBeenCalledTimes(2);
    controller.commands.onToggleAutoSave();
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(300);
    controller.commands.onToggleAutoSave();
    await vi.advanceTimersByTimeAsync(999);
    expect(saves).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves).toHaveBeenCalledTimes(3);
  });

  it("does not start when stored off", async () => {
    const { controller, manager } = setUp({ quillora_autosave: "0" });
    const saves = vi.spyOn(manager, "saveAllModified");
    controller.startUp();
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves).not.toHaveBeenCalled();
  });
});

describe("commands that depend on the file type", () => {
  it.each([
    ["json", "onToggleSource", SOURCE_MODE_MARKDOWN_ONLY, "sourceMode"],
    ["markdown", "onToggleHtmlPreview", PREVIEW_HTML_ONLY, "htmlPreview"],
  ] as const)("on a %s tab %s only shows a toast", (type, command, toast, flag) => {
    const { controller, manager, settings } = setUp();
    manager.newFile(type);
    controller.commands[command]();
    expect(controller.view.get().toast?.text).toBe(toast);
    expect(controller.view.get()[flag]).toBe(false);
    expect(settings.values.has(flag === "sourceMode" ? "quillora_source_mode" : "quillora_html_preview")).toBe(false);
  });

  it("formats only JSON and YAML, and only when the formatter reports no error", async () => {
    const format = vi.fn(async (text: string) => (text.startsWith("{") ? { text: "{\n}" } : { text, error: "bad" }));
    const { controller, manager } = setUp({}, { format });
    controller.commands.onFormat();
    expect(format).not.toHaveBeenCalled();
    manager.newFile("json");
    manager.setContent("{}");
    controller.commands.onFormat();
    await vi.runAllTimersAsync();
    expect(manager.content).toBe("{\n}");
    manager.setContent("[broken");
    controller.commands.onFormat();
    await vi.runAllTimersAsync();
    expect(manager.content).toBe("[broken");
    expect(controller.view.get().toast).toBeNull();
  });

  it("says in the interface language why a YAML text was kept as it was", async () => {
    const { controller, manager } = setUp({ quillora_lang: "en" }, { format: async (text) => ({ text, kept: "comments" }) });
    manager.newFile("yaml");
    manager.setContent("# note\na: 1");
    controller.commands.onFormat();
    await vi.advanceTimersByTimeAsync(0);
    expect(manager.content).toBe("# note\na: 1");
    expect(controller.view.get().toast?.text).toBe(translate("en", "format.keptComments"));
  });

  it("drops a format result when the text changed or another tab became active while it was made", async () => {
    let finish: (text: string) => void = () => undefined;
    const format = (_: string) => new Promise<FormatResult>((resolve) => (finish = (text) => resolve({ text })));
    const { controller, manager } = setUp({}, { format });
    manager.newFile("json");
    manager.setContent("[1]");
    controller.commands.onFormat();
    manager.setContent("[1,2]");
    finish("[\n  1\n]");
    await vi.runAllTimersAsync();
    expect(manager.content).toBe("[1,2]");

    controller.commands.onFormat();
    const formatted = manager.activeTabId;
    manager.newFile("json");
    finish("[\n  1,\n  2\n]");
    await vi.runAllTimersAsync();
    expect(manager.tabs.find((t) => t.id === formatted)?.content).toBe("[1,2]");
  });

  it("writes the editor's scroll offset from before a source-mode switch into the view after it", () => {
    const { controller, manager, platform } = setUp();
    manager.newFile("markdown");
    platform.scrollOffset = 420;
    controller.commands.onToggleSource();
    expect(controller.view.get().sourceMode).toBe(true);
    platform.scrollOffset = 77;
    controller.commands.onToggleSource();
    expect(platform.restoredOffsets).toEqual([420, 77]);
  });
});

describe("the view commands", () => {
  it("keeps the font size within 10 to 28 and resets it to 15", () => {
    const { controller, settings } = setUp({ quillora_font_size: "28" });
    controller.commands.onFontIncrease();
    expect(controller.view.get().fontSize).toBe(28);
    controller.commands.onFontReset();
    for (let i = 0; i < 7; i++) controller.commands.onFontDecrease();
    expect(controller.view.get().fontSize).toBe(10);
    expect(settings.values.get("quillora_font_size")).toBe("10");
  });

  it("enters and leaves focus mode with full-screen, and ends it when full-screen ends otherwise", () => {
    const { controller, platform } = setUp();
    controller.commands.onToggleFocus();
    expect([controller.view.get().focusMode, platform.fullScreen]).toEqual([true, true]);
    controller.fullScreenLeft();
    expect(controller.view.get().focusMode).toBe(false);
    controller.commands.onToggleFocus();
    controller.commands.onToggleFocus();
    expect([controller.view.get().focusMode, platform.fullScreen]).toEqual([false, false]);
  });

  it("toggles always-on-top through the host and stores it at once", () => {
    const { controller, host, settings } = setUp();
    controller.commands.onToggleAlwaysOnTop();
    controller.commands.onToggleAlwaysOnTop();
    expect(host.alwaysOnTop).toEqual([true, false]);
    expect(settings.values.get("quillora_always_on_top")).toBe("0");
  });

  it("opens the feedback page with the system, and in a window of its own when the system cannot", async () => {
    const { controller, host } = setUp();
    controller.startUp();
    await vi.runOnlyPendingTimersAsync();
    controller.openFeedback();
    host.openerFails = true;
    controller.openFeedback();
    await vi.runOnlyPendingTimersAsync();
    expect(host.opened).toEqual(["system https://quillora.app/feedback/", "window https://quillora.app/feedback/"]);
  });
});

describe("change reports of an editor", () => {
  it("puts a late report into the tab its editor showed, not into the tab switched to since", () => {
    const { controller, manager } = setUp();
    const first = manager.activeTabId;
    manager.newFile();
    const second = manager.activeTabId;
    controller.editorChangedIn(second, "typed here\n");
    expect(controller.view.get().counts.chars).toBe(11);
    manager.switchTab(first);

    controller.editorChangedIn(second, "typed here, late\n");

    const tabs = new Map(manager.tabs.map((t) => [t.id, t]));
    expect(tabs.get(second)).toMatchObject({ content: "typed here, late\n", isModified: true });
    expect(tabs.get(first)).toMatchObject({ content: "", isModified: false });
    expect(controller.view.get().counts.chars).toBe(0);
  });

  it("records a text moved outside the editor, marks the tab modified, rebuilds the editor and recounts", () => {
    const { controller, manager } = setUp();
    controller.editorChangedIn(manager.activeTabId, "# A\n# B");
    const before = manager.activeTab.fileVersion;
    controller.replaceActiveText("# B\n# A\n");
    expect(manager.activeTab).toMatchObject({ content: "# B\n# A\n", isModified: true, fileVersion: before + 1 });
    expect(controller.view.get().counts.lines).toBe(3);
  });

  it("drops a report of a tab that was closed meanwhile", () => {
    const { controller, manager } = setUp();
    controller.editorChangedIn("gone", "text");
    expect(manager.tabs.map((t) => t.content)).toEqual([""]);
  });

  it("hands the plain-text copy the editor's handle while the Markdown editor shows", () => {
    const copies: unknown[] = [];
    const { controller } = setUp({}, { copyPlainText: (_tab, { editor }) => copies.push(editor) });
    controller.commands.onCopyPlainText();
    const handle = { getMarkdown: () => "x" } as never;
    controller.editorRef.current = handle;
    controller.commands.onCopyPlainText();
    expect(copies).toEqual([null, handle]);
  });
});

describe("the daily-goal prompt", () => {
  it.each([
    ["750", [750]],
    ["5000000", [5000000]],
    [" 42 words", [42]],
    ["0", []],
    ["-5", []],
    ["", []],
  ])("confirming %j passes %j to the panel's goal", (text, passed) => {
    const { controller } = setUp();
    const goals: number[] = [];
    controller.openDailyGoalPrompt(500, (goal) => goals.push(goal));
    expect(controller.view.get().dailyGoalPrompt).toBe(500);
    controller.confirmDailyGoal(text);
    expect(goals).toEqual(passed);
    expect(controller.view.get().dailyGoalPrompt).toBeNull();
  });

  it("changes nothing when cancelled", () => {
    const { controller } = setUp();
    const goals: number[] = [];
    controller.openDailyGoalPrompt(1234, (goal) => goals.push(goal));
    controller.cancelDailyGoal();
    expect(controller.view.get().dailyGoalPrompt).toBeNull();
    expect(goals).toEqual([]);
  });
});

describe("the start-up reads", () => {
  it("are marked done only once the command-line file has been read", async () => {
    const { controller, host, manager } = setUp();
    host.cliPath = "/d/a.md";
    host.setText("/d/a.md", "Some words here.");
    let release = () => undefined as void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const read = host.readDocument.bind(host);
    host.readDocument = async (path) => {
      await held;
      return read(path);
    };
    controller.startUp();
    await vi.runOnlyPendingTimersAsync();
    expect(controller.view.get().startupFilesRead).toBe(false);
    release();
    await vi.runOnlyPendingTimersAsync();
    expect(controller.view.get().startupFilesRead).toBe(true);
    expect(manager.content).toBe("Some words here.");
  });
});

describe("find and replace", () => {
  type Route = "panel" | "find prompt" | "replace prompt" | "find bar" | "replace bar" | "nothing";

  async function routeOf(type: FileType, replace: boolean, modes: { sourceMode?: boolean; htmlPreview?: boolean; wysiwyg?: boolean } = {}): Promise<Route> {
    const prompts: boolean[] = [];
    const { controller, manager } = setUp(
      { quillora_source_mode: modes.sourceMode ? "1" : "0", quillora_html_preview: modes.htmlPreview ? "1" : "0" },
      { findInPlainText: (asReplace) => prompts.push(asReplace) },
    );
    manager.newFile(type);
    let searched = 0;
    if (type !== "markdown" && type !== "text" && !modes.htmlPreview) controller.codeEditorRef.current = { openSearch: () => searched++, closeSearch: () => undefined };
    if (modes.wysiwyg) controller.editorRef.current = {} as never;
    if (replace) controller.commands.onReplace();
    else controller.commands.onFind();
    await vi.runAllTimersAsync();
    const { findBarVisible, findReplaceMode } = controller.view.get();
    if (searched > 0) return "panel";
    if (prompts.length > 0) return prompts[0] ? "replace prompt" : "find prompt";
    if (findBarVisible) return findReplaceMode ? "replace bar" : "find bar";
    return "nothing";
  }

  it.each<[string, FileType, boolean, Parameters<typeof routeOf>[2], Route]>([
    ["a JSON tab's Find", "json", false, {}, "panel"],
    ["a CSS tab's Replace", "css", true, {}, "panel"],
    ["an HTML tab's Find while its preview shows", "html", false, { htmlPreview: true }, "nothing"],
    ["a text tab's Find", "text", false, {}, "find prompt"],
    ["a text tab's Replace", "text", true, {}, "replace prompt"],
    ["a Markdown tab's Replace in source mode", "markdown", true, { sourceMode: true, wysiwyg: true }, "replace prompt"],
    ["a Markdown tab's Find when the plain text area stands in for the WYSIWYG editor", "markdown", false, {}, "find prompt"],
    ["a Markdown tab's Find", "markdown", false, { wysiwyg: true }, "find bar"],
    ["a Markdown tab's Replace", "markdown", true, { wysiwyg: true }, "replace bar"],
  ])("%s opens %5$s", async (_name, type, replace, modes, route) => {
    expect(await routeOf(type, replace, modes)).toBe(route);
  });

  it.each<[string, FileType]>([
    ["opens the code editor's panel", "json"],
    ["asks in the plain text area", "text"],
  ])("%s once a view still loading at the shortcut has loaded", async (_name, type) => {
    const asked: boolean[] = [];
    const { controller, manager, platform } = setUp({}, { findInPlainText: (replace) => asked.push(replace) });
    let loaded = () => {};
    platform.editorLoaded = new Promise((resolve) => (loaded = resolve));
    manager.newFile(type);
    let searched = 0;
    controller.commands.onReplace();
    await vi.runAllTimersAsync();
    expect([searched, asked.length]).toEqual([0, 0]);
    controller.codeEditorRef.current = { openSearch: () => searched++, closeSearch: () => undefined };
    loaded();
    await vi.runAllTimersAsync();
    expect(type === "json" ? searched : asked.length).toBe(1);
  });

  it("hides the find bar on its close callback and opens it again in the mode asked for", () => {
    const { controller, manager } = setUp();
    manager.newFile("markdown");
    controller.editorRef.current = {} as never;
    controller.commands.onReplace();
    controller.closeFindBar();
    expect(controller.view.get().findBarVisible).toBe(false);
    controller.commands.onFind();
    expect(controller.view.get()).toMatchObject({ findBarVisible: true, findReplaceMode: false });
  });

  it("stores a text the replace prompt made as the tab's and counts it", async () => {
    const { controller, manager } = setUp({}, { findInPlainText: (_replace, context) => context.setContent("two words") });
    manager.newFile("text");
    controller.commands.onReplace();
    await vi.runAllTimersAsync();
    expect(manager.content).toBe("two words");
    expect(manager.activeTab.isModified).toBe(true);
    expect(controller.view.get().counts.words).toBe(2);
  });
});
