// The update tracker: the operations the update dialog offers, run over the host's updater
// and kept as whole states of the state machine in updateState.ts.
import { isUpdateUnsupported } from "./platform";
import type { UpdateHandle, Updater } from "./updater";
import { INITIAL_UPDATE_STATE, nextUpdateState } from "./updateState";
import type { UpdateEvent, UpdateState } from "./updateState";

export interface UpdateTracker {
  readonly state: UpdateState;
  /** Checks for a newer version (only from "idle"). */
  checkForUpdate(): Promise<void>;
  /** Downloads and installs the update the check found (only from "available"). */
  downloadAndInstall(): Promise<void>;
  /** Asks the host to restart the program; a refusal changes nothing. */
  restartApp(): Promise<void>;
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Makes the tracker. `onChange` receives every new state; `userAgent` decides whether this
 * platform has automatic updates at all.
 */
export function createUpdateTracker(updater: Updater, userAgent: string, onChange: (state: UpdateState) => void): UpdateTracker {
  let state = INITIAL_UPDATE_STATE;
  let pending: UpdateHandle | null = null;

  /** Applies `event`; false when the current status does not take it. */
  function dispatch(event: UpdateEvent): boolean {
    const next = nextUpdateState(state, event);
    if (next === state) return false;
    state = next;
    onChange(state);
    return true;
  }

  return {
    get state() {
      return state;
    },
    async checkForUpdate() {
      if (isUpdateUnsupported(userAgent)) {
        dispatch({ type: "unsupported" });
        return;
      }
      if (!dispatch({ type: "checkStarted" })) return;
      try {
        const update = await updater.check();
        pending = update;
        dispatch(update ? { type: "updateFound", version: update.version, notes: update.body ?? "" } : { type: "noUpdate" });
      } catch (error) {
        dispatch({ type: "checkFailed", message: errorText(error) });
      }
    },
    async downloadAndInstall() {
      const update = pending;
      if (!update || !dispatch({ type: "downloadStarted" })) return;
      try {
        await updater.downloadAndInstall(update, (event) => dispatch({ type: "download", event }));
        dispatch({ type: "installed" });
      } catch (error) {
        dispatch({ type: "downloadFailed", message: errorText(error) });
      }
    },
    async restartApp() {
      await updater.restart().catch(() => undefined);
    },
  };
}
