// The host's updater and process-control operations, typed (docs/host-bridge.md).
import type { HostClient } from "../host";
import type { DownloadEvent } from "./updateState";

/** What a check answers when a newer version is offered. */
export interface UpdateHandle {
  /** The host's name for this offer; a download names it. */
  id: number;
  version: string;
  currentVersion: string;
  date: string;
  /** The release notes; absent when the manifest's are empty. */
  body?: string;
  rawJson: unknown;
}

export interface Updater {
  /** The offered update, or null when the server offers nothing newer. */
  check(): Promise<UpdateHandle | null>;
  /** Downloads, verifies and starts the installer, reporting the download's progress. */
  downloadAndInstall(update: UpdateHandle, onEvent: (event: DownloadEvent) => void): Promise<void>;
  restart(): Promise<void>;
}

export const PROGRESS_EVENT = "updater-progress";

export function hostUpdater(host: Pick<HostClient, "invoke" | "listen">): Updater {
  return {
    check: () => host.invoke<UpdateHandle | null>("updater_check"),
    async downloadAndInstall(update, onEvent) {
      // The host sends every progress event before it answers, so listening until the
      // answer misses none.
      const stop = host.listen<DownloadEvent>(PROGRESS_EVENT, onEvent);
      try {
        await host.invoke("updater_download_and_install", { id: update.id });
      } finally {
        stop();
      }
    },
    async restart() {
      await host.invoke("process_restart");
    },
  };
}
