import { describe, expect, it } from "vitest";
import { firstImage } from "./images";

describe("firstImage", () => {
  it.each([
    ["an image after text", ["text/plain", "image/png"], 1],
    ["the first of two images", ["image/jpeg", "image/png"], 0],
    ["an image after HTML and text", ["text/html", "text/plain", "image/webp"], 2],
    ["no image at all", ["text/plain", "text/html"], -1],
    ["a type that only mentions images", ["text/image/png", "application/image"], -1],
    ["an empty list", [], -1],
  ])("picks %s", (_name, types, index) => {
    const entries = types.map((type) => ({ type }));
    expect(firstImage(entries)).toBe(index < 0 ? undefined : entries[index]);
  });
});
