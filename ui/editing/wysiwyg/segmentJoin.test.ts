import { describe, expect, it } from "vitest";
import { joinSegments } from "./segmentJoin";
import type { JoinedSegments } from "./segmentJoin";

// Each segment shows its item and the one before it, so a segment kept where its neighbour
// changed would show in the text.
const segment = (item: string, before: string | undefined) => `${before ?? "^"}>${item};`;
const same = (a: string, b: string) => a === b;

function wholeJoin(items: readonly string[]): JoinedSegments<string> {
  return joinSegments(null, items, same, segment);
}

function offsetsOf(items: readonly string[]): number[] {
  const starts = [0];
  items.forEach((item, index) => starts.push(starts[index] + segment(item, items[index - 1]).length));
  return starts;
}

describe("joining segments again after a change", () => {
  it.each([
    ["one item changed in the middle", "a b c d e", "a b X d e"],
    ["an item inserted", "a b c d", "a b X c d"],
    ["items removed", "a b c d e f", "a f"],
    ["the first item changed", "a b c", "X b c"],
    ["the last item changed", "a b c", "a b X"],
    ["an item appended", "a b c", "a b c d"],
    ["the last items removed", "a b c d", "a b"],
    ["a repeated item inserted among repeats", "a a a", "a a a a"],
    ["a repeated item removed among repeats", "b a a a c", "b a a c"],
    ["everything replaced", "a b c", "x y"],
    ["all items removed", "a b", ""],
    ["items added to nothing", "", "a b"],
    ["nothing changed", "a b c", "a b c"],
  ])("gives the whole join's text and offsets when %s", (_case, before, after) => {
    const items = (text: string) => (text === "" ? [] : text.split(" "));
    const next = joinSegments(wholeJoin(items(before)), items(after), same, segment);
    expect(next.text).toBe(wholeJoin(items(after)).text);
    expect(next.starts).toEqual(offsetsOf(items(after)));
  });

  it("writes only the changed segments and the one after them, and keeps following joins right", () => {
    const written: string[] = [];
    const counting = (item: string, before: string | undefined) => {
      written.push(item);
      return segment(item, before);
    };
    let joined = joinSegments(null, ["a", "b", "c", "d", "e", "f"], same, counting);
    written.length = 0;
    joined = joinSegments(joined, ["a", "b", "X", "d", "e", "f"], same, counting);
    expect(written).toEqual(["X", "d"]);
    for (const items of [["a", "b", "X", "Y", "d", "e", "f"], ["a", "e", "f"], ["Z", "a", "e", "f", "g"]]) {
      joined = joinSegments(joined, items, same, counting);
      expect(joined.text).toBe(wholeJoin(items).text);
      expect(joined.starts).toEqual(offsetsOf(items));
    }
  });
});
