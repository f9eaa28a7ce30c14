import { Mapping, StepMap } from "@milkdown/kit/prose/transform";
import { describe, expect, it } from "vitest";
import { firstAtOrAfter, mapMatches } from "./matchPositions";

// Matches of length 3 at 10, 20, 30, 40 and 50.
const starts = Int32Array.from([10, 20, 30, 40, 50]);
const ends = starts.map((start) => start + 3);

const mapped = (mapping: Mapping) => {
  const [from, to] = mapMatches(mapping, starts, ends);
  return [...from].map((start, index) => [start, to[index]]);
};
// What mapping every position one by one gives, as inline decorations are mapped.
const oneByOne = (mapping: Mapping) =>
  [...starts].map((start, index) => {
    const from = mapping.map(start, 1);
    return [from, Math.max(from, mapping.map(ends[index], -1))];
  });

describe("moving matches through a change", () => {
  it.each([
    ["text typed before every match", [new StepMap([2, 0, 4])]],
    ["text typed after every match", [new StepMap([60, 0, 2])]],
    ["text typed at a match's start and at another's end", [new StepMap([20, 0, 1]), new StepMap([34, 0, 2])]],
    ["text typed inside a match", [new StepMap([31, 0, 5])]],
    ["a match's text deleted, and text around another", [new StepMap([19, 5, 0]), new StepMap([35, 10, 1])]],
    ["several ranges in one step", [new StepMap([5, 1, 0, 41, 1, 3, 55, 0, 7])]],
  ])("moves them as each position on its own would move: %s", (_, maps) => {
    const mapping = new Mapping(maps);
    expect(mapped(mapping)).toEqual(oneByOne(mapping));
  });

  it("leaves a match whose text went ending where it starts", () => {
    expect(mapped(new Mapping([new StepMap([18, 8, 0])]))[1]).toEqual([18, 18]);
  });
});

describe("finding the first position at or after another", () => {
  it.each([
    [0, 0],
    [10, 0],
    [11, 1],
    [50, 4],
    [51, 5],
  ])("at or after %i is match %i", (pos, index) => {
    expect(firstAtOrAfter(starts, pos)).toBe(index);
  });
});
