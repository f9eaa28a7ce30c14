import { describe, expect, it } from "vitest";
import { isTocMarker } from "./toc";

describe("isTocMarker", () => {
  it.each([
    ["[TOC]", true],
    ["[toc]", true],
    ["[Toc]", true],
    ["  [TOC]\t", true],
    ["\u3000[TOC]", true],
    ["[ TOC ]", false],
    ["[TOC] of the book", false],
    ["TOC", false],
    ["\\[TOC]", false],
    ["", false],
  ])("reads %j as a marker: %s", (text, expected) => {
    expect(isTocMarker(text)).toBe(expected);
  });
});
