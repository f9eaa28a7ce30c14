import { describe, expect, it } from "vitest";
import { WYSIWYG_LIMITS, wysiwygObstacle } from "./buildLimits";

const { maxChars, maxCharsReadInParts, maxLineChars, maxNesting, maxTableColumns } = WYSIWYG_LIMITS;

const table = (columns: number) => `| ${"h | ".repeat(columns)}\n|${" :--- |".repeat(columns)}\n| ${"x | ".repeat(columns)}\n`;

describe("what the WYSIWYG editor cannot build", () => {
  it.each([
    ["an ordinary document", "# Title\n\n- a\n  - b\n    1. c\n\n> quote\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n", null],
    ["an empty text", "", null],
    ["a line at the length limit", "x".repeat(maxLineChars), null],
    ["a line one character longer", "x".repeat(maxLineChars + 1), "structure"],
    ["a long last line after shorter ones", "a\nb\n" + "y".repeat(maxLineChars + 1), "structure"],
    ["lists nested to the limit on one line", "- ".repeat(maxNesting) + "x", null],
    ["lists nested one deeper on one line", "- ".repeat(maxNesting + 1) + "x", "structure"],
    ["quotes nested one deeper", ">".repeat(maxNesting + 1) + " x", "structure"],
    ["numbered lists nested one deeper", "1. ".repeat(maxNesting + 1) + "x", "structure"],
    ["lists nested one deeper by indentation", "- a\n" + " ".repeat(2 * maxNesting) + "- x", "structure"],
    ["lists nested one deeper by tabs", "a\n" + "\t".repeat(maxNesting / 2 + 1) + "x", "structure"],
    ["lists nested to the limit by tabs", "a\n" + "\t".repeat(maxNesting / 2) + "x", null],
    ["a rule of hyphens, which no list marker follows", "-".repeat(1000), null],
    ["emphasis markers that start no list", "*a* ".repeat(maxNesting + 1), null],
    ["a table at the column limit", table(maxTableColumns), null],
    ["a table one column wider", table(maxTableColumns + 1), "structure"],
    ["a delimiter row of single hyphens one column wider", "a\n" + "-|".repeat(maxTableColumns) + "-", "structure"],
  ])("%s", (_, text, expected) => {
    expect(wysiwygObstacle(text)).toBe(expected);
  });

  it("turns down a text longer than the size limit before looking at its lines", () => {
    const atLimit = ("x".repeat(1023) + "\n").repeat(maxChars / 1024);
    expect(wysiwygObstacle(atLimit)).toBe(null);
    expect(wysiwygObstacle(atLimit + "b")).toBe("size");
  });

  it("holds a text that can be read part by part to the larger size limit", () => {
    const paragraphs = (chars: number) => ("x".repeat(1022) + "\n\n").repeat(chars / 1024);
    expect(wysiwygObstacle(paragraphs(maxChars * 2))).toBe(null);
    expect(wysiwygObstacle(paragraphs(maxCharsReadInParts))).toBe(null);
    expect(wysiwygObstacle(paragraphs(maxCharsReadInParts) + "b")).toBe("size");
  });
});
