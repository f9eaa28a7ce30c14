import { useLanguage } from "../../i18n";
import { DialogFrame, DialogMessage } from "./DialogFrame";

export interface MessageDialogProps {
  visible: boolean;
  title: string;
  /** The message; its line breaks show as line breaks. */
  message: string;
  /** The neutral button, "×" or a click on the backdrop. */
  onClose: () => void;
}

/** A message box with one neutral button. */
export function MessageDialog({ visible, title, message, onClose }: MessageDialogProps) {
  const { t } = useLanguage();
  return (
    <DialogFrame visible={visible} title={title} onDismiss={onClose} secondary={{ label: t("dialog.close"), onClick: onClose }}>
      <DialogMessage text={message} />
    </DialogFrame>
  );
}
