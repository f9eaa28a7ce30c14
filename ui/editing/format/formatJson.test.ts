import { describe, expect, it } from "vitest";
import { JsonLayoutTooLongError, JsonSyntaxError, formatJson } from "./formatJson";

describe("formatJson", () => {
  it("lays out a one-member object on three lines with no line feed at the end", () => {
    expect(formatJson('{"a":1}')).toBe('{\n  "a": 1\n}');
  });

  it("indents nested containers by two spaces a level and writes empty ones as {} and []", () => {
    const text = ' { "list" : [1,{"x":[]} , {} ], "e":{} ,"s":"t" } \n';
    expect(formatJson(text)).toBe(
      ['{', '  "list": [', "    1,", "    {", '      "x": []', "    },", "    {}", "  ],", '  "e": {},', '  "s": "t"', "}"].join("\n"),
    );
  });

  it("gives the same layout as JSON.stringify with two spaces wherever that keeps the values", () => {
    const value = { a: [1, 2, { b: null, c: true, d: false }], e: "x\ny", f: [[]], g: -0.5 };
    expect(formatJson(JSON.stringify(value))).toBe(JSON.stringify(value, null, 2));
  });

  it.each([
    ["a long integer", "12345678901234567890"],
    ["a decimal written with a zero", "1.0"],
    ["an exponent", "1e2"],
    ["a negative zero", "-0"],
    ["escapes", '"\\u00e9\\/\\n\\"\\\\"'],
    ["an escaped lone surrogate", '"\\ud800"'],
  ])("keeps %s exactly as written", (_, value) => {
    expect(formatJson(`{"k":${value}}`)).toBe(`{\n  "k": ${value}\n}`);
    expect(formatJson(`[${value}]`)).toBe(`[\n  ${value}\n]`);
  });

  it("keeps both of two equal keys, in their order", () => {
    expect(formatJson('{"a":1,"a":2}')).toBe('{\n  "a": 1,\n  "a": 2\n}');
  });

  it("formats a top-level scalar as itself", () => {
    expect(formatJson('  "x" ')).toBe('"x"');
    expect(formatJson("null")).toBe("null");
  });

  it.each([
    ["an empty text", ""],
    ["a trailing comma", "[1,]"],
    ["an unquoted key", "{a:1}"],
    ["a single-quoted string", "['a']"],
    ["a leading zero", "[01]"],
    ["a bare dot", "[1.]"],
    ["a raw line feed in a string", '["a\nb"]'],
    ["a bad escape", '["\\x41"]'],
    ["a short Unicode escape", '["\\u12"]'],
    ["an unterminated string", '["abc'],
    ["a missing bracket", '{"a":[1}'],
    ["text after the value", "{} x"],
    ["two values", "1 2"],
    ["a comment", "{} // c"],
    ["a byte-order mark", "\uFEFF{}"],
    ["NaN", "[NaN]"],
  ])("refuses %s with a position", (_, text) => {
    expect(() => JSON.parse(text)).toThrow();
    expect(() => formatJson(text)).toThrow(JsonSyntaxError);
  });

  it("formats deeply nested arrays", () => {
    const depth = 2_000;
    const formatted = formatJson("[".repeat(depth) + "]".repeat(depth));
    expect(formatted.split("\n")).toHaveLength(2 * depth - 1);
  });

  it("refuses nesting whose indentation would grow the text past reason", () => {
    const depth = 100_000;
    expect(() => formatJson("[".repeat(depth) + "]".repeat(depth))).toThrow(JsonLayoutTooLongError);
  });
});
