import { describe, expect, it } from "vitest";
import { MemorySettings } from "../tests/fakes";
import { HEATMAP_KEY, dayKey, heatLevel, heatmapCells, readHeatmap } from "./heatmap";
import { BASELINE_KEY, DAILY_GOAL_KEY, countGoalWords, createWritingTracker, parseStoredGoal, wordsPerMinute } from "./tracker";

/** Local time on a day of January 2026. */
const jan = (day: number, hours = 10, minutes = 0, seconds = 0) => new Date(2026, 0, day, hours, minutes, seconds).getTime();

const words = (n: number) => Array.from({ length: n }, () => "word").join(" ");

function setUp(stored: Record<string, string> = {}, start = jan(5)) {
  const settings = new MemorySettings(stored);
  const clock = { time: start };
  const tracker = createWritingTracker(settings, () => clock.time);
  const stored_ = (key: string) => {
    const value = settings.read(key);
    return value === null ? null : JSON.parse(value);
  };
  return { settings, clock, tracker, stored: stored_ };
}

describe("words written today", () => {
  it("counts from the day's first activation, and keeps the day's highest count in the heatmap", () => {
    const { tracker, stored, clock } = setUp();
    tracker.follow(words(300), true);
    expect(stored(BASELINE_KEY)).toEqual({ date: "2026-01-05", words: 300 });
    expect(tracker.stats()).toMatchObject({ todayWords: 0, goal: 500, progress: 0 });

    clock.time += 5000;
    tracker.follow(words(350), true);
    expect(tracker.stats()).toMatchObject({ todayWords: 50, progress: 0.1 });
    expect(stored(HEATMAP_KEY)).toEqual({ "2026-01-05": 50 });
    expect(tracker.stats().heatmap.at(-1)).toEqual({ date: "2026-01-05", words: 50, level: 1 });

    tracker.follow(words(200), true);
    expect(tracker.stats().todayWords).toBe(0);
    expect(stored(HEATMAP_KEY)).toEqual({ "2026-01-05": 50 });
  });

  it("reuses today's stored baseline unless it is above the current count", () => {
    const reused = setUp({ [BASELINE_KEY]: JSON.stringify({ date: "2026-01-05", words: 100 }) });
    reused.tracker.follow(words(130), true);
    expect(reused.tracker.stats().todayWords).toBe(30);

    const shorter = setUp({ [BASELINE_KEY]: JSON.stringify({ date: "2026-01-05", words: 900 }) });
    shorter.tracker.follow(words(130), true);
    expect(shorter.tracker.stats().todayWords).toBe(0);
    expect(shorter.stored(BASELINE_KEY)).toEqual({ date: "2026-01-05", words: 130 });
  });

  it("compares another document with the same baseline, and starts a new one at the first change past midnight", () => {
    const { tracker, stored, clock } = setUp({}, jan(5, 23, 59, 30));
    tracker.follow(words(100), true);
    tracker.follow(words(160), true);
    expect(tracker.stats().todayWords).toBe(60);
    clock.time = jan(6, 0, 0, 10);
    tracker.follow(words(170), true);
    expect(stored(BASELINE_KEY)).toEqual({ date: "2026-01-06", words: 170 });
    expect(tracker.stats().todayWords).toBe(0);
    tracker.follow(words(175), true);
    expect(stored(HEATMAP_KEY)).toEqual({ "2026-01-05": 60, "2026-01-06": 5 });
  });

  it("forgets the session but keeps today's words when it turns inactive, and reads the baseline again when active", () => {
    const { tracker, clock, settings } = setUp();
    tracker.follow(words(10), true);
    clock.time += 30000;
    tracker.follow(words(40), true);
    tracker.tick();
    expect(tracker.stats()).toMatchObject({ todayWords: 30, sessionSeconds: 30, wpm: 60 });
    tracker.follow(words(40), false);
    tracker.tick();
    expect(tracker.stats()).toMatchObject({ todayWords: 30, sessionSeconds: 0, wpm: 0 });
    settings.write(BASELINE_KEY, JSON.stringify({ date: "2026-01-05", words: 0 }));
    tracker.follow(words(40), true);
    expect(tracker.stats().todayWords).toBe(40);
  });

  it("holds the goal within 1..1000000 and caps the progress at 1", () => {
    const { tracker, settings } = setUp();
    tracker.follow("", true);
    tracker.follow(words(250), true);
    expect(tracker.stats().progress).toBe(0.5);
    tracker.setGoal(5000000);
    expect(settings.read(DAILY_GOAL_KEY)).toBe("1000000");
    tracker.setGoal(100);
    expect(tracker.stats()).toMatchObject({ goal: 100, progress: 1 });
  });
});

