import type { ComponentType } from "preact";
import { useEffect, useState } from "preact/hooks";

export interface WritingDeskProps {
  /** The active tab's text. */
  text: string;
  /** Writing mode is on and the active tab is Markdown: the statistics run. */
  active: boolean;
  /** `active` outside focus mode: the panel shows. */
  visible: boolean;
  /** The panel's close button: turns writing mode off. */
  onClose: () => void;
  /** "Set goal": opens the daily-goal prompt on `goal`; `setGoal` takes the confirmed number. */
  onEditGoal: (goal: number, setGoal: (goal: number) => void) => void;
}

/**
 * Where the writing panel goes. Its code is fetched the first time the statistics become
 * active, so that start-up does not pay for it; once there it stays mounted.
 */
export function WritingDeskSlot(props: WritingDeskProps) {
  const [Desk, setDesk] = useState<ComponentType<WritingDeskProps> | null>(null);
  const { active } = props;
  useEffect(() => {
    if (!active || Desk !== null) return;
    let current = true;
    import("./desk/WritingDesk")
      .then((module) => current && setDesk(() => module.WritingDesk))
      // A failed fetch is tried again at the next activation.
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [active, Desk]);
  return Desk === null ? null : <Desk {...props} />;
}
