import type { ComponentChildren, ComponentType } from "preact";
import { fillPlaceholder, useLanguage } from "../i18n";
import type { UpdateStatus } from "./updateState";

/** A button of the dialog's button row. */
export interface UpdateDialogAction {
  label: string;
  onClick: () => void;
}

/** What the update dialog needs of the shared dialog frame (small size, "×" and backdrop close). */
export interface UpdateDialogFrameProps {
  visible: boolean;
  title: string;
  onDismiss: () => void;
  secondary?: UpdateDialogAction;
  primary?: UpdateDialogAction;
  children?: ComponentChildren;
}

export interface UpdateDialogProps {
  open: boolean;
  status: UpdateStatus;
  progress: number;
  newVersion: string;
  releaseNotes: string;
  error: string;
  onCheck: () => void;
  onDownload: () => void;
  onRestart: () => void;
  /** Opens the maker's download page (offered where automatic updates are not supported). */
  onOpenDownload: () => void;
  onClose: () => void;
  /** The application's dialog frame, handed in by the shell that owns it. */
  frame: ComponentType<UpdateDialogFrameProps>;
}

/**
 * The update dialog: what the tracker's status means, and the buttons that lead on from it.
 * "checking" and "downloading" offer none, so a second request cannot start while one runs.
 */
export function UpdateDialog(props: UpdateDialogProps) {
  const { t } = useLanguage();
  const { status, onClose } = props;
  const Frame = props.frame;
  const close = { label: t("dialog.close"), onClick: onClose };
  const later = { label: t("update.later"), onClick: onClose };
  const buttons: Record<UpdateStatus, { secondary?: UpdateDialogAction; primary?: UpdateDialogAction }> = {
    idle: { secondary: close, primary: { label: t("update.checkNow"), onClick: props.onCheck } },
    checking: {},
    latest: { secondary: close },
    available: { secondary: later, primary: { label: t("update.downloadInstall"), onClick: props.onDownload } },
    downloading: {},
    done: { secondary: later, primary: { label: t("update.restart"), onClick: props.onRestart } },
    error: { secondary: close },
    unsupported: { secondary: close, primary: { label: t("update.openDownload"), onClick: props.onOpenDownload } },
  };

  return (
    <Frame visible={props.open} title={t("update.title")} onDismiss={onClose} {...buttons[status]}>
      <UpdateDialogBody {...props} />
    </Frame>
  );
}

function UpdateDialogBody({ status, progress, newVersion, releaseNotes, error }: UpdateDialogProps) {
  const { t } = useLanguage();
  switch (status) {
    case "idle":
      return <p class="dialog-message">{t("update.checkDescription")}</p>;
    case "checking":
      return <p class="dialog-message">{t("update.checking")}</p>;
    case "latest":
      return <p class="dialog-message">{t("update.latest")}</p>;
    case "available":
      return (
        <>
          <p class="dialog-message">{fillPlaceholder(t("update.available"), "{version}", newVersion)}</p>
          {releaseNotes !== "" && <div class="update-notes">{releaseNotes}</div>}
        </>
      );
    case "downloading":
      return (
        <>
          <div class="update-progress-row">
            <span>{t("update.downloading")}</span>
            <span class="update-progress-pct">{progress}%</span>
          </div>
          <div class="update-progress-bar">
            <div class="update-progress-fill" style={{ width: `${progress}%` }} />
          </div>
        </>
      );
    case "done":
      return <p class="dialog-message">{t("update.done")}</p>;
    case "error":
      return (
        <>
          <p class="dialog-message">{t("update.error")}</p>
          {error !== "" && <div class="update-error">{error}</div>}
        </>
      );
    case "unsupported":
      return <p class="dialog-message">{t("update.unsupported")}</p>;
  }
}
