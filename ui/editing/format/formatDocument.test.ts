import { describe, expect, it } from "vitest";
import { formatDocument } from "./formatDocument";

describe("formatDocument", () => {
  it("formats JSON, and gives invalid JSON back unchanged with the error", () => {
    expect(formatDocument('{"a":[1]}', "json")).toEqual({ text: '{\n  "a": [\n    1\n  ]\n}' });
    const broken = formatDocument('{"a":', "json");
    expect(broken.text).toBe('{"a":');
    expect(broken.error).toMatch(/end of JSON/);
  });

  it("writes YAML back with two-space indentation, dates and quoted values in the loader's normal form", () => {
    const text = 'b: "x"\nd: 2024-01-01\nlist:\n    - 0x10\n    - "yes"\nmap: {k: v}\n';
    expect(formatDocument(text, "yaml")).toEqual({
      text: "b: x\nd: 2024-01-01T00:00:00.000Z\nlist:\n  - 16\n  - 'yes'\nmap:\n  k: v\n",
    });
  });

  it("writes repeated YAML nodes out in full, without anchors or aliases", () => {
    expect(formatDocument("a: &x {k: 1}\nb: *x\n", "yaml").text).toBe("a:\n  k: 1\nb:\n  k: 1\n");
  });

  it("keeps a YAML text that holds a comment, saying why", () => {
    const text = "# settings\na:   1\n";
    expect(formatDocument(text, "yaml")).toEqual({ text, kept: "comments" });
  });

  it("refuses YAML whose aliases would grow past reason, or hold a node inside itself", () => {
    const laughs = ['a: &a ["x","x","x","x","x","x","x","x","x"]'];
    for (const name of "bcdefghi") laughs.push(`${name}: &${name} [${Array(9).fill(`*${String.fromCharCode(name.charCodeAt(0) - 1)}`).join(",")}]`);
    const text = laughs.join("\n");
    expect(formatDocument(text, "yaml")).toEqual({ text, error: expect.stringMatching(/too large/) });
    const selfHolding = "a: &a [1, *a]\n";
    expect(formatDocument(selfHolding, "yaml")).toEqual({ text: selfHolding, error: expect.stringMatching(/too large/) });
  });

  it.each([
    ["several documents", "a: 1\n---\nb: 2\n"],
    ["tab indentation", "a:\n\tb: 1\n"],
    ["an unknown alias", "a: *nowhere\n"],
    ["a broken flow mapping", "a: {b: 1\n"],
  ])("gives YAML with %s back unchanged with the error", (_, text) => {
    const result = formatDocument(text, "yaml");
    expect(result.text).toBe(text);
    expect(result.error).toEqual(expect.any(String));
  });

  it("gives any other type back unchanged", () => {
    expect(formatDocument("{ }", "javascript")).toEqual({ text: "{ }" });
  });
});
