import type { TabManager } from "../documents";
import { UNSAVED_CHANGES_TITLE, unsavedChangesMessage } from "../documents";
import type { HostClient } from "../host";

/**
 * Answers the host's request to close the window. `flushEdits` first brings the edits the
 * editors still hold back into the tabs, synchronously, so that a character typed just
 * before the request counts. With unsaved tabs it asks once:
 * "save and close" writes every modified tab in list order (untitled ones through the save
 * dialog) and closes only when all were written; "close" discards the edits, the recovery
 * journal's copies included; a dismissed
 * question keeps the window open.
 */
export async function answerCloseRequest(
  manager: TabManager,
  host: Pick<HostClient, "message" | "confirmWindowClose">,
  flushEdits: () => void,
): Promise<void> {
  flushEdits();
  const modified = manager.tabs.filter((t) => t.isModified);
  if (modified.length > 0) {
    const { labels } = manager.store.get();
    const answer = await host.message({
      title: UNSAVED_CHANGES_TITLE,
      kind: "warning",
      message: unsavedChangesMessage(
        modified.map((t) => t.fileName),
        labels,
      ),
      buttons: { ok: labels.saveClose, cancel: labels.close },
    });
    if (answer === labels.saveClose) {
      for (const { id } of modified) {
        // A cancelled dialog or a failed write keeps the window and every unsaved text.
        if (!(await manager.saveTab(id))) return;
      }
    } else if (answer === labels.close) {
      // Thrown away on purpose: nothing of it may come back at the next start.
      await manager.discardUnsavedWork();
    } else {
      return;
    }
  }
  await host.confirmWindowClose();
}
