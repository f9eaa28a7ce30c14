import { describe, expect, it } from "vitest";
import { createSettingsStore, readFlag } from "./settings";

function brokenStorage(): Storage {
  const fail = () => {
    throw new Error("storage unavailable");
  };
  return { getItem: fail, setItem: fail, removeItem: fail } as unknown as Storage;
}

describe("the settings store", () => {
  it("gives null for a read that fails and drops a write that fails", () => {
    const settings = createSettingsStore(brokenStorage);
    expect(settings.read("quillora_autosave")).toBeNull();
    expect(() => settings.write("quillora_autosave", "1")).not.toThrow();
    expect(() => settings.remove("quillora_autosave")).not.toThrow();
  });

  it("gives null when the storage itself cannot be reached", () => {
    const settings = createSettingsStore(() => {
      throw new Error("denied");
    });
    expect(settings.read("k")).toBeNull();
  });

  it.each([
    [null, true, true],
    [null, false, false],
    ["1", false, true],
    ["0", true, false],
    ["yes", true, false],
  ])("reads the flag text %j with default %s as %s", (stored, fallback, expected) => {
    const values = new Map<string, string>(stored === null ? [] : [["f", stored]]);
    const storage = { getItem: (k: string) => values.get(k) ?? null } as Storage;
    expect(readFlag(createSettingsStore(() => storage), "f", fallback)).toBe(expected);
  });
});
