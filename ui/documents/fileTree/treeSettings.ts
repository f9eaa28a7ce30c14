import type { SettingsStore } from "../../host";

export const ROOT_KEY = "quillora_filetree_root";
export const EXPANDED_KEY = "quillora_filetree_expanded";
export const WIDTH_KEY = "quillora_filetree_width";

export const MIN_WIDTH = 180;
export const MAX_WIDTH = 600;
export const DEFAULT_WIDTH = 220;

export function clampWidth(width: number): number {
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, width));
}

/** The stored width: the leading integer of the text, clamped; the default when there is none. */
export function parseWidth(stored: string | null): number {
  const width = Number.parseInt(stored ?? "", 10);
  return Number.isFinite(width) ? clampWidth(width) : DEFAULT_WIDTH;
}

/** The stored open folders: the string elements of a JSON array; anything else gives none. */
export function parseOpenFolders(stored: string | null): Set<string> {
  if (stored === null) return new Set();
  try {
    const value: unknown = JSON.parse(stored);
    return new Set(Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : []);
  } catch {
    return new Set();
  }
}

export function readOpenFolders(settings: SettingsStore): Set<string> {
  return parseOpenFolders(settings.read(EXPANDED_KEY));
}

export function writeOpenFolders(settings: SettingsStore, open: ReadonlySet<string>): void {
  settings.write(EXPANDED_KEY, JSON.stringify([...open]));
}
