import { describe, expect, it } from "vitest";
import { blankTab } from "../documents/tabList";
import { neighbourTabId, shortcutFor } from "./keys";

describe("shortcutFor", () => {
  it.each([
    ["o", false, "open"],
    ["s", false, "save"],
    ["S", true, "saveAs"],
    ["s", true, "save"],
    ["n", false, "newMarkdown"],
    ["n", true, "newMarkdown"],
    ["N", true, "newMarkdown"],
    ["w", false, "closeTab"],
    ["Tab", false, "nextTab"],
    ["Tab", true, "previousTab"],
    ["O", true, null],
    ["x", false, null],
  ])("maps Ctrl with key %j (Shift %s) to %s", (key, shiftKey, command) => {
    expect(shortcutFor({ key, ctrlKey: true, shiftKey })).toBe(command);
  });

  it("ignores keys pressed without Control", () => {
    expect(shortcutFor({ key: "s", ctrlKey: false, shiftKey: false })).toBeNull();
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