describe("session time and words per minute", () => {
  it("shows whole seconds since the activation, past 99 minutes too", () => {
    const { tracker, clock } = setUp();
    tracker.follow("a", true);
    clock.time += 100 * 60000 + 999;
    tracker.tick();
    expect(tracker.stats().sessionSeconds).toBe(6000);
  });

  it("takes the words per minute over the changes of the last 60 s, and drops to 0 after a longer pause", () => {
    const { tracker, clock } = setUp();
    tracker.follow(words(0), true);
    clock.time += 20000;
    tracker.follow(words(20), true);
    clock.time += 40000;
    tracker.follow(words(40), true);
    tracker.tick();
    expect(tracker.stats().wpm).toBe(40);
    clock.time += 30000;
    tracker.tick();
    expect(tracker.stats().wpm).toBe(40);
    clock.time += 60000;
    tracker.follow(words(41), true);
    tracker.tick();
    expect(tracker.stats().wpm).toBe(0);
  });

  it("never shows a negative time or pace when the clock goes back", () => {
    const { tracker, clock } = setUp();
    tracker.follow(words(10), true);
    clock.time -= 3600000;
    tracker.follow(words(30), true);
    tracker.tick();
    expect(tracker.stats()).toMatchObject({ sessionSeconds: 0, wpm: 0 });
    clock.time += 30000;
    tracker.follow(words(60), true);
    tracker.tick();
    expect(tracker.stats().wpm).toBe(60);
  });

  it.each([
    [[], 0],
    [[{ ts: 0, words: 5 }], 0],
    [[{ ts: 0, words: 5 }, { ts: 0, words: 9 }], 0],
    [[{ ts: 0, words: 9 }, { ts: 1000, words: 5 }], 0],
    [[{ ts: 0, words: 0 }, { ts: 7000, words: 1 }], 9],
  ])("samples %j give %i", (samples, wpm) => {
    expect(wordsPerMinute(samples)).toBe(wpm);
  });
});

describe("stored values that cannot be right", () => {
  it.each([
    [null, 500],
    ["abc", 500],
    ["0", 500],
    ["-20", 500],
    ["750", 750],
    ["  42 words", 42],
    ["99999999999", 1000000],
  ])("a stored goal of %j reads as %i", (stored, goal) => {
    expect(parseStoredGoal(stored)).toBe(goal);
  });

  it.each([
    ["not JSON", "{date:", false],
    ["an array", "[1, 2]", true],
    ["a wrong date", JSON.stringify({ date: 20260105, words: 10 }), true],
    ["negative words", JSON.stringify({ date: "2026-01-05", words: -500 }), true],
    ["huge words", JSON.stringify({ date: "2026-01-05", words: 1e300 }), true],
    ["a future date", JSON.stringify({ date: "2031-01-05", words: 10 }), true],
  ])("a baseline of %s gives today's count, written back unless it is not JSON", (_, text, rewritten) => {
    const { tracker, settings } = setUp({ [BASELINE_KEY]: text });
    tracker.follow(words(40), true);
    tracker.follow(words(45), true);
    expect(tracker.stats().todayWords).toBe(5);
    expect(settings.read(BASELINE_KEY)).toBe(rewritten ? JSON.stringify({ date: "2026-01-05", words: 40 }) : text);
  });

  it.each([
    ["not JSON", "{", {}],
    ["an array", "[3]", {}],
    ["a number", "12", {}],
    [
      "wrong keys, wrong values and days out of range",
      JSON.stringify({
        "2026-01-05": 12,
        "2026-01-04": -3,
        "2026-01-03": "40",
        "2026-01-02": 1.5,
        "2026-1-1": 8,
        "2025-12-06": 7,
        "2025-12-05": 6,
        "2026-01-06": 99,
        ["__proto__"]: 1,
      }),
      { "2026-01-05": 12, "2025-12-06": 7 },
    ],
  ])("a heatmap that is %s keeps only sound entries of the last 31 days", (_, text, map) => {
    expect(readHeatmap(text, jan(5))).toEqual(map);
    const { tracker } = setUp({ [HEATMAP_KEY]: text });
    expect(tracker.stats().heatmap).toHaveLength(30);
  });
});

describe("the heatmap cells", () => {
  it("are the 30 days up to today, oldest first, across a month end", () => {
    const cells = heatmapCells({ "2026-01-05": 312, "2025-12-07": 1000, "2025-12-06": 5 }, jan(5));
    expect(cells).toHaveLength(30);
    expect(cells[0]).toEqual({ date: "2025-12-07", words: 1000, level: 4 });
    expect(cells[29]).toEqual({ date: "2026-01-05", words: 312, level: 2 });
    expect(cells.map((cell) => cell.date)).toEqual([...cells.map((cell) => cell.date)].sort());
    expect(new Set(cells.map((cell) => cell.date)).size).toBe(30);
  });

  it.each([
    [0, 0],
    [1, 1],
    [99, 1],
    [100, 2],
    [499, 2],
    [500, 3],
    [999, 3],
    [1000, 4],
  ])("%i words are level %i", (count, level) => {
    expect(heatLevel(count)).toBe(level);
  });

  it("names days by their local date", () => {
    expect(dayKey(jan(5, 0, 0, 0))).toBe("2026-01-05");
    expect(dayKey(jan(5, 23, 59, 59))).toBe("2026-01-05");
  });
});

describe("counting words for the goal", () => {
  it.each([
    ["", 0],
    ["  \n ", 0],
    ["# Title", 1],
    ["**bold**text", 2],
    ["a-b_c=d", 4],
    ["[link](url) ![img](x)", 4],
    ["`code`>quote|cell~x", 4],
    ["한국어 문장\u3000입니다", 3],
  ])("%j has %i", (text, count) => {
    expect(countGoalWords(text)).toBe(count);
  });
});
