// The start of a run's recovery, loaded after the first paint: nothing of it is needed to
// show the window.
import type { DocumentContext } from "../fileOperations";
import { parseJournalContents } from "./journalEntry";
import type { JournalHost } from "./journalHost";
import { startJournalWriter } from "./journalWriter";
import type { JournalWriter } from "./journalWriter";
import { recoverEntries } from "./recover";
import type { RecoveryReport } from "./recover";

/**
 * Puts back the unsaved text the journal kept from the last run, then keeps the journal from
 * now on. The last run's entries are removed only once their texts are in this run's entries.
 */
export async function recoverAndJournal(
  ctx: DocumentContext,
  journal: JournalHost,
): Promise<{ report: RecoveryReport; writer: JournalWriter }> {
  const contents = parseJournalContents(await journal.read().catch(() => undefined));
  const { report } = await recoverEntries(ctx, contents);
  const writer = startJournalWriter({ store: ctx.store, journal, now: ctx.now });
  await writer.flush();
  for (const { key } of contents.entries) {
    if (!writer.owns(key)) await journal.remove(key).catch(() => undefined);
  }
  return { report, writer };
}
