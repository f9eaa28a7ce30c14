import { describe, expect, it } from "vitest";
import type { HostClient } from "../host";
import { PROGRESS_EVENT, hostUpdater } from "./updater";
import type { DownloadEvent } from "./updateState";

/** The invoke and listen of a host client, recording calls and holding one event handler. */
function fakeHost(answer: (op: string) => Promise<unknown>) {
  const calls: string[] = [];
  let handler: ((payload: unknown) => void) | null = null;
  const host: Pick<HostClient, "invoke" | "listen"> = {
    invoke: <T>(op: string, args?: Record<string, unknown>) => {
      calls.push(`${op} ${JSON.stringify(args ?? {})}`);
      return answer(op) as Promise<T>;
    },
    listen: <T>(event: string, listener: (payload: T) => void) => {
      calls.push(`listen ${event}`);
      handler = listener as (payload: unknown) => void;
      return () => {
        calls.push(`unlisten ${event}`);
        handler = null;
      };
    },
  };
  return { host, calls, emit: (payload: unknown) => handler?.(payload) };
}

describe("hostUpdater", () => {
  it("hears the progress events only while its download runs, and stops after a failure too", async () => {
    for (const fails of [false, true]) {
      const events: DownloadEvent[] = [];
      const fake = fakeHost(async () => {
        fake.emit({ event: "Started", contentLength: 2 });
        fake.emit({ event: "Finished" });
        if (fails) throw new Error("The download was cut short");
        return null;
      });
      const download = hostUpdater(fake.host).downloadAndInstall({ id: 7, version: "1.17.0", currentVersion: "1.16.1", date: "", rawJson: {} }, (event) => events.push(event));
      if (fails) await expect(download).rejects.toThrow("cut short");
      else await download;
      expect(events).toEqual([{ event: "Started", contentLength: 2 }, { event: "Finished" }]);
      expect(fake.calls).toEqual([`listen ${PROGRESS_EVENT}`, 'updater_download_and_install {"id":7}', `unlisten ${PROGRESS_EVENT}`]);
    }
  });
});
