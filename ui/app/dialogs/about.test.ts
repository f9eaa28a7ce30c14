import { describe, expect, it } from "vitest";
import { addressWithoutScheme } from "./about";
import { OPEN_SOURCE_COMPONENTS } from "./components";

describe("addressWithoutScheme", () => {
  it.each([
    ["https://quillora.app", "quillora.app"],
    ["http://quillora.app/download", "quillora.app/download"],
    ["HTTPS://Quillora.app", "Quillora.app"],
    ["quillora.app", "quillora.app"],
    ["https://a.example/?next=https://b.example", "a.example/?next=https://b.example"],
    ["", ""],
  ])("shows %j as %j", (url, shown) => {
    expect(addressWithoutScheme(url)).toBe(shown);
  });
});

describe("the component list of the About box", () => {
  // The host opens only targets that match its opener rule; any other address would do nothing.
  const HOST_OPENER_RULE = /^((mailto:\w+)|(tel:\w+)|(https?:\/\/\w+)).+/;

  it("gives every component a name, a licence and a project page the host agrees to open", () => {
    for (const component of OPEN_SOURCE_COMPONENTS) {
      expect(component.name.trim(), component.url).not.toBe("");
      expect(component.license.trim(), component.name).not.toBe("");
      expect(component.url, component.name).toMatch(HOST_OPENER_RULE);
      expect(component.url.startsWith("https://"), component.name).toBe(true);
    }
  });

  it("names each component once, since the rows are keyed by name", () => {
    const names = OPEN_SOURCE_COMPONENTS.map((c) => c.name);
    expect(new Set(names).size).toBe(names.length);
  });
});
