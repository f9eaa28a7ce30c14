import { describe, expect, it } from "vitest";
import { holdsYamlComment } from "./yamlComments";

describe("holdsYamlComment", () => {
  it.each([
    ["a comment line", "# title\na: 1"],
    ["an indented comment line", "a:\n  # note\n  b: 1"],
    ["a comment after a value", "a: 1 # one"],
    ["a comment after a tab", "a: 1\t# one"],
    ["a comment after a quoted value", "a: 'x # y' # real"],
    ["a comment in a flow sequence", "a: [1, # one\n  2]"],
    ["a comment after a block scalar's header", "a: | # text follows\n  x"],
    ["a comment after a block scalar's content", "a: |\n  text\n# after"],
    ["a comment less indented than the block content", "- key: |\n    text\n  # after\n"],
    ["a comment where a sequence entry's block content would start", "- key: |\n  # not content\n"],
    ["a hash in a quoted scalar running over lines", 'a: "one\n  # two"'],
    ["a comment with carriage returns", "a: 1\r\n# c\r\n"],
    ["a comment after an apostrophe in a plain value", "a: it's fine # c"],
  ])("finds %s", (_, text) => {
    expect(holdsYamlComment(text)).toBe(true);
  });

  it.each([
    ["no hash at all", "a: 1\nb: [x, y]"],
    ["a hash inside a word", "url: http://x.y/#top\ncolor: a#b"],
    ["a hash in a double-quoted value", 'a: "x # y"'],
    ["a hash in a single-quoted value with a doubled quote", "a: 'it''s # here'"],
    ["a hash in a quoted key", '"k # 1": v'],
    ["a hash in quoted flow items", "a: ['# one', \"# two\"]"],
    ["hash lines inside a literal block", "script: |\n  # shell comment\n  echo hi # too\nnext: 1"],
    ["hash lines inside a folded block with chomping", "- >-\n    # folded\n    text\n"],
    ["a plain value with an apostrophe", "a: it's fine\nb: 'x'"],
  ])("finds none in %s", (_, text) => {
    expect(holdsYamlComment(text)).toBe(false);
  });
});
