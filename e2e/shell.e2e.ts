import { describe, expect, it } from "vitest";
import { chooseMenuItem, invokeHost, waitFor, type Quillora } from "./harness";
import { useTestSession } from "./session";

const session = useTestSession();

interface WindowInfo {
  fullscreen: boolean;
  alwaysOnTop: boolean;
}

const windowInfo = (app: Quillora) => invokeHost<WindowInfo>(app.page, "window_info");

async function pressCtrl(app: Quillora, key: string): Promise<void> {
  await app.page.keyboard.down("Control");
  await app.page.keyboard.press(key as any);
  await app.page.keyboard.up("Control");
}

const menuLabels = (app: Quillora) => app.page.$$eval(".menubar .menu-trigger", (t) => t.map((x) => x.textContent));
const fontSizeItem = (app: Quillora) =>
  app.page.evaluate(() => [...document.querySelectorAll(".statusbar-item")].map((i) => i.textContent).find((t) => /^\d+px$/.test(t ?? "")));

describe("the shell's settings", () => {
  it("keep the theme, the language and the font size across a restart", async () => {
    const first = await session.start();
    await chooseMenuItem(first, 2, "테마: Dark");
    await pressCtrl(first, "=");
    await pressCtrl(first, "=");
    await chooseMenuItem(first, 3, "언어: English");
    await waitFor("English menus", async () => (await menuLabels(first))[0] === "File");
    await waitFor("the font size", async () => (await fontSizeItem(first)) === "17px");
    await first.stop();

    const second = await session.start();
    await waitFor("the stored font size", async () => (await fontSizeItem(second)) === "17px");
    expect(await menuLabels(second)).toEqual(["File", "Edit", "View", "Settings"]);
    expect(await second.page.evaluate(() => document.documentElement.dataset.theme)).toBe("dark");
  });
});

describe("the window", () => {
  it("goes full screen with focus mode on F11 and back on Escape", async () => {
    const app = await session.start();
    await app.page.keyboard.press("F11");
    await app.page.waitForSelector(".app.focus-mode");
    await waitFor("a full-screen window", async () => (await windowInfo(app)).fullscreen);
    expect(await app.page.$(".menubar")).toBeNull();

    await app.page.keyboard.press("Escape");
    await app.page.waitForSelector(".app:not(.focus-mode) .menubar");
    await waitFor("a normal window", async () => !(await windowInfo(app)).fullscreen);
  });

  it("stays on top of other windows while Always on Top is ticked, also after a restart", async () => {
    const app = await session.start();
    expect((await windowInfo(app)).alwaysOnTop).toBe(false);
    await chooseMenuItem(app, 2, "항상 위에");
    await waitFor("an always-on-top window", async () => (await windowInfo(app)).alwaysOnTop);
    await app.stop();

    const again = await session.start();
    await waitFor("the stored always-on-top", async () => (await windowInfo(again)).alwaysOnTop);
    await chooseMenuItem(again, 2, "항상 위에");
    await waitFor("a normal window", async () => !(await windowInfo(again)).alwaysOnTop);
  });
});
