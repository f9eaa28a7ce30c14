// Words per day for the last 30 days: the stored map from day key to the day's highest
// count, and the cells the writing panel draws from it.

/** The settings key of the map from day key ("2026-01-05") to that day's highest `todayWords`. */
export const HEATMAP_KEY = "quillora_writing_heatmap";

export const HEATMAP_DAYS = 30;

/** Day key to words; only well-formed keys of the last 31 days with non-negative integer values. */
export type HeatmapMap = Readonly<Record<string, number>>;

export interface HeatmapCell {
  readonly date: string;
  readonly words: number;
  /** 0 to 4, from no words to 1000 or more. */
  readonly level: number;
}

const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

const pad2 = (n: number) => String(n).padStart(2, "0");

/** The local calendar date of `ms` as year-month-day, four, two and two digits; such keys sort by date as strings. */
export function dayKey(ms: number): string {
  const date = new Date(ms);
  return `${String(date.getFullYear()).padStart(4, "0")}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** The day key `days` calendar days before the local day of `ms` (not 24-hour steps, which a clock change would skew). */
export function dayKeyBefore(ms: number, days: number): string {
  const date = new Date(ms);
  return dayKey(new Date(date.getFullYear(), date.getMonth(), date.getDate() - days, 12).getTime());
}

export function isDayKey(value: unknown): value is string {
  return typeof value === "string" && DAY_KEY.test(value);
}

export function isWordCount(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
}

/**
 * The stored map as of the day of `now`: text that is not a JSON object reads as empty;
 * entries older than 30 days before today go, and so do entries that cannot be right: keys
 * that are not day keys, days after today (a clock set ahead once would otherwise keep them
 * until their day came) and values that are not non-negative integers.
 */
export function readHeatmap(stored: string | null, now: number): HeatmapMap {
  let parsed: unknown;
  try {
    parsed = stored === null ? null : JSON.parse(stored);
  } catch {
    parsed = null;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
  const cutOff = dayKeyBefore(now, HEATMAP_DAYS);
  const today = dayKey(now);
  const kept: Record<string, number> = {};
  for (const [key, words] of Object.entries(parsed)) {
    if (isDayKey(key) && key >= cutOff && key <= today && isWordCount(words)) kept[key] = words;
  }
  return kept;
}

/** The map with today's entry raised to `todayWords` where that is higher. */
export function recordToday(map: HeatmapMap, now: number, todayWords: number): HeatmapMap {
  const today = dayKey(now);
  return todayWords > (map[today] ?? 0) ? { ...map, [today]: todayWords } : map;
}

export function heatLevel(words: number): number {
  if (words >= 1000) return 4;
  if (words >= 500) return 3;
  if (words >= 100) return 2;
  if (words >= 1) return 1;
  return 0;
}

/** The 30 cells from 29 days ago up to today, oldest first. */
export function heatmapCells(map: HeatmapMap, now: number): HeatmapCell[] {
  const cells: HeatmapCell[] = [];
  for (let back = HEATMAP_DAYS - 1; back >= 0; back--) {
    const date = dayKeyBefore(now, back);
    const words = map[date] ?? 0;
    cells.push({ date, words, level: heatLevel(words) });
  }
  return cells;
}
