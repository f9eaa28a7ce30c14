import { describe, expect, it } from "vitest";
import { changedLines, changesOneParagraph } from "./paragraphEdit";

describe("changedLines", () => {
  it.each([
    ["one line changed", "a\n\nb\n\nc\n", "a\n\nbX\n\nc\n", { was: ["b"], now: ["bX"] }],
    ["a line added at the end", "a\n", "a\nb\n", { was: [], now: ["b"] }],
    ["nothing", "a\n", "a\n", { was: [], now: [] }],
    ["a repeated line, counted once", "x\nx\n", "x\nx\nx\n", { was: [], now: ["x"] }],
  ])("finds %s", (_name, before, after, expected) => {
    expect(changedLines(before, after)).toEqual(expected);
  });
});

describe("changesOneParagraph", () => {
  it.each([
    ["a paragraph with the typed word", "# T\n\none\ntwo\n\nend\n", "# T\n\none\ntwo Z\n\nend\n", true],
    ["a paragraph rewrapped", "# T\n\none\ntwo\n\nend\n", "# T\n\none two Z\n\nend\n", true],
    ["a change outside the paragraph too", "- a\n\none\n\n- b\n", "* a\n\none Z\n\n* b\n", false],
    ["no typed word", "one\n\ntwo\n", "one\n\ntwo!\n", false],
    ["a blank line added", "one\ntwo\n", "one\n\ntwo Z\n", false],
  ])("tells %s", (_name, before, after, expected) => {
    expect(changesOneParagraph(before, after, "Z")).toBe(expected);
  });
});
