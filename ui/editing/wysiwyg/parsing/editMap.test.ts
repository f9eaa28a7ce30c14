import { EditMap as RebuildingEditMap } from "micromark-util-edit-map";
import { describe, expect, it } from "vitest";
import { EditMap } from "./editMap";

type Events = Parameters<RebuildingEditMap["consume"]>[0];
type Edit = [method: "add" | "addBefore", at: number, remove: number, add: number];

/** A list of `length` distinct stand-in events; the maps only move them around. */
function events(length: number, from = 0): Events {
  return Array.from({ length }, (_, i) => ["enter", { type: `e${from + i}` }, {}]) as unknown as Events;
}

function applied(map: RebuildingEditMap, length: number, edits: readonly Edit[]): string[] {
  const list = events(length);
  let added = 1000;
  for (const [method, at, remove, add] of edits) {
    map[method](at, remove, events(add, added));
    added += add;
  }
  map.consume(list);
  return list.map((event) => event[1].type);
}

describe("the parser's edit map", () => {
  it.each<[string, number, Edit[]]>([
    ["no edits", 5, []],
    ["an insertion at the start, in the middle and at the end", 6, [["add", 0, 0, 2], ["add", 3, 0, 1], ["add", 6, 0, 2]]],
    ["removals with and without additions", 8, [["add", 1, 2, 0], ["add", 5, 1, 3]]],
    ["edits given out of order, and two at one place merged", 7, [["add", 5, 1, 1], ["add", 2, 0, 2], ["add", 2, 1, 1], ["addBefore", 2, 0, 1]]],
    ["the exits moved earlier, as the document tokenizer does", 10, [["add", 4, 0, 3], ["add", 7, 3, 0]]],
    ["more added at once than a call can take as arguments", 3, [["add", 1, 1, 200_000]]],
  ])("gives the events the shipped map gives for %s", (_name, length, edits) => {
    expect(applied(new EditMap(), length, edits)).toEqual(applied(new RebuildingEditMap(), length, edits));
    // Comparing 200,000 events takes a few seconds on a busy machine.
  }, 30_000);
});
