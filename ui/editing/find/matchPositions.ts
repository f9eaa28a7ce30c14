// The matches of a search as plain positions, kept in step with edits of the document.
import type { Mapping } from "@milkdown/kit/prose/transform";

/** The index of the first of the ascending `values` at or after `pos`. */
export function firstAtOrAfter(values: Int32Array, pos: number): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (values[middle] < pos) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * `starts` and `ends` of matches moved through `mapping` as inline decorations move: text
 * put at either end stays outside. A match whose text went keeps its place but ends where
 * it starts. Positions before every change are copied, and after a single step's last
 * change shifted, so typing costs little however many matches there are.
 */
export function mapMatches(mapping: Mapping, starts: Int32Array, ends: Int32Array): [Int32Array, Int32Array] {
  let firstChange = Infinity;
  let lastChange = -1;
  let shift = 0;
  for (const map of mapping.maps) {
    map.forEach((oldStart, oldEnd, newStart, newEnd) => {
      firstChange = Math.min(firstChange, oldStart);
      lastChange = Math.max(lastChange, oldEnd);
      shift += newEnd - newStart - (oldEnd - oldStart);
    });
  }
  const count = starts.length;
  const copied = firstAtOrAfter(ends, firstChange);
  const shifted = mapping.maps.length === 1 ? Math.max(copied, firstAtOrAfter(starts, lastChange + 1)) : count;
  const mappedStarts = new Int32Array(count);
  const mappedEnds = new Int32Array(count);
  mappedStarts.set(starts.subarray(0, copied));
  mappedEnds.set(ends.subarray(0, copied));
  for (let index = copied; index < shifted; index++) {
    const from = mapping.map(starts[index], 1);
    mappedStarts[index] = from;
    mappedEnds[index] = Math.max(from, mapping.map(ends[index], -1));
  }
  for (let index = shifted; index < count; index++) {
    mappedStarts[index] = starts[index] + shift;
    mappedEnds[index] = ends[index] + shift;
  }
  return [mappedStarts, mappedEnds];
}
