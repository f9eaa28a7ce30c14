import { describe, expect, it } from "vitest";
import { languageFor } from "../i18n";
import type { StatusBarProps } from "./statusBarContent";
import { statusBarContent } from "./statusBarContent";

const AT_START: StatusBarProps = {
  chars: 0,
  words: 0,
  lines: 1,
  filePath: null,
  sourceMode: false,
  autoSave: false,
  fontSize: 15,
  wordTarget: null,
  selectionCount: 0,
};

// The right side as the user reads it: each item's classes and text.
function rightSide(props: Partial<StatusBarProps>, lang = "ko"): string[][] {
  return statusBarContent({ ...AT_START, ...props }, languageFor(lang).t).items.map((item) =>
    item.kind === "text" ? [item.className, item.text] : ["target", item.label, `${item.percent}%`],
  );
}

describe("statusBarContent", () => {
  it("shows an untitled empty document as a new file of one line with a one-minute reading time", () => {
    const content = statusBarContent(AT_START, languageFor("ko").t);
    expect(content.path).toBe("새 파일");
    expect(rightSide({})).toEqual([
      ["statusbar-item", "15px"],
      ["statusbar-item", "~1분"],
      ["statusbar-item", "1 줄"],
      ["statusbar-item", "0 단어"],
      ["statusbar-item", "0 자"],
    ]);
  });

  it("shows every item in order when all are on, in English", () => {
    const props = {
      filePath: "C:\\Docs\\노트.md",
      sourceMode: true,
      autoSave: true,
      wordTarget: 500,
      words: 401,
      chars: 12345,
      lines: 20,
      fontSize: 28,
      selectionCount: 42,
    };
    expect(statusBarContent({ ...AT_START, ...props }, languageFor("en").t).path).toBe("C:\\Docs\\노트.md");
    expect(rightSide(props, "en")).toEqual([
      ["statusbar-badge", "Source"],
      ["statusbar-badge statusbar-badge-auto", "Auto Save"],
      ["target", "Target: 401 / 500", "80%"],
      ["statusbar-item", "28px"],
      ["statusbar-item", "~3 min"],
      ["statusbar-item", "20 lines"],
      ["statusbar-item", "401 words"],
      ["statusbar-item", "12345 chars"],
      ["statusbar-item statusbar-selection", "Sel: 42"],
    ]);
  });

  it.each([
    [250, 200, "목표: 250 / 200", "100%"],
    [1, 3, "목표: 1 / 3", "33%"],
  ])("labels %i words of a target of %i as %j with a fill of %s", (words, wordTarget, label, fill) => {
    expect(rightSide({ words, wordTarget })).toContainEqual(["target", label, fill]);
  });

  it("leaves the target item out when no target is set", () => {
    expect(rightSide({ words: 10 }).some(([kind]) => kind === "target")).toBe(false);
  });

  it("shows the selection length while above 0 and hides it at 0", () => {
    expect(rightSide({ selectionCount: 5 }).pop()).toEqual(["statusbar-item statusbar-selection", "선택: 5"]);
    expect(rightSide({ selectionCount: 0 }).flat()).not.toContain("statusbar-item statusbar-selection");
  });

  it.each([
    ["ko", "~2분", "3 자"],
    ["en", "~2 min", "3 chars"],
    ["ja", "~2分", "3 文字"],
  ])("writes the reading time and counts in %s", (lang, readingTime, chars) => {
    const texts = rightSide({ words: 201, chars: 3 }, lang).map(([, text]) => text);
    expect(texts).toContain(readingTime);
    expect(texts).toContain(chars);
  });
});
