// The sprint timer as whole values: every operation gives the next state. The remaining
// time is worked out from the end time on each tick, so a machine that slept or a page
// whose timers were held back shows the right time at the next tick.
import type { SettingsStore } from "../host";
import { parseWordTarget } from "./wordTarget";

export const SPRINT_DEFAULT_KEY = "quillora_sprint_default";
export const SPRINT_PRESETS: readonly number[] = [10, 15, 25, 45];
export const DEFAULT_SPRINT_MINUTES = 15;
/** A stored length above a day cannot have come from a preset. */
const MAX_SPRINT_MINUTES = 24 * 60;
export const SPRINT_TICK_MS = 250;

export interface SprintState {
  /** The chosen length in minutes. */
  readonly preset: number;
  readonly remainingSeconds: number;
  readonly running: boolean;
  /** When the running sprint ends, in milliseconds since the epoch. */
  readonly endTime: number;
}

/** The stored sprint length; missing, unreadable, not positive or above a day gives 15. */
export function parseSprintMinutes(stored: string | null): number {
  const minutes = stored === null ? null : parseWordTarget(stored);
  return minutes === null || minutes > MAX_SPRINT_MINUTES ? DEFAULT_SPRINT_MINUTES : minutes;
}

export function initialSprint(settings: SettingsStore): SprintState {
  const preset = parseSprintMinutes(settings.read(SPRINT_DEFAULT_KEY));
  return { preset, remainingSeconds: preset * 60, running: false, endTime: 0 };
}

export function startSprint(state: SprintState, now: number): SprintState {
  return { ...state, running: true, endTime: now + state.remainingSeconds * 1000 };
}

/** The next state of a running sprint, and whether it has just completed. */
export function tickSprint(state: SprintState, now: number): { state: SprintState; completed: boolean } {
  if (!state.running) return { state, completed: false };
  const remainingSeconds = Math.max(0, Math.round((state.endTime - now) / 1000));
  if (remainingSeconds === 0) return { state: { ...state, remainingSeconds, running: false }, completed: true };
  return { state: remainingSeconds === state.remainingSeconds ? state : { ...state, remainingSeconds }, completed: false };
}

export function pauseSprint(state: SprintState): SprintState {
  return { ...state, running: false };
}

export function resetSprint(state: SprintState): SprintState {
  return { ...state, running: false, remainingSeconds: state.preset * 60 };
}

/** Stops the sprint at the full length of `minutes`, and stores that length for the next start. */
export function choosePreset(settings: SettingsStore, minutes: number): SprintState {
  settings.write(SPRINT_DEFAULT_KEY, String(minutes));
  return { preset: minutes, remainingSeconds: minutes * 60, running: false, endTime: 0 };
}

/** Minutes, a colon and seconds, each at least two digits (minutes may grow past two). */
export function formatMinutesSeconds(totalSeconds: number): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(Math.floor(totalSeconds / 60))}:${pad(totalSeconds % 60)}`;
}
