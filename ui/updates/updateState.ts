// The update tracker as a pure state machine: every host answer and progress event becomes
// an event, and `nextUpdateState` gives the whole next state. An event that the current
// status does not expect leaves the state as it is (the same object).

export type UpdateStatus = "idle" | "checking" | "latest" | "available" | "downloading" | "done" | "error" | "unsupported";

/** One progress event of a download, in the order the host sends them. */
export type DownloadEvent =
  | { event: "Started"; contentLength?: number }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

export interface UpdateState {
  readonly status: UpdateStatus;
  /** Download progress in per cent, 0..100. */
  readonly progress: number;
  readonly newVersion: string;
  readonly releaseNotes: string;
  /** The text of the last failure. */
  readonly error: string;
  /** Bytes announced by "Started" (0 when unknown) and received since. */
  readonly total: number;
  readonly received: number;
}

export type UpdateEvent =
  | { type: "unsupported" }
  | { type: "checkStarted" }
  | { type: "updateFound"; version: string; notes: string }
  | { type: "noUpdate" }
  | { type: "checkFailed"; message: string }
  | { type: "downloadStarted" }
  | { type: "download"; event: DownloadEvent }
  | { type: "installed" }
  | { type: "downloadFailed"; message: string };

export const INITIAL_UPDATE_STATE: UpdateState = {
  status: "idle",
  progress: 0,
  newVersion: "",
  releaseNotes: "",
  error: "",
  total: 0,
  received: 0,
};

/** Phrases of a failed check that mean the server has nothing to offer rather than a fault. */
const NOTHING_TO_OFFER = ["Could not fetch", "204", "No update"];

/** Whether the error text of a failed check means "no update". */
export function meansNoUpdate(message: string): boolean {
  return NOTHING_TO_OFFER.some((phrase) => message.includes(phrase));
}

/** `received` of `total` bytes in per cent, rounded to the nearest integer (halves up), at most 100. */
export function progressPercent(received: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.floor((received * 100) / total + 0.5));
}

function applyDownloadEvent(state: UpdateState, event: DownloadEvent): UpdateState {
  switch (event.event) {
    case "Started":
      return { ...state, total: event.contentLength ?? 0 };
    case "Progress": {
      const received = state.received + event.chunkLength;
      // With an unknown total the bar stays where it is until "Finished".
      return { ...state, received, progress: state.total > 0 ? progressPercent(received, state.total) : state.progress };
    }
    case "Finished":
      return { ...state, progress: 100 };
  }
}

export function nextUpdateState(state: UpdateState, event: UpdateEvent): UpdateState {
  const { status } = state;
  switch (event.type) {
    case "unsupported":
      return status === "idle" ? { ...state, status: "unsupported" } : state;
    case "checkStarted":
      return status === "idle" ? { ...state, status: "checking", error: "" } : state;
    case "updateFound":
      return status === "checking"
        ? { ...state, status: "available", newVersion: event.version, releaseNotes: event.notes }
        : state;
    case "noUpdate":
      return status === "checking" ? { ...state, status: "latest" } : state;
    case "checkFailed":
      if (status !== "checking") return state;
      return meansNoUpdate(event.message) ? { ...state, status: "latest" } : { ...state, status: "error", error: event.message };
    case "downloadStarted":
      return status === "available" ? { ...state, status: "downloading", progress: 0, total: 0, received: 0 } : state;
    case "download":
      return status === "downloading" ? applyDownloadEvent(state, event.event) : state;
    case "installed":
      return status === "downloading" ? { ...state, status: "done" } : state;
    case "downloadFailed":
      return status === "downloading" ? { ...state, status: "error", error: event.message } : state;
  }
}
