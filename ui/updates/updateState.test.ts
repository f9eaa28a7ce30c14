import { describe, expect, it } from "vitest";
import { INITIAL_UPDATE_STATE, meansNoUpdate, nextUpdateState, progressPercent } from "./updateState";
import type { UpdateEvent, UpdateState, UpdateStatus } from "./updateState";

function run(events: UpdateEvent[], from: UpdateState = INITIAL_UPDATE_STATE): UpdateState {
  return events.reduce(nextUpdateState, from);
}

const checking = run([{ type: "checkStarted" }]);
const downloading = run([{ type: "updateFound", version: "1.17.0", notes: "" }, { type: "downloadStarted" }], checking);

describe("update state machine", () => {
  it("follows the check to available, latest or error", () => {
    expect(checking.status).toBe("checking");
    const available = nextUpdateState(checking, { type: "updateFound", version: "1.17.0", notes: "Faster.\nSmaller." });
    expect(available).toMatchObject({ status: "available", newVersion: "1.17.0", releaseNotes: "Faster.\nSmaller." });
    expect(nextUpdateState(checking, { type: "noUpdate" }).status).toBe("latest");
    expect(nextUpdateState(checking, { type: "checkFailed", message: "Connection refused" })).toMatchObject({
      status: "error",
      error: "Connection refused",
    });
  });

  it.each([
    ["Could not fetch a valid release JSON from the remote", "latest"],
    ["The server answered with HTTP status 204", "latest"],
    ["No update available", "latest"],
    ["The installer was signed with another key", "error"],
    ["could not fetch", "error"],
  ])("reads the failed check %j as %s", (message, status) => {
    expect(nextUpdateState(checking, { type: "checkFailed", message }).status).toBe(status);
    expect(meansNoUpdate(message)).toBe(status === "latest");
  });

  it("counts progress from Started, Progress and Finished", () => {
    const oneOfThree = run([{ type: "download", event: { event: "Started", contentLength: 3 } }, { type: "download", event: { event: "Progress", chunkLength: 1 } }], downloading);
    expect(oneOfThree.progress).toBe(33);
    const twoOfThree = nextUpdateState(oneOfThree, { type: "download", event: { event: "Progress", chunkLength: 1 } });
    expect(twoOfThree.progress).toBe(67);
    expect(nextUpdateState(twoOfThree, { type: "download", event: { event: "Finished" } }).progress).toBe(100);
    expect(nextUpdateState(twoOfThree, { type: "installed" }).status).toBe("done");
  });

  it("keeps the bar at 0 until Finished when the length is unknown", () => {
    const unknown = run(
      [
        { type: "download", event: { event: "Started" } },
        { type: "download", event: { event: "Progress", chunkLength: 500 } },
      ],
      downloading,
    );
    expect(unknown.progress).toBe(0);
    expect(nextUpdateState(unknown, { type: "download", event: { event: "Finished" } }).progress).toBe(100);
  });

  it("starts a download at 0 and turns a failed one into the error", () => {
    expect(downloading).toMatchObject({ status: "downloading", progress: 0, received: 0, total: 0 });
    expect(nextUpdateState(downloading, { type: "downloadFailed", message: "The download was cut short" })).toMatchObject({
      status: "error",
      error: "The download was cut short",
    });
  });

  it("ignores events its status does not expect", () => {
    const cases: [UpdateStatus, UpdateEvent][] = [
      ["checking", { type: "checkStarted" }],
      ["downloading", { type: "checkStarted" }],
      ["latest", { type: "checkStarted" }],
      ["error", { type: "checkStarted" }],
      ["idle", { type: "downloadStarted" }],
      ["latest", { type: "updateFound", version: "2.0.0", notes: "" }],
      ["available", { type: "download", event: { event: "Finished" } }],
      ["done", { type: "downloadFailed", message: "late" }],
      ["checking", { type: "unsupported" }],
    ];
    for (const [status, event] of cases) {
      const state = { ...INITIAL_UPDATE_STATE, status };
      expect(nextUpdateState(state, event), `${event.type} in ${status}`).toBe(state);
    }
  });
});

describe("progressPercent", () => {
  it.each([
    [1, 3, 33],
    [2, 3, 67],
    [1, 8, 13],
    [1, 200, 1],
    [0, 10, 0],
    [10, 10, 100],
    [12, 10, 100],
    [5, 0, 0],
  ])("%i of %i bytes is %i %%", (received, total, percent) => {
    expect(progressPercent(received, total)).toBe(percent);
  });
});
