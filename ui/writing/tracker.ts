// The writing-statistics tracker: words written today against the daily goal, the session
// time and the words per minute, and the heatmap of the last 30 days. It keeps no timer of
// its own: the caller feeds it the text, the active flag and the 1000 ms tick, and its clock
// is injected, so that midnight and the one-minute window are tested without waiting.
import type { SettingsStore } from "../host";
import { isWhiteSpace } from "./counts";
import { HEATMAP_KEY, dayKey, heatmapCells, isDayKey, isWordCount, readHeatmap, recordToday } from "./heatmap";
import type { HeatmapCell } from "./heatmap";
import { parseWordTarget } from "./wordTarget";

export const DAILY_GOAL_KEY = "quillora_daily_word_goal";
export const BASELINE_KEY = "quillora_writing_baseline";

export const DEFAULT_DAILY_GOAL = 500;
export const MAX_DAILY_GOAL = 1000000;
export const TRACKER_TICK_MS = 1000;
const WPM_WINDOW_MS = 60000;

/** What the writing panel shows of the tracker. */
export interface WritingStats {
  readonly todayWords: number;
  readonly goal: number;
  /** `todayWords` over `goal`, capped at 1. */
  readonly progress: number;
  readonly sessionSeconds: number;
  readonly wpm: number;
  readonly heatmap: readonly HeatmapCell[];
}

export interface WritingTracker {
  stats(): WritingStats;
  /**
   * The active tab's text and whether the tracker is active (writing mode on a Markdown
   * tab): turning active starts a session, turning inactive ends it, and a new text while
   * active is counted. The same text again changes nothing.
   */
  follow(text: string, active: boolean): void;
  /** The 1000 ms tick while active: session time and words per minute. */
  tick(): void;
  /** Makes `goal`, held within 1..1000000, the daily goal and stores it. */
  setGoal(goal: number): void;
}

interface Baseline {
  readonly date: string;
  readonly words: number;
}

interface Sample {
  readonly ts: number;
  readonly words: number;
}

/** # * ` > ~ | - _ = [ ] ( ) ! : the marks the goal count takes for spaces. */
const GOAL_MARKS = new Set([0x23, 0x2a, 0x60, 0x3e, 0x7e, 0x7c, 0x2d, 0x5f, 0x3d, 0x5b, 0x5d, 0x28, 0x29, 0x21]);

/**
 * The words of a text with its Markdown marks taken for spaces: the count every goal figure
 * uses. One pass without copying, since it runs on every change of the whole document.
 */
export function countGoalWords(text: string): number {
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (isWhiteSpace(code) || GOAL_MARKS.has(code)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      words++;
    }
  }
  return words;
}

export function clampGoal(goal: number): number {
  return Math.min(MAX_DAILY_GOAL, Math.max(1, Math.round(goal)));
}

/** The stored goal: a positive integer held within 1..1000000; missing, unreadable, 0 or negative gives 500. */
export function parseStoredGoal(stored: string | null): number {
  const goal = stored === null ? null : parseWordTarget(stored);
  return goal === null ? DEFAULT_DAILY_GOAL : clampGoal(goal);
}

/** The stored baseline if it is a `date` day key and a non-negative integer `words`, else null; throws on text that is not JSON. */
function parseBaseline(stored: string): Baseline | null {
  const parsed: unknown = JSON.parse(stored);
  if (typeof parsed !== "object" || parsed === null) return null;
  const { date, words } = parsed as Record<string, unknown>;
  return isDayKey(date) && isWordCount(words) ? { date, words } : null;
}

/** Words per minute between the first and the last sample, or 0 unless both the time and the words moved forward. */
export function wordsPerMinute(samples: readonly Sample[]): number {
  if (samples.length < 2) return 0;
  const first = samples[0];
  const last = samples[samples.length - 1];
  const seconds = (last.ts - first.ts) / 1000;
  const words = last.words - first.words;
  return seconds > 0 && words > 0 ? Math.round((words / seconds) * 60) : 0;
}

export function createWritingTracker(settings: SettingsStore, now: () => number = Date.now): WritingTracker {
  const goalAtStart = parseStoredGoal(settings.read(DAILY_GOAL_KEY));
  let stats: WritingStats = {
    todayWords: 0,
    goal: goalAtStart,
    progress: 0,
    sessionSeconds: 0,
    wpm: 0,
    heatmap: heatmapCells(readHeatmap(settings.read(HEATMAP_KEY), now()), now()),
  };
  let active = false;
  let lastText = "";
  let baseline: Baseline | null = null;
  let sessionStart = 0;
  let samples: Sample[] = [];

  const update = (fields: Partial<WritingStats>) => {
    stats = { ...stats, ...fields };
  };
  const progressOf = (todayWords: number, goal: number) => (goal > 0 ? Math.min(1, todayWords / goal) : 0);

  function startBaseline(today: string, words: number): Baseline {
    const fresh = { date: today, words };
    let stored: Baseline | null;
    try {
      const text = settings.read(BASELINE_KEY);
      stored = text === null ? null : parseBaseline(text);
    } catch {
      // Text that is not JSON: the day goes on from the current count, and the stored text is left as it is.
      return fresh;
    }
    if (stored !== null && stored.date === today && stored.words <= words) return stored;
    settings.write(BASELINE_KEY, JSON.stringify(fresh));
    return fresh;
  }

  function countChange(text: string): void {
    const time = now();
    const today = dayKey(time);
    const words = countGoalWords(text);
    if (baseline === null) baseline = startBaseline(today, words);
    if (baseline.date !== today) {
      baseline = { date: today, words };
      settings.write(BASELINE_KEY, JSON.stringify(baseline));
    }
    const todayWords = Math.max(0, words - baseline.words);
    const map = recordToday(readHeatmap(settings.read(HEATMAP_KEY), time), time, todayWords);
    settings.write(HEATMAP_KEY, JSON.stringify(map));
    // Samples from a clock that has since gone back would hold the words per minute at 0 until it caught up.
    samples = [...samples, { ts: time, words }].filter((sample) => sample.ts <= time && time - sample.ts <= WPM_WINDOW_MS);
    update({ todayWords, progress: progressOf(todayWords, stats.goal), heatmap: heatmapCells(map, time) });
  }

  return {
    stats: () => stats,
    follow(text, nowActive) {
      if (!nowActive) {
        if (active) {
          baseline = null;
          sessionStart = 0;
          samples = [];
          update({ sessionSeconds: 0, wpm: 0 });
        }
        active = false;
        return;
      }
      if (active && text === lastText) return;
      if (!active) {
        active = true;
        sessionStart = now();
        samples = [];
      }
      lastText = text;
      countChange(text);
    },
    tick() {
      if (!active) return;
      // A clock put back since the start shows 0, never a negative time.
      update({ sessionSeconds: Math.max(0, Math.floor((now() - sessionStart) / 1000)), wpm: wordsPerMinute(samples) });
    },
    setGoal(goal) {
      const clamped = clampGoal(goal);
      settings.write(DAILY_GOAL_KEY, String(clamped));
      update({ goal: clamped, progress: progressOf(stats.todayWords, clamped) });
    },
  };
}
