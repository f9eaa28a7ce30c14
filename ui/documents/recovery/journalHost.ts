import type { HostClient } from "../../host";
import type { JournalEntry, JournalSession } from "./journalEntry";

/** The host's recovery journal, as the documents use it. Every call may reject with the host's error text. */
export interface JournalHost {
  write(key: string, entry: JournalEntry): Promise<void>;
  writeSession(session: JournalSession): Promise<void>;
  remove(key: string): Promise<void>;
  clear(): Promise<void>;
  /** The journal as the host read it, for `parseJournalContents`. */
  read(): Promise<unknown>;
}

export function journalHostOf(host: Pick<HostClient, "invoke">): JournalHost {
  return {
    write: async (key, entry) => void (await host.invoke("journal_write", { key, entry })),
    writeSession: async (session) => void (await host.invoke("journal_write_session", { session })),
    remove: async (key) => void (await host.invoke("journal_remove", { key })),
    clear: async () => void (await host.invoke("journal_clear")),
    read: () => host.invoke<unknown>("journal_read"),
  };
}
