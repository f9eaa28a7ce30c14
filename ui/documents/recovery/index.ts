export { startJournalWriter, JOURNAL_DELAY_MS, JOURNAL_MAX_DELAY_MS } from "./journalWriter";
export type { JournalWriter } from "./journalWriter";
export { journalHostOf } from "./journalHost";
export type { JournalHost } from "./journalHost";
export { recoverEntries } from "./recover";
export type { RecoveryReport } from "./recover";
