// The three key listeners row by row, in and out of focus mode. Each row is pressed on
// one page in turn; a listener that takes a press suppresses its default action, which a
// listener added after the window's own ones records, so rows without a visible effect
// yet (find, format, copy) are checked too.
import { describe, expect, it } from "vitest";
import { useAppPages } from "./harness";
import type { AppPage } from "./harness";

const start = useAppPages();

interface Row {
  /** What is pressed: a key with Control and/or Shift held. */
  keys: string;
  /** Whether one of the shell's listeners took the press. */
  taken: boolean;
  /** Waits for the row's effect, when it has one the page shows. */
  effect?: (page: AppPage) => Promise<unknown>;
}

async function press(page: AppPage, keys: string): Promise<boolean> {
  const parts = keys.split("+");
  const key = parts.pop()!;
  await page.page.evaluate(() => ((window as any).__lastPress = null));
  for (const modifier of parts) await page.page.keyboard.down(modifier === "Ctrl" ? "Control" : (modifier as "Shift"));
  await page.page.keyboard.press(key as any);
  for (const modifier of parts.reverse()) await page.page.keyboard.up(modifier === "Ctrl" ? "Control" : (modifier as "Shift"));
  return page.page.evaluate(() => (window as any).__lastPress as boolean);
}

/** Three restored files a, b, c with a active; records whether each key press was taken. */
async function startWithThreeTabs(): Promise<AppPage> {
  const names = ["a", "b", "c"];
  const page = await start({
    files: Object.fromEntries(names.map((n) => [`/k/${n}.md`, { text: n }])),
    storage: {
      quillora_open_tabs: JSON.stringify(names.map((n) => ({ filePath: `/k/${n}.md`, fileName: `${n}.md`, fileType: "markdown" }))),
      quillora_active_tab: "/k/a.md",
    },
  });
  await page.waitForEditorText("a");
  await page.page.evaluate(() => {
    (window as any).__prints = 0;
    window.print = () => (window as any).__prints++;
    window.addEventListener("keydown", (event) => {
      if (event.key !== "Control" && event.key !== "Shift") (window as any).__lastPress = event.defaultPrevented;
    });
  });
  return page;
}

async function runRows(page: AppPage, rows: Row[]): Promise<void> {
  for (const row of rows) {
    expect(await press(page, row.keys), `${row.keys} taken`).toBe(row.taken);
    if (row.effect) await row.effect(page).catch((error) => Promise.reject(new Error(`${row.keys}: ${error}`)));
  }
}

const prints = (page: AppPage, count: number) => page.page.waitForFunction((n: number) => (window as any).__prints === n, {}, count);
const focusMode = (page: AppPage, on: boolean) => page.page.waitForSelector(on ? ".app.focus-mode" : ".app:not(.focus-mode) .menubar");

