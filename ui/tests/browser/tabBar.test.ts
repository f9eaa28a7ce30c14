import { describe, expect, it } from "vitest";
import { translate } from "../../i18n";
import { EDITOR_FIELD, useAppPages } from "./harness";
import type { AppPage } from "./harness";

const start = useAppPages();

/** Starts with the files a.md … d.md restored, `active` the active one. */
async function startWithTabs(names = "abcd", active = "a"): Promise<AppPage> {
  const files: Record<string, { text: string }> = {};
  for (const n of names) files[`/t/${n}.md`] = { text: n };
  const page = await start({
    files,
    storage: {
      quillora_open_tabs: JSON.stringify([...names].map((n) => ({ filePath: `/t/${n}.md`, fileName: `${n}.md`, fileType: "markdown" }))),
      quillora_active_tab: `/t/${active}.md`,
    },
  });
  await page.waitForEditorText(active);
  return page;
}

/** Starts a drag of the tab at `from` and moves it over the tab at `over`. */
function dragOver(page: AppPage, from: number | null, over: number): Promise<void> {
  return page.page.evaluate(
    (f: number | null, o: number) => {
      const tabs = document.querySelectorAll(".tabbar-tab");
      const data = new DataTransfer();
      (window as any).__drag = data;
      if (f !== null) tabs[f].dispatchEvent(new DragEvent("dragstart", { bubbles: true, dataTransfer: data }));
      else data.setData("text/plain", "3");
      tabs[o].dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: data }));
    },
    from,
    over,
  );
}

function drop(page: AppPage, from: number | null, on: number): Promise<void> {
  return page.page.evaluate(
    (f: number | null, o: number) => {
      const tabs = document.querySelectorAll(".tabbar-tab");
      const data = (window as any).__drag as DataTransfer;
      tabs[o].dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: data }));
      if (f !== null) tabs[f].dispatchEvent(new DragEvent("dragend", { bubbles: true, dataTransfer: data }));
    },
    from,
    on,
  );
}

describe("the new-tab menu", () => {
  it("lists the seven types 2 px below the button and makes a tab of the chosen type", async () => {
    const page = await start();
    await page.page.click(".tabbar-new");
    await page.page.waitForSelector(".tabbar-new-menu[role=menu]");
    const layout = await page.page.evaluate(() => {
      const button = document.querySelector(".tabbar-new")!;
      const menu = document.querySelector(".tabbar-new-menu") as HTMLElement;
      const b = button.getBoundingClientRect();
      const m = menu.getBoundingClientRect();
      return {
        items: [...menu.querySelectorAll(".tabbar-new-menu-item[role=menuitem]")].map((i) => i.textContent),
        offset: [m.left - b.left, m.top - b.bottom],
        position: getComputedStyle(menu).position,
        button: [button.className, button.getAttribute("aria-expanded")],
      };
    });
    expect(layout).toEqual({
      items: ["Markdown (.md)", "Text (.txt)", "HTML (.html)", "CSS (.css)", "JavaScript (.js)", "JSON (.json)", "YAML (.yaml)"],
      offset: [0, 2],
      position: "fixed",
      button: ["tabbar-new open", "true"],
    });
    const items = await page.page.$$(".tabbar-new-menu-item");
    await items[5].click();
    await page.waitForTabBar("Untitled [Untitled.json]");
    expect(await page.page.$(".tabbar-new-menu")).toBeNull();
  });

  it.each([
    ["Escape", (page: AppPage) => page.page.keyboard.press("Escape")],
    ["a click outside", (page: AppPage) => page.page.click(EDITOR_FIELD)],
    ["a second click on the button", (page: AppPage) => page.page.click(".tabbar-new")],
  ])("closes on %s without making a tab", async (_name, closeIt) => {
    const page = await start();
    await page.page.click(".tabbar-new");
    await page.page.waitForSelector(".tabbar-new-menu");
    // A click on the menu itself, away from the items, leaves it open.
    await page.page.evaluate(() => document.querySelector(".tabbar-new-menu")!.dispatchEvent(new MouseEvent("click", { bubbles: true })));
    expect(await page.page.$(".tabbar-new-menu")).not.toBeNull();
    await closeIt(page);
    await page.page.waitForSelector(".tabbar-new-menu", { hidden: true });
    expect(await page.tabBar()).toBe("[Untitled]");
    expect(await page.page.$eval(".tabbar-new", (b) => b.getAttribute("aria-expanded"))).toBe("false");
  });
});

describe("dragging tabs", () => {
  it.each([
    [0, 2, "b.md c.md [a.md] d.md"],
    [3, 1, "[a.md] d.md b.md c.md"],
    [2, 2, "[a.md] b.md c.md d.md"],
  ])("dragging the tab at %i onto the tab at %i gives %s", async (from, to, expected) => {
    const page = await startWithTabs();
    await dragOver(page, from, to);
    await page.page.waitForSelector(`.tabbar-tab:nth-child(${to + 1}).drag-over`);
    await drop(page, from, to);
    await page.waitForTabBar(expected);
    expect(await page.page.$(".drag-over")).toBeNull();
  });

  it("takes the source position from the drag data when the drag began elsewhere", async () => {
    const page = await startWithTabs();
    await dragOver(page, null, 1);
    await drop(page, null, 1);
    await page.waitForTabBar("[a.md] d.md b.md c.md");
  });
});

describe("closing tabs from the bar", () => {
  it("closes a tab with the middle mouse button without switching to it", async () => {
    const page = await startWithTabs("abc", "a");
    const tabs = await page.page.$$(".tabbar-tab");
    await tabs[1].click({ button: "middle" });
    await page.waitForTabBar("[a.md] c.md");
  });

  it("asks before closing a modified untitled tab; a cancelled save dialog keeps it modified", async () => {
    const page = await start({ answers: ["저장하고 닫기", null] });
    await page.page.click(EDITOR_FIELD);
    await page.page.keyboard.type("draft");
    await page.waitForTabBar("[*Untitled]");
    await page.page.click(".tabbar-tab-close");
    const [question] = await page.waitForCalls("dialog_message");
    expect(question.args).toEqual({
      title: "Quillora",
      kind: "warning",
      message: `"Untitled"${translate("ko", "dialog.unsavedChanges")}`,
      buttons: { ok: "저장하고 닫기", cancel: "닫기" },
    });
    const [save] = await page.waitForCalls("dialog_save");
    expect(save.args.filters[0]).toEqual({ name: "Markdown", extensions: ["md"] });
    expect(save.args.defaultPath).toBeUndefined();

    await page.pushAnswers("닫기");
    await page.page.click(".tabbar-tab-close");
    await page.waitForCalls("dialog_message", 2);
    await page.waitForEditorText("");
    expect(await page.tabBar()).toBe("[Untitled]");
    expect(await page.calls("fs_write_text_file")).toEqual([]);
  });
});

describe("switching tabs with the keyboard", () => {
  it("Ctrl+Tab wraps from the last tab to the first and Ctrl+Shift+Tab back", async () => {
    const page = await startWithTabs("abc", "c");
    await page.pressCtrl("Tab");
    await page.waitForTabBar("[a.md] b.md c.md");
    await page.waitForEditorText("a");
    await page.pressCtrl("Tab", true);
    await page.waitForTabBar("a.md b.md [c.md]");
  });

  it("Ctrl+W closes the active tab and the next one takes its place", async () => {
    const page = await startWithTabs("abc", "b");
    await page.pressCtrl("w");
    await page.waitForTabBar("a.md [c.md]");
  });
});
