import { describe, expect, it } from "vitest";
import { createUpdateTracker } from "./tracker";
import type { UpdateHandle, Updater } from "./updater";
import type { DownloadEvent, UpdateState } from "./updateState";

const WINDOWS = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/102.0.0.0";
const LINUX = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 QtWebEngine/6.4.2 Chrome/102.0.0.0";

const HANDLE: UpdateHandle = { id: 1, version: "1.17.0", currentVersion: "1.16.1", date: "2026-11-30T12:00:00Z", rawJson: {} };

/** A host updater whose answers the test gives when it chooses. */
class ScriptedUpdater implements Updater {
  checks = 0;
  downloads: UpdateHandle[] = [];
  restarts = 0;
  restartFails = false;
  private finishCheck: ((handle: UpdateHandle | null) => void) | null = null;
  private failCheck: ((error: Error) => void) | null = null;
  private finishDownload: (() => void) | null = null;
  private failDownload: ((error: Error) => void) | null = null;
  private onEvent: ((event: DownloadEvent) => void) | null = null;

  check(): Promise<UpdateHandle | null> {
    this.checks++;
    return new Promise((resolve, reject) => {
      this.finishCheck = resolve;
      this.failCheck = reject;
    });
  }
  downloadAndInstall(update: UpdateHandle, onEvent: (event: DownloadEvent) => void): Promise<void> {
    this.downloads.push(update);
    this.onEvent = onEvent;
    return new Promise((resolve, reject) => {
      this.finishDownload = resolve;
      this.failDownload = reject;
    });
  }
  async restart(): Promise<void> {
    this.restarts++;
    if (this.restartFails) throw new Error("Operation not permitted: process_restart");
  }
  answerCheck(handle: UpdateHandle | null) {
    this.finishCheck!(handle);
  }
  refuseCheck(message: string) {
    this.failCheck!(new Error(message));
  }
  send(event: DownloadEvent) {
    this.onEvent!(event);
  }
  completeDownload() {
    this.finishDownload!();
  }
  refuseDownload(message: string) {
    this.failDownload!(new Error(message));
  }
}

function setUp(agent = WINDOWS) {
  const updater = new ScriptedUpdater();
  const states: UpdateState[] = [];
  const tracker = createUpdateTracker(updater, agent, (state) => states.push(state));
  return { updater, states, tracker };
}

describe("update tracker", () => {
  it("checks, finds an update with its notes, downloads it with progress and finishes", async () => {
    const { updater, states, tracker } = setUp();
    const check = tracker.checkForUpdate();
    expect(tracker.state.status).toBe("checking");
    updater.answerCheck({ ...HANDLE, body: "Faster start." });
    await check;
    expect(tracker.state).toMatchObject({ status: "available", newVersion: "1.17.0", releaseNotes: "Faster start." });

    const download = tracker.downloadAndInstall();
    expect(updater.downloads).toEqual([{ ...HANDLE, body: "Faster start." }]);
    updater.send({ event: "Started", contentLength: 3 });
    updater.send({ event: "Progress", chunkLength: 1 });
    expect(tracker.state.progress).toBe(33);
    updater.send({ event: "Progress", chunkLength: 2 });
    updater.send({ event: "Finished" });
    updater.completeDownload();
    await download;
    expect(tracker.state).toMatchObject({ status: "done", progress: 100 });
    expect(states.map((s) => s.status)).toEqual(["checking", "available", "downloading", "downloading", "downloading", "downloading", "downloading", "done"]);
  });

  it("shows an update without notes with empty notes", async () => {
    const { updater, tracker } = setUp();
    const check = tracker.checkForUpdate();
    updater.answerCheck(HANDLE);
    await check;
    expect(tracker.state).toMatchObject({ status: "available", releaseNotes: "" });
  });

  it("reports latest on no update and on the phrases that mean none, an error otherwise", async () => {
    const latest = setUp();
    let check = latest.tracker.checkForUpdate();
    latest.updater.answerCheck(null);
    await check;
    expect(latest.tracker.state.status).toBe("latest");

    const nothing = setUp();
    check = nothing.tracker.checkForUpdate();
    nothing.updater.refuseCheck("Could not fetch a valid release JSON from the remote");
    await check;
    expect(nothing.tracker.state).toMatchObject({ status: "latest", error: "" });

    const failed = setUp();
    check = failed.tracker.checkForUpdate();
    failed.updater.refuseCheck("The update manifest has an unexpected field \"url\"");
    await check;
    expect(failed.tracker.state).toMatchObject({ status: "error", error: "The update manifest has an unexpected field \"url\"" });
  });

  it("starts no second check or download while one runs, and none after the answer", async () => {
    const { updater, tracker } = setUp();
    const check = tracker.checkForUpdate();
    void tracker.checkForUpdate();
    expect(updater.checks).toBe(1);
    updater.answerCheck(HANDLE);
    await check;
    const download = tracker.downloadAndInstall();
    void tracker.downloadAndInstall();
    expect(updater.downloads).toHaveLength(1);
    updater.refuseDownload("The installer's signature does not match the downloaded file");
    await download;
    expect(tracker.state).toMatchObject({ status: "error", error: "The installer's signature does not match the downloaded file" });
    await tracker.checkForUpdate();
    expect(updater.checks).toBe(1);
  });

  it("does nothing for a download without a found update", async () => {
    const { updater, tracker } = setUp();
    await tracker.downloadAndInstall();
    expect(updater.downloads).toHaveLength(0);
    expect(tracker.state.status).toBe("idle");
  });

  it("asks the host nothing on Linux and says updates are not supported", async () => {
    const { updater, tracker } = setUp(LINUX);
    await tracker.checkForUpdate();
    expect(updater.checks).toBe(0);
    expect(tracker.state.status).toBe("unsupported");
  });

  it("leaves the state as it is when the restart is refused", async () => {
    const { updater, tracker, states } = setUp();
    updater.restartFails = true;
    await tracker.restartApp();
    expect(updater.restarts).toBe(1);
    expect(states).toHaveLength(0);
  });
});
