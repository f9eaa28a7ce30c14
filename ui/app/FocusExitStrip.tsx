import { useLanguage } from "../i18n";

/** The strip along the top edge in focus mode; hovering it reveals the bar with the way out. */
export function FocusExitStrip({ onExit }: { onExit: () => void }) {
  const { t } = useLanguage();
  return (
    <div class="focus-exit-zone">
      <div class="focus-exit-bar">
        <span>{t("focus.label")}</span>
        <button type="button" class="focus-exit-btn" onClick={onExit}>
          {t("focus.exit")}
        </button>
      </div>
    </div>
  );
}
