// Only what the first paint needs; the journal's writer and the recovery load with
// `startRecovery` after it.
export { journalHostOf } from "./journalHost";
export type { JournalHost } from "./journalHost";
export type { JournalWriter } from "./journalWriter";
export type { RecoveryReport } from "./recover";
