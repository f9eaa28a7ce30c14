import { useLayoutEffect, useRef } from "preact/hooks";
import { useLanguage } from "../../i18n";
import { DialogFrame } from "./DialogFrame";

export interface PromptDialogProps {
  visible: boolean;
  title: string;
  /** The hint in the empty field; none when not given. */
  placeholder?: string;
  /** The field's text each time the prompt opens; empty when not given. */
  defaultValue?: string;
  /** Enter in the field or "OK": the field's text as it stands, possibly empty. */
  onConfirm: (text: string) => void;
  /** "×", the neutral button or a click on the backdrop. */
  onCancel: () => void;
}

/**
 * A prompt with one numeric field, focused with its text selected when it opens. It never hides itself: the caller
 * hides it on confirm and on cancel. Escape and every key but Enter are left alone.
 */
export function PromptDialog({ visible, title, placeholder = "", defaultValue = "", onConfirm, onCancel }: PromptDialogProps) {
  const { t } = useLanguage();
  const field = useRef<HTMLInputElement>(null);

  // The field exists only while the prompt is shown, so every opening builds it anew from
  // defaultValue and whatever was typed before is gone. Its text starts selected so that
  // typing replaces it rather than landing in front of it. Focused before the prompt is
  // first painted: a key pressed as it shows goes into the field, not to what had the focus.
  useLayoutEffect(() => {
    if (!visible) return;
    field.current?.focus();
    field.current?.select();
  }, [visible]);

  const confirm = () => onConfirm(field.current?.value ?? "");

  return (
    <DialogFrame
      visible={visible}
      title={title}
      onDismiss={onCancel}
      secondary={{ label: t("dialog.close"), onClick: onCancel }}
      primary={{ label: "OK", onClick: confirm }}
    >
      <input
        ref={field}
        type="number"
        class="dialog-input"
        placeholder={placeholder}
        defaultValue={defaultValue}
        onKeyDown={(event) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          confirm();
        }}
      />
    </DialogFrame>
  );
}
