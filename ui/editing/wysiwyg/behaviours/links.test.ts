import { describe, expect, it } from "vitest";
import { isExternalTarget } from "./links";

describe("isExternalTarget", () => {
  it.each([
    ["https://example.com", true],
    ["http://example.com/a?b#c", true],
    ["HTTPS://EXAMPLE.COM", true],
    ["Http://example.com", true],
    ["mailto:someone@example.com", true],
    ["MAILTO:someone@example.com", true],
    ["tel:+82-2-123-4567", true],
    ["TEL:0123", true],
    ["notes/today.md", false],
    ["./https://example.com", false],
    ["#intro", false],
    ["", false],
    ["file:///C:/secret.txt", false],
    ["javascript:alert(1)", false],
    ["ftp://example.com", false],
    ["httpx://example.com", false],
    [" https://example.com", false],
  ])("treats %j as external: %s", (href, expected) => {
    expect(isExternalTarget(href)).toBe(expected);
  });
});
