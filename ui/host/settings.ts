/**
 * The persistent per-user key-value store of the web view. Every access is guarded:
 * a read that fails gives null (so the caller's default applies), a write that fails is dropped.
 */
export interface SettingsStore {
  read(key: string): string | null;
  write(key: string, value: string): void;
  remove(key: string): void;
}

/** The settings store over `localStorage` (or over the storage `getStorage` gives, for tests). */
export function createSettingsStore(getStorage: () => Storage = () => window.localStorage): SettingsStore {
  return {
    read(key) {
      try {
        return getStorage().getItem(key);
      } catch {
        return null;
      }
    },
    write(key, value) {
      try {
        getStorage().setItem(key, value);
      } catch {
        // A full or unavailable store loses this value; the program goes on with it in memory.
      }
    },
    remove(key) {
      try {
        getStorage().removeItem(key);
      } catch {
        // As for a write: nothing to report.
      }
    },
  };
}

/** A flag is stored as "1" or "0"; an absent key gives `fallback`, any other text reads as off. */
export function readFlag(settings: SettingsStore, key: string, fallback: boolean): boolean {
  const value = settings.read(key);
  return value === null ? fallback : value === "1";
}

export function writeFlag(settings: SettingsStore, key: string, on: boolean): void {
  settings.write(key, on ? "1" : "0");
}
