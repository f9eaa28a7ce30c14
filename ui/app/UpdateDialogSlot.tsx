import { useEffect, useRef, useState } from "preact/hooks";
import { createStore } from "../documents";
import type { HostClient } from "../host";
import type { UpdateState, UpdateTracker } from "../updates";
import { ignoreFailure } from "./async";
import { DialogFrame } from "./dialogs";

type UpdatesFeature = typeof import("../updates");

// Whether the update dialog shows. The menu command only opens it; checks start in it.
const visibility = createStore(false);

/** Shows the update dialog, loading the update feature the first time. */
export function showUpdateDialog(): void {
  visibility.update(() => true);
}

function hideUpdateDialog(): void {
  visibility.update(() => false);
}

export interface UpdateDialogSlotProps {
  host: Pick<HostClient, "invoke" | "listen">;
  /** The maker's web address, whose download page the dialog may open. */
  website: string;
  onOpenLink: (url: string) => void;
}

interface LoadedFeature {
  feature: UpdatesFeature;
  tracker: UpdateTracker;
}

/**
 * Where the update dialog lives in the window. The update feature is loaded when the dialog
 * is first shown, and its tracker is made once and then kept, so that closing the dialog
 * during a check or download and opening it again shows how far it got.
 */
export function UpdateDialogSlot({ host, website, onOpenLink }: UpdateDialogSlotProps) {
  const [visible, setVisible] = useState(visibility.get);
  const [loaded, setLoaded] = useState<LoadedFeature | null>(null);
  const [state, setState] = useState<UpdateState | null>(null);
  const loading = useRef(false);

  useEffect(() => visibility.subscribe((next) => setVisible(next)), []);
  useEffect(() => {
    if (!visible || loading.current) return;
    loading.current = true;
    ignoreFailure(
      import("../updates").then((feature) => {
        const tracker = feature.createUpdateTracker(feature.hostUpdater(host), navigator.userAgent, setState);
        setState(tracker.state);
        setLoaded({ feature, tracker });
      }),
    );
  }, [visible, host]);

  if (!loaded || !state) return null;
  const { feature, tracker } = loaded;
  return (
    <feature.UpdateDialog
      frame={DialogFrame}
      open={visible}
      status={state.status}
      progress={state.progress}
      newVersion={state.newVersion}
      releaseNotes={state.releaseNotes}
      error={state.error}
      onCheck={() => ignoreFailure(tracker.checkForUpdate())}
      onDownload={() => ignoreFailure(tracker.downloadAndInstall())}
      onRestart={() => ignoreFailure(tracker.restartApp())}
      onOpenDownload={() => onOpenLink(feature.downloadPageUrl(website, navigator.language))}
      onClose={hideUpdateDialog}
    />
  );
}
