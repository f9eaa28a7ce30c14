import { expect, it } from "vitest";
import { flushPendingEdits, registerPendingEdits } from "./pendingEdits";

it("flushes the live editors at once, and no longer one that was unregistered", () => {
  const flushed: string[] = [];
  const unregisterGone = registerPendingEdits(() => flushed.push("gone"));
  const unregisterLive = registerPendingEdits(() => flushed.push("live"));
  unregisterGone();
  flushPendingEdits();
  expect(flushed).toEqual(["live"]);
  unregisterLive();
  flushPendingEdits();
  expect(flushed).toEqual(["live"]);
});
