// A long text joined from many small segments, joined again after a change by reusing the
// unchanged stretches of the text joined before. Joining ten thousand segments anew costs a
// long document tens of milliseconds and a megabyte of short-lived strings at every change
// report; reusing the previous text costs a slice at each end of the changed stretch.

/** A text joined from the segments of `items`, and where each item's segment starts in it. */
export interface JoinedSegments<T> {
  items: readonly T[];
  text: string;
  /** `starts[i]` is the offset of item `i`'s segment; `starts[items.length]` is the text's length. */
  starts: readonly number[];
}

/**
 * Joins the segment of each item of `items`, `segment(item, before)` being written from the
 * item and the item before it (undefined for the first). With the `previous` join, only the
 * segments between the longest run of items `same` at the start and at the end are written
 * anew (and the first of the run at the end, whose item before it may differ); the rest of
 * the text is cut from the previous one. Gives the text a join of every segment would give.
 */
export function joinSegments<T>(
  previous: JoinedSegments<T> | null,
  items: readonly T[],
  same: (a: T, b: T) => boolean,
  segment: (item: T, before: T | undefined) => string,
): JoinedSegments<T> {
  const count = items.length;
  if (!previous) {
    const starts: number[] = [];
    let length = 0;
    const texts = items.map((item, index) => {
      const text = segment(item, items[index - 1]);
      starts.push(length);
      length += text.length;
      return text;
    });
    starts.push(length);
    return { items, text: texts.join(""), starts };
  }
  const old = previous.items;
  const oldCount = old.length;
  let head = 0;
  while (head < count && head < oldCount && same(items[head], old[head])) head++;
  let tail = 0;
  while (tail < count - head && tail < oldCount - head && same(items[count - 1 - tail], old[oldCount - 1 - tail])) tail++;
  if (head === count && head === oldCount) return { ...previous, items };
  // Indexes from which the segments are the previous ones again, in `items` and in `old`.
  const keptFrom = tail > 0 ? count - tail + 1 : count;
  const oldKeptFrom = tail > 0 ? oldCount - tail + 1 : oldCount;
  const starts = previous.starts.slice(0, head + 1);
  let length = starts[head];
  const written: string[] = [];
  for (let index = head; index < keptFrom; index++) {
    const text = segment(items[index], items[index - 1]);
    written.push(text);
    length += text.length;
    starts.push(length);
  }
  const shift = length - previous.starts[oldKeptFrom];
  for (let index = oldKeptFrom + 1; index <= oldCount; index++) starts.push(previous.starts[index] + shift);
  const text = previous.text.slice(0, previous.starts[head]) + written.join("") + previous.text.slice(previous.starts[oldKeptFrom]);
  return { items, text, starts };
}
