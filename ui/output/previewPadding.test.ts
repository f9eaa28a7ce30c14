import { describe, expect, it } from "vitest";
import { PREVIEW_PADDING_STYLE as PAD, injectPreviewPadding } from "./previewPadding";

describe("injectPreviewPadding", () => {
  it.each([
    ["a full page: first in its head, the head's attributes kept", '<!DOCTYPE html><html lang="ko"><head data-x="1"><title>t</title></head><body></body></html>', `<!DOCTYPE html><html lang="ko"><head data-x="1">${PAD}<title>t</title></head><body></body></html>`],
    ["a page with an html element but no head: first in the html element", "<HTML>\n<body>x</body></HTML>", `<HTML>${PAD}\n<body>x</body></HTML>`],
    ["an html start tag with attributes on several lines", '<html\n  lang="en"><p>x', `<html\n  lang="en">${PAD}<p>x`],
    ["a fragment holding only a paragraph: in front", "<p>Hello</p>", `${PAD}<p>Hello</p>`],
    ["a doctype with neither html nor head: in front of the doctype", "<!doctype html><p>x</p>", `${PAD}<!doctype html><p>x</p>`],
    ["a head tag in a fragment: in front, the fragment is no page", "<head><p>x", `${PAD}<head><p>x`],
    ["a tag whose name only starts with html or head: no page", "<htmlx><header>x</header>", `${PAD}<htmlx><header>x</header>`],
    ["the first of two head tags", "<html><head a><head b>", `<html><head a>${PAD}<head b>`],
    ["an empty text", "", PAD],
  ])("places the style for %s", (_, html, expected) => {
    expect(injectPreviewPadding(html)).toBe(expected);
  });
});
