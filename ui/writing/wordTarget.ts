import type { SettingsStore } from "../host";
import { isWhiteSpace } from "./counts";

/** The settings key of the word target: its decimal text, absent when there is no target. */
export const WORD_TARGET_KEY = "quillora_word_target";

/**
 * Reads a word target from text the way the target prompt does: leading white space is
 * skipped, an optional sign and the decimal digits after it are taken, the rest is ignored
 * ("3.7" gives 3, "1e3" gives 1). No digits, 0 or a negative number give null (no target).
 * A number too large to be held exactly becomes `Number.MAX_SAFE_INTEGER`, so that the
 * stored text is always plain digits that read back as the same target.
 */
export function parseWordTarget(text: string): number | null {
  let i = 0;
  while (i < text.length && isWhiteSpace(text.charCodeAt(i))) i++;
  const negative = text[i] === "-";
  if (negative || text[i] === "+") i++;
  const start = i;
  while (i < text.length && text[i] >= "0" && text[i] <= "9") i++;
  if (i === start || negative) return null;
  const value = Number(text.slice(start, i));
  if (value === 0) return null;
  return Math.min(value, Number.MAX_SAFE_INTEGER);
}

/** The target stored at start-up: null when the key is absent, unreadable or below 1. */
export function loadWordTarget(settings: SettingsStore): number | null {
  const stored = settings.read(WORD_TARGET_KEY);
  return stored === null ? null : parseWordTarget(stored);
}

/** Stores the target as decimal text, or removes the key for none. Store failures are ignored. */
export function storeWordTarget(settings: SettingsStore, target: number | null): void {
  if (target === null) settings.remove(WORD_TARGET_KEY);
  else settings.write(WORD_TARGET_KEY, String(target));
}

/**
 * The confirmed text of the target prompt, read and stored at once: gives the new target,
 * or null when the text removes it (empty, no digits, 0 or negative).
 */
export function confirmWordTarget(settings: SettingsStore, text: string): number | null {
  const target = parseWordTarget(text);
  storeWordTarget(settings, target);
  return target;
}

/** The text the target prompt opens with: the current target's digits, or empty for none. */
export function wordTargetPromptText(target: number | null): string {
  return target === null ? "" : String(target);
}

/**
 * How far `words` is towards `target` (at least 1), in whole percent: rounded to the
 * nearest integer with halves upward and capped at 100.
 */
export function targetProgress(words: number, target: number): number {
  // words * 100 / target keeps an exact half exact (57 of 200 is 28.5, not 28.499…).
  return Math.min(100, Math.round((words * 100) / target));
}
