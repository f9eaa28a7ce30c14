// The writing panel with what runs behind it: the statistics tracker, the sprint clock and
// the sentence analysis. This module is loaded the first time writing mode meets a Markdown
// tab and stays mounted from then on, shown or hidden, so that a running sprint goes on
// counting and completing while the panel is out of sight.
import "../../styles/writing.css";
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { createSettingsStore } from "../../host";
import type { SettingsStore } from "../../host";
import { useLanguage } from "../../i18n";
import { EMPTY_ANALYSIS, analyzeText } from "../analysis";
import type { AnalysisResult } from "../analysis";
import { SPRINT_TICK_MS, choosePreset, initialSprint, pauseSprint, resetSprint, startSprint, tickSprint } from "../sprint";
import type { SprintState } from "../sprint";
import { askNotificationPermission, notifySprintDone, pageNotifications, playPageTone } from "../sprintAlerts";
import { TRACKER_TICK_MS, createWritingTracker } from "../tracker";
import type { WritingStats } from "../tracker";
import type { WritingDeskProps } from "../WritingDeskSlot";
import type { SprintControls } from "./WritingPanel";
import { WritingPanel } from "./WritingPanel";

function useTracker(settings: SettingsStore, text: string, active: boolean): WritingStats & { setGoal(goal: number): void } {
  const tracker = useMemo(() => createWritingTracker(settings), [settings]);
  const [stats, setStats] = useState(tracker.stats);
  useEffect(() => {
    tracker.follow(text, active);
    setStats(tracker.stats());
  }, [tracker, text, active]);
  useEffect(() => {
    if (!active) return;
    const timer = setInterval(() => {
      tracker.tick();
      setStats(tracker.stats());
    }, TRACKER_TICK_MS);
    return () => clearInterval(timer);
  }, [tracker, active]);
  return useMemo(
    () => ({
      ...stats,
      setGoal: (goal: number) => {
        tracker.setGoal(goal);
        setStats(tracker.stats());
      },
    }),
    [tracker, stats],
  );
}

function useSprint(settings: SettingsStore): SprintControls {
  const { t } = useLanguage();
  const [state, setState] = useState(() => initialSprint(settings));
  // The clock's callbacks read the latest state and texts, not those of the render that set them up.
  const latest = useRef({ state, t });
  latest.current.t = t;
  const notifications = useMemo(pageNotifications, []);
  const apply = (next: SprintState) => {
    latest.current.state = next;
    setState(next);
  };

  useEffect(() => {
    if (!state.running) return;
    const tick = () => {
      const { state: next, completed } = tickSprint(latest.current.state, Date.now());
      apply(next);
      if (!completed) return;
      notifySprintDone(notifications, latest.current.t("writing.sprintDone"), latest.current.t("writing.sprintDoneBody"));
      playPageTone();
    };
    tick();
    const timer = setInterval(tick, SPRINT_TICK_MS);
    // A page out of sight gets its timers late; coming back shows the time at once.
    document.addEventListener("visibilitychange", tick);
    return () => {
      clearInterval(timer);
      document.removeEventListener("visibilitychange", tick);
    };
  }, [state.running, state.endTime]);

  return {
    state,
    onStartPause: () => {
      if (latest.current.state.running) {
        apply(pauseSprint(latest.current.state));
        return;
      }
      apply(startSprint(latest.current.state, Date.now()));
      askNotificationPermission(notifications);
    },
    onReset: () => apply(resetSprint(latest.current.state)),
    onPreset: (minutes) => apply(choosePreset(settings, minutes)),
  };
}

/**
 * The analysis of the latest text, worked out only while the panel shows and only when
 * the page is idle: text reported keystroke by keystroke (the source view) is analysed
 * once typing pauses, never in the keystroke's own task.
 */
function useAnalysis(text: string, visible: boolean): AnalysisResult {
  const [done, setDone] = useState<{ text: string; result: AnalysisResult } | null>(null);
  useEffect(() => {
    if (!visible || done?.text === text) return;
    const handle = requestIdleCallback(() => setDone({ text, result: analyzeText(text) }), { timeout: 1000 });
    return () => cancelIdleCallback(handle);
  }, [text, visible, done]);
  return done?.result ?? EMPTY_ANALYSIS;
}

export function WritingDesk({ text, active, visible, onClose, onEditGoal }: WritingDeskProps) {
  const settings = useMemo(() => createSettingsStore(), []);
  const stats = useTracker(settings, text, active);
  const sprint = useSprint(settings);
  const analysis = useAnalysis(text, visible);
  if (!visible) return null;
  return (
    <WritingPanel
      stats={stats}
      analysis={analysis}
      sprint={sprint}
      onClose={onClose}
      onEditGoal={() => onEditGoal(stats.goal, stats.setGoal)}
    />
  );
}
