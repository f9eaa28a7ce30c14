import { describe, expect, it } from "vitest";
import { typewriterDelta } from "./typewriter";

describe("typewriterDelta", () => {
  it.each([
    ["a caret far below the middle", { top: 700, bottom: 720 }, 600, 800, 400],
    ["a caret far above the middle", { top: 100, bottom: 120 }, 600, 800, -200],
    ["a caret 5 px below the middle", { top: 305, bottom: 325 }, 600, 800, 5],
    ["a caret 5 px above the middle", { top: 295, bottom: 315 }, 600, 800, -5],
    ["a caret exactly 4 px below the middle", { top: 304, bottom: 324 }, 600, 800, 0],
    ["a caret exactly 4 px above the middle", { top: 296, bottom: 316 }, 600, 800, 0],
    ["a caret on the middle", { top: 300, bottom: 320 }, 600, 800, 0],
    ["no caret rectangle", { top: 0, bottom: 0 }, 600, 800, 0],
    ["a caret at the window's top edge", { top: 0, bottom: 20 }, 600, 800, -300],
    ["a scroll area of no height, measured by the window", { top: 700, bottom: 720 }, 0, 800, 300],
  ])("scrolls by the right amount for %s", (_name, caret, areaHeight, windowHeight, expected) => {
    expect(typewriterDelta(caret, areaHeight, windowHeight)).toBe(expected);
  });
});
