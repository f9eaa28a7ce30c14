import type { ComponentChildren } from "preact";
import { useLanguage } from "../../i18n";
import type { AnalysisResult } from "../analysis";
import type { HeatmapCell } from "../heatmap";
import { SPRINT_PRESETS, formatMinutesSeconds } from "../sprint";
import type { SprintState } from "../sprint";
import type { WritingStats } from "../tracker";
import { analysisRows } from "./panelContent";

export interface SprintControls {
  readonly state: SprintState;
  onStartPause(): void;
  onReset(): void;
  onPreset(minutes: number): void;
}

export interface WritingPanelProps {
  stats: WritingStats;
  analysis: AnalysisResult;
  sprint: SprintControls;
  onClose: () => void;
  onEditGoal: () => void;
}

/** Numbers grouped the way the system's default locale groups them (1,234 in English). */
const grouped = (n: number) => n.toLocaleString();

function Row({ label, children, warn = false }: { label: string; children: ComponentChildren; warn?: boolean }) {
  return (
    <div class="writing-row">
      <span class="writing-label">{label}</span>
      <span class={warn ? "writing-value warn" : "writing-value"}>{children}</span>
    </div>
  );
}

function GoalSection({ stats, onEditGoal }: Pick<WritingPanelProps, "stats" | "onEditGoal">) {
  const { t } = useLanguage();
  return (
    <div class="writing-section">
      <Row label={t("writing.today")}>
        <strong>{grouped(stats.todayWords)}</strong>
        <span class="writing-muted"> / {grouped(stats.goal)}</span>
      </Row>
      <div class="writing-progress-bar">
        <div class="writing-progress-fill" style={{ width: `${Math.round(stats.progress * 100)}%` }} />
      </div>
      <button type="button" class="writing-link-btn" onClick={onEditGoal}>
        {t("writing.editGoal")}
      </button>
    </div>
  );
}

function SprintSection({ sprint }: { sprint: SprintControls }) {
  const { t } = useLanguage();
  const { state } = sprint;
  return (
    <div class="writing-section">
      <div class="writing-section-title">{t("writing.sprint")}</div>
      <div class="writing-sprint-timer">{formatMinutesSeconds(state.remainingSeconds)}</div>
      <div class="writing-sprint-controls">
        <button type="button" class="writing-btn" onClick={sprint.onStartPause}>
          {t(state.running ? "writing.pause" : "writing.start")}
        </button>
        <button type="button" class="writing-btn-secondary" onClick={sprint.onReset}>
          {t("writing.reset")}
        </button>
      </div>
      <div class="writing-sprint-presets">
        {SPRINT_PRESETS.map((minutes) => (
          <button
            type="button"
            key={minutes}
            class={minutes === state.preset ? "writing-preset active" : "writing-preset"}
            onClick={() => sprint.onPreset(minutes)}
          >
            {minutes}m
          </button>
        ))}
      </div>
    </div>
  );
}

function AnalysisSection({ analysis }: { analysis: AnalysisResult }) {
  const { t } = useLanguage();
  return (
    <div class="writing-section">
      <div class="writing-section-title">{t("writing.analysis")}</div>
      {analysisRows(analysis).map((row) => (
        <Row key={row.labelKey} label={t(row.labelKey)} warn={row.warn}>
          {row.value}
        </Row>
      ))}
    </div>
  );
}

function HeatmapSection({ cells }: { cells: readonly HeatmapCell[] }) {
  const { t } = useLanguage();
  return (
    <div class="writing-section">
      <div class="writing-section-title">{t("writing.heatmap")}</div>
      <div class="writing-heatmap">
        {cells.map((cell) => (
          <div
            key={cell.date}
            class={`writing-heatmap-cell level-${cell.level}`}
            title={`${cell.date}: ${cell.words} ${t("writing.words")}`}
          />
        ))}
      </div>
    </div>
  );
}

/** The writing panel at the right edge of the main area: goal, session, sprint, analysis and the last 30 days. */
export function WritingPanel({ stats, analysis, sprint, onClose, onEditGoal }: WritingPanelProps) {
  const { t } = useLanguage();
  return (
    <aside class="writing-panel">
      <div class="writing-panel-header">
        <span class="writing-panel-title">{t("writing.title")}</span>
        <button type="button" class="writing-panel-close" title={t("writing.close")} onClick={onClose}>
          ×
        </button>
      </div>
      <GoalSection stats={stats} onEditGoal={onEditGoal} />
      <div class="writing-section">
        <Row label={t("writing.session")}>{formatMinutesSeconds(stats.sessionSeconds)}</Row>
        <Row label="WPM">{stats.wpm}</Row>
      </div>
      <SprintSection sprint={sprint} />
      {analysis.sentences > 0 && <AnalysisSection analysis={analysis} />}
      <HeatmapSection cells={stats.heatmap} />
    </aside>
  );
}
