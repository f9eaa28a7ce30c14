import { describe, expect, it } from "vitest";
import { createSettingsStore } from "../host";
import { MemorySettings } from "../tests/fakes";
import {
  WORD_TARGET_KEY,
  confirmWordTarget,
  loadWordTarget,
  parseWordTarget,
  targetProgress,
  wordTargetPromptText,
} from "./wordTarget";

describe("parseWordTarget", () => {
  it.each([
    ["500", 500],
    ["3.7", 3],
    ["1e3", 1],
    ["+7", 7],
    ["007", 7],
    ["  42", 42],
    ["\u3000\t12", 12],
    ["12abc", 12],
    ["12 34", 12],
    ["1,000", 1],
    ["99999999999999999999999", Number.MAX_SAFE_INTEGER],
  ])("reads %j as the target %i", (text, target) => {
    expect(parseWordTarget(text)).toBe(target);
  });

  it.each([
    ["the empty text", ""],
    ["zero", "0"],
    ["minus zero", "-0"],
    ["a negative number", "-5"],
    ["a sign without digits", "+"],
    ["a sign parted from its digits", "- 5"],
    ["a leading decimal point", ".5"],
    ["letters", "abc"],
    ["full-width digits", "５００"],
    ["a zero-width space before the digits", "\u200b5"],
  ])("reads %s as no target", (_name, text) => {
    expect(parseWordTarget(text)).toBeNull();
  });
});

describe("confirmWordTarget", () => {
  it("stores a confirmed target as its decimal text and gives it back", () => {
    const settings = new MemorySettings();
    expect(confirmWordTarget(settings, "3.7")).toBe(3);
    expect(settings.values.get(WORD_TARGET_KEY)).toBe("3");
  });

  it.each(["", "0", "-5", "abc"])("removes the stored target when the prompt is confirmed with %j", (text) => {
    const settings = new MemorySettings({ [WORD_TARGET_KEY]: "500" });
    expect(confirmWordTarget(settings, text)).toBeNull();
    expect(settings.values.has(WORD_TARGET_KEY)).toBe(false);
  });

  it("keeps the target for the running program when the store cannot be written", () => {
    const broken = createSettingsStore(() => {
      throw new Error("storage unavailable");
    });
    expect(confirmWordTarget(broken, "250")).toBe(250);
  });

  it("stores a very large target so that the next start reads the same target", () => {
    const settings = new MemorySettings();
    const target = confirmWordTarget(settings, "1".repeat(30));
    expect(settings.values.get(WORD_TARGET_KEY)).toMatch(/^\d+$/);
    expect(loadWordTarget(settings)).toBe(target);
  });
});

describe("loadWordTarget", () => {
  it.each([
    [{}, null],
    [{ [WORD_TARGET_KEY]: "500" }, 500],
    [{ [WORD_TARGET_KEY]: " 120 words" }, 120],
    [{ [WORD_TARGET_KEY]: "many" }, null],
    [{ [WORD_TARGET_KEY]: "" }, null],
    [{ [WORD_TARGET_KEY]: "0" }, null],
    [{ [WORD_TARGET_KEY]: "-3" }, null],
  ])("reads the stored %j as %j", (stored, target) => {
    expect(loadWordTarget(new MemorySettings(stored))).toBe(target);
  });
});

describe("wordTargetPromptText", () => {
  it("opens the prompt with the target's digits, which confirm back to the same target", () => {
    expect(wordTargetPromptText(500)).toBe("500");
    expect(parseWordTarget(wordTargetPromptText(500))).toBe(500);
  });

  it("opens the prompt empty when there is no target", () => {
    expect(wordTargetPromptText(null)).toBe("");
  });
});

describe("targetProgress", () => {
  it.each([
    [0, 500, 0],
    [1, 3, 33],
    [2, 3, 67],
    [1, 8, 13],
    [57, 200, 29],
    [397, 400, 99],
    [199, 200, 100],
    [200, 200, 100],
    [250, 200, 100],
  ])("gives %i words of a target of %i a fill of %i percent", (words, target, percent) => {
    expect(targetProgress(words, target)).toBe(percent);
  });
});