describe("the key listeners outside focus mode", () => {
  it("run every row of the menu bar's and the shell's tables and leave other presses alone", async () => {
    const page = await startWithThreeTabs();
    await runRows(page, [
      { keys: "Ctrl+n", taken: true, effect: (p) => p.waitForTabBar("a.md b.md c.md [Untitled.md]") },
      { keys: "Ctrl+w", taken: true, effect: (p) => p.waitForTabBar("a.md b.md [c.md]") },
      { keys: "Ctrl+Shift+N", taken: true, effect: (p) => p.waitForTabBar("a.md b.md c.md [Untitled.md]") },
      { keys: "Ctrl+w", taken: true, effect: (p) => p.waitForTabBar("a.md b.md [c.md]") },
      { keys: "Ctrl+Tab", taken: true, effect: (p) => p.waitForTabBar("[a.md] b.md c.md") },
      { keys: "Ctrl+Shift+Tab", taken: true, effect: (p) => p.waitForTabBar("a.md b.md [c.md]") },
      { keys: "Ctrl+o", taken: true, effect: (p) => p.waitForCalls("dialog_open") },
      { keys: "Ctrl+Shift+S", taken: true, effect: (p) => p.waitForCalls("dialog_save") },
      { keys: "Ctrl+s", taken: true, effect: (p) => p.waitForCalls("fs_write_text_file") },
      { keys: "Ctrl+Shift+F", taken: true },
      { keys: "Ctrl+Shift+C", taken: true },
      { keys: "Ctrl+Shift+W", taken: true, effect: (p) => p.waitForStored("quillora_writing_mode", "1") },
      { keys: "Ctrl+Shift+P", taken: true, effect: (p) => p.page.waitForSelector(".app-toast") },
      { keys: "Ctrl+/", taken: true, effect: (p) => p.page.waitForFunction(() => !document.querySelector(".toolbar")) },
      { keys: "Ctrl+/", taken: true, effect: (p) => p.waitForStored("quillora_source_mode", "0") },
      { keys: "Ctrl+Shift+L", taken: true, effect: (p) => p.waitForStored("quillora_sidebar", "1") },
      { keys: "Ctrl+f", taken: true },
      { keys: "Ctrl+h", taken: true },
      { keys: "Ctrl+=", taken: true, effect: (p) => p.waitForStored("quillora_font_size", "16") },
      { keys: "Ctrl+-", taken: true, effect: (p) => p.waitForStored("quillora_font_size", "15") },
      { keys: "Ctrl+-", taken: true, effect: (p) => p.waitForStored("quillora_font_size", "14") },
      { keys: "Ctrl+0", taken: true, effect: (p) => p.waitForStored("quillora_font_size", "15") },
      { keys: "Ctrl+p", taken: true, effect: (p) => prints(p, 1) },
      { keys: "Ctrl+x", taken: false },
      { keys: "Escape", taken: false },
      { keys: "F11", taken: true, effect: (p) => focusMode(p, true) },
    ]);
  });
});

describe("the key listeners in focus mode", () => {
  it("drop the menu bar's rows and keep the shell's and Escape", async () => {
    const page = await startWithThreeTabs();
    await press(page, "F11");
    await focusMode(page, true);
    await runRows(page, [
      { keys: "Ctrl+s", taken: false },
      { keys: "Ctrl+n", taken: false },
      { keys: "Ctrl+o", taken: false },
      { keys: "Ctrl+Shift+S", taken: false },
      { keys: "Ctrl+Shift+F", taken: false },
      { keys: "Ctrl+Shift+C", taken: false },
      { keys: "Ctrl+Shift+W", taken: false },
      { keys: "Ctrl+Shift+P", taken: false },
      { keys: "Ctrl+/", taken: false },
      { keys: "Ctrl+Shift+L", taken: false },
      { keys: "F11", taken: false },
      { keys: "Ctrl+Tab", taken: true, effect: (p) => p.waitForEditorText("b") },
      { keys: "Ctrl+Shift+Tab", taken: true, effect: (p) => p.waitForEditorText("a") },
      { keys: "Ctrl+Shift+Tab", taken: true, effect: (p) => p.waitForEditorText("c") },
      { keys: "Ctrl+Shift+N", taken: true, effect: (p) => p.waitForEditorText("") },
      { keys: "Ctrl+w", taken: true, effect: (p) => p.waitForEditorText("c") },
      { keys: "Ctrl+f", taken: true },
      { keys: "Ctrl+h", taken: true },
      { keys: "Ctrl+=", taken: true, effect: (p) => p.waitForStored("quillora_font_size", "16") },
      { keys: "Ctrl+0", taken: true, effect: (p) => p.waitForStored("quillora_font_size", "15") },
      { keys: "Ctrl+p", taken: true, effect: (p) => prints(p, 1) },
      { keys: "Escape", taken: true, effect: (p) => focusMode(p, false) },
    ]);
    expect(await page.calls("dialog_open")).toEqual([]);
    expect(await page.calls("fs_write_text_file")).toEqual([]);
    expect(await page.stored("quillora_source_mode")).toBe("0");
    expect(await page.tabBar()).toBe("a.md b.md [c.md]");
  });
});
