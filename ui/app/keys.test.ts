import { describe, expect, it } from "vitest";
import { blankTab } from "../documents/tabList";
import { CONTROLLER_KEYS, FOCUS_KEYS, MENU_BAR_KEYS, keyListener, matchKey, neighbourTabId } from "./keys";

const press = (key: string, ctrlKey = true, shiftKey = false) => ({ key, ctrlKey, shiftKey });

describe("the menu bar's shortcuts", () => {
  it.each([
    [press("n"), "onNew"],
    [press("o"), "onOpen"],
    [press("S", true, true), "onSaveAs"],
    [press("F", true, true), "onFormat"],
    [press("C", true, true), "onCopyPlainText"],
    [press("W", true, true), "onToggleWritingMode"],
    [press("P", true, true), "onToggleHtmlPreview"],
    [press("p", true, true), "onToggleHtmlPreview"],
    [press("s"), "onSave"],
    [press("s", true, true), "onSave"],
    [press("/"), "onToggleSource"],
    [press("L", true, true), "onToggleSidebar"],
    [press("F11", false), "onToggleFocus"],
    [press("F11", true, true), "onToggleFocus"],
    [press("S"), null],
    [press("p"), null],
    [press("s", false), null],
  ])("maps %j to %s", (key, command) => {
    expect(matchKey(MENU_BAR_KEYS, key)?.command ?? null).toBe(command);
  });
});

describe("the controller's shortcuts", () => {
  it.each([
    [press("f"), "onFind"],
    [press("h"), "onReplace"],
    [press("="), "onFontIncrease"],
    [press("-"), "onFontDecrease"],
    [press("0"), "onFontReset"],
    [press("p"), "print"],
    [press("w"), "closeTab"],
    [press("N", true, true), "onNew"],
    [press("n", true, true), "onNew"],
    [press("Tab"), "nextTab"],
    [press("Tab", true, true), "previousTab"],
    [press("n"), null],
    [press("Tab", false), null],
    [press("F", true, true), null],
  ])("maps %j to %s", (key, command) => {
    expect(matchKey(CONTROLLER_KEYS, key)?.command ?? null).toBe(command);
  });

  it("lets Escape alone leave focus mode, with or without modifiers", () => {
    expect(matchKey(FOCUS_KEYS, press("Escape", false))?.command).toBe("leaveFocus");
    expect(matchKey(FOCUS_KEYS, press("Escape", true, true))?.command).toBe("leaveFocus");
    expect(matchKey(FOCUS_KEYS, press("Esc", false))).toBeNull();
  });
});

describe("the key listeners", () => {
  const keyEvent = (key: string, ctrlKey: boolean, shiftKey: boolean) => {
    const event = { key, ctrlKey, shiftKey, defaultPrevented: false, preventDefault: () => (event.defaultPrevented = true) };
    return event;
  };

  it("runs one command for a press two tables match, the first listener's", () => {
    const ran: string[] = [];
    const menuBar = keyListener(MENU_BAR_KEYS, (c) => ran.push(c));
    const controller = keyListener(CONTROLLER_KEYS, (c) => ran.push(c));
    // Caps Lock with Shift gives the lower-case letter: the menu bar's preview row and the print row both match.
    const event = keyEvent("p", true, true);
    menuBar(event as unknown as KeyboardEvent);
    controller(event as unknown as KeyboardEvent);
    expect(ran).toEqual(["onToggleHtmlPreview"]);
    expect(event.defaultPrevented).toBe(true);
  });

  it("leaves presses alone while disabled and presses no row matches", () => {
    const ran: string[] = [];
    let enabled = false;
    const listener = keyListener(FOCUS_KEYS, (c) => ran.push(c), () => enabled);
    const first = keyEvent("Escape", false, false);
    listener(first as unknown as KeyboardEvent);
    enabled = true;
    const other = keyEvent("a", false, false);
    listener(other as unknown as KeyboardEvent);
    expect(ran).toEqual([]);
    expect(first.defaultPrevented || other.defaultPrevented).toBe(false);
  });
});

describe("neighbourTabId", () => {
  const tabs = ["a", "b", "c"].map((id) => blankTab(id));

  it.each([
    ["c", 1, "a"],
    ["a", -1, "c"],
    ["a", 1, "b"],
  ] as const)("from %s with step %i goes to %s", (from, step, to) => {
    expect(neighbourTabId(tabs, from, step)).toBe(to);
  });

  it("goes nowhere with a single tab or an unknown active id", () => {
    expect(neighbourTabId([blankTab("a")], "a", 1)).toBeNull();
    expect(neighbourTabId(tabs, "zz", 1)).toBeNull();
  });
});
