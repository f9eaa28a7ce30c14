import { describe, expect, it } from "vitest";
import { MemorySettings } from "../tests/fakes";
import {
  SPRINT_DEFAULT_KEY,
  choosePreset,
  formatMinutesSeconds,
  initialSprint,
  parseSprintMinutes,
  pauseSprint,
  resetSprint,
  startSprint,
  tickSprint,
} from "./sprint";
import type { SprintState } from "./sprint";
import { askNotificationPermission, notifySprintDone, playTone } from "./sprintAlerts";
import type { NotificationFacility, ToneContext } from "./sprintAlerts";

const T0 = 1_760_000_000_000;

/** Ticks every 250 ms from `from` to `to`, giving the final state and how many completions there were. */
function run(state: SprintState, from: number, to: number): { state: SprintState; completions: number } {
  let completions = 0;
  for (let now = from; now <= to; now += 250) {
    const next = tickSprint(state, now);
    state = next.state;
    if (next.completed) completions++;
  }
  return { state, completions };
}

describe("the sprint timer", () => {
  it("runs 15 minutes from 15:00, completes once, and stops at 00:00", () => {
    const sprint = initialSprint(new MemorySettings());
    expect(formatMinutesSeconds(sprint.remainingSeconds)).toBe("15:00");
    const started = startSprint(sprint, T0);
    expect(tickSprint(started, T0).state.remainingSeconds).toBe(900);
    const { state, completions } = run(started, T0, T0 + 16 * 60000);
    expect(completions).toBe(1);
    expect(state).toMatchObject({ remainingSeconds: 0, running: false });
  });

  it("continues after a pause from where it stood", () => {
    const started = startSprint(initialSprint(new MemorySettings()), T0);
    const atPause = run(started, T0, T0 + (146 * 1000)).state;
    expect(formatMinutesSeconds(atPause.remainingSeconds)).toBe("12:34");
    const paused = pauseSprint(atPause);
    const later = T0 + 3600000;
    expect(tickSprint(paused, later).state.remainingSeconds).toBe(754);
    const resumed = startSprint(paused, later);
    expect(tickSprint(resumed, later + 4000).state.remainingSeconds).toBe(750);
  });

  it("keeps the right time across a sleep, from its end time", () => {
    const started = startSprint(initialSprint(new MemorySettings({ [SPRINT_DEFAULT_KEY]: "10" })), T0);
    expect(tickSprint(started, T0 + 7 * 60000 + 400).state.remainingSeconds).toBe(180);
    expect(tickSprint(started, T0 + 11 * 60000)).toMatchObject({ completed: true, state: { remainingSeconds: 0 } });
  });

  it("completes again at once when started at 00:00, and goes back to the preset on reset", () => {
    const done = run(startSprint(initialSprint(new MemorySettings({ [SPRINT_DEFAULT_KEY]: "1" })), T0), T0, T0 + 61000).state;
    const again = startSprint(done, T0 + 70000);
    expect(tickSprint(again, T0 + 70000).completed).toBe(true);
    expect(resetSprint(done)).toMatchObject({ remainingSeconds: 60, running: false });
  });

  it("stops a running sprint at the full length of a chosen preset, and the next start offers it", () => {
    const settings = new MemorySettings();
    const chosen = choosePreset(settings, 25);
    expect(chosen).toMatchObject({ preset: 25, remainingSeconds: 1500, running: false });
    expect(initialSprint(settings)).toMatchObject({ preset: 25, remainingSeconds: 1500 });
  });

  it.each([
    [null, 15],
    ["", 15],
    ["0", 15],
    ["-10", 15],
    ["x", 15],
    ["1441", 15],
    ["45", 45],
    ["7", 7],
  ])("a stored length of %j reads as %i minutes", (stored, minutes) => {
    expect(parseSprintMinutes(stored)).toBe(minutes);
  });

  it.each([
    [0, "00:00"],
    [754, "12:34"],
    [6000, "100:00"],
  ])("%i seconds show as %s", (seconds, text) => {
    expect(formatMinutesSeconds(seconds)).toBe(text);
  });
});

describe("the end of a sprint", () => {
  function facility(permission: NotificationPermission, asks: { count: number }, shown: string[][]): NotificationFacility {
    return {
      permission,
      requestPermission: () => {
        asks.count++;
        return Promise.reject(new Error("refused"));
      },
      show: (title, body) => shown.push([title, body]),
    };
  }

  it("asks for permission only while undecided, and notifies only when granted", () => {
    const asks = { count: 0 };
    const shown: string[][] = [];
    for (const permission of ["default", "granted", "denied"] as const) {
      askNotificationPermission(facility(permission, asks, shown));
      notifySprintDone(facility(permission, asks, shown), "스프린트 완료!", "잠시 휴식하세요.");
    }
    askNotificationPermission(null);
    notifySprintDone(null, "t", "b");
    expect(asks.count).toBe(1);
    expect(shown).toEqual([["스프린트 완료!", "잠시 휴식하세요."]]);
  });

  it("sounds an 880 Hz sine that swells to 0.2 in 50 ms, fades by 0.5 s, stops at 0.6 s and then closes its context", () => {
    const log: string[] = [];
    let ended: (() => void) | null = null;
    const context: ToneContext = {
      currentTime: 2,
      destination: "speakers",
      createOscillator: () => {
        const oscillator = {
          type: "square",
          frequency: { value: 0 },
          connect: (node: unknown) => log.push(`oscillator -> ${String(node)}`),
          start: (when: number) => log.push(`start ${when}`),
          stop: (when: number) => {
            log.push(`stop ${when} ${oscillator.type} ${oscillator.frequency.value}`);
            ended = oscillator.onended;
          },
          onended: null as (() => void) | null,
        };
        return oscillator;
      },
      createGain: () => ({
        gain: {
          setValueAtTime: (value: number, time: number) => log.push(`set ${value} at ${time}`),
          exponentialRampToValueAtTime: (value: number, time: number) => log.push(`ramp ${value} by ${time}`),
        },
        connect: (node: unknown) => log.push(`gain -> ${String(node)}`),
        toString: () => "gain",
      }),
      close: async () => {
        log.push("close");
      },
    };
    playTone(context);
    expect(log).toEqual([
      "set 0.0001 at 2",
      "ramp 0.2 by 2.05",
      "ramp 0.0001 by 2.5",
      "oscillator -> gain",
      "gain -> speakers",
      "start 2",
      "stop 2.6 sine 880",
    ]);
    ended!();
    expect(log.at(-1)).toBe("close");
  });
});
