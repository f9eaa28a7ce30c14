import { describe, expect, it } from "vitest";
import { labelClass, labelText } from "./listItemView";

describe("list item labels", () => {
  it.each([
    { listType: "bullet", label: "•", checked: null, text: "⦿", className: "bullet" },
    { listType: "ordered", label: "3.", checked: undefined, text: "3.", className: "ordered" },
    { listType: "bullet", label: "•", checked: true, text: "☑", className: "checked" },
    { listType: "ordered", label: "2.", checked: false, text: "□", className: "unchecked" },
  ])("a $listType item with checked $checked shows $text", ({ listType, label, checked, text, className }) => {
    expect(labelText(label, listType, checked)).toBe(text);
    expect(labelClass(listType, checked)).toBe(className);
  });
});
