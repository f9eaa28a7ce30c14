import type { ComponentChildren } from "preact";
import { useRef } from "preact/hooks";
import { useLanguage } from "../../i18n";

/** A button of a dialog's button row. */
export interface DialogAction {
  label: string;
  onClick: () => void;
  disabled?: boolean;
}

export interface DialogFrameProps {
  visible: boolean;
  title: string;
  /** "small" for prompts, messages and the update dialog (the default); "about" for the About box. */
  size?: "small" | "about";
  /** Called by the "×" button and by a click on the backdrop itself. */
  onDismiss: () => void;
  /** The neutral button, shown first in the button row. */
  secondary?: DialogAction;
  /** The confirming button, shown last in the button row. */
  primary?: DialogAction;
  children?: ComponentChildren;
}

const BOX_CLASS = { small: "dialog-box dialog-box-sm", about: "dialog-box about-dialog" } as const;

/**
 * The frame every in-page dialog shares: a backdrop over the window, a box with a header
 * (title and "×") and a body holding `children` and, when any button is given, the button row.
 * Hidden, it renders nothing. It handles no keys.
 */
export function DialogFrame({ visible, title, size = "small", onDismiss, secondary, primary, children }: DialogFrameProps) {
  const { t } = useLanguage();
  // A press that starts inside the box and ends on the backdrop (selecting the field's text
  // and releasing outside) makes the backdrop the click target; that is not a backdrop click.
  const pressedInBox = useRef(false);
  if (!visible) return null;

  return (
    <div
      class="dialog-overlay"
      onMouseDown={(event) => {
        pressedInBox.current = event.target !== event.currentTarget;
      }}
      onClick={(event) => {
        const fromBox = pressedInBox.current;
        pressedInBox.current = false;
        if (event.target === event.currentTarget && !fromBox) onDismiss();
      }}
    >
      <div class={BOX_CLASS[size]} role="dialog" aria-modal="true" aria-label={title}>
        <div class="dialog-header">
          <span class="dialog-title">{title}</span>
          <button type="button" class="dialog-close-btn" aria-label={t("dialog.close")} onClick={onDismiss}>
            ×
          </button>
        </div>
        <div class="dialog-body">
          {children}
          {(secondary || primary) && (
            <div class="dialog-actions">
              {secondary && <DialogButton className="dialog-secondary-btn" action={secondary} />}
              {primary && <DialogButton className="dialog-primary-btn" action={primary} />}
            </div>
          )}
        </div>
      </div>
    </div>
  );
}

function DialogButton({ className, action }: { className: string; action: DialogAction }) {
  return (
    <button type="button" class={className} disabled={action.disabled} onClick={action.onClick}>
      {action.label}
    </button>
  );
}

/** A dialog's message paragraph; each line break of `text` shows as one. */
export function DialogMessage({ text }: { text: string }) {
  return <p class="dialog-message">{text.split("\n").flatMap((line, index) => (index === 0 ? [line] : [<br key={index} />, line]))}</p>;
}
