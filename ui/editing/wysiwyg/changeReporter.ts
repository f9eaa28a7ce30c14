/** What the editor knows when a serialised document is delivered after changes. */
export interface Delivery {
  /** The whole Markdown, front matter included. */
  text: string;
  /** Whether the user has changed the document since it was loaded. */
  edited: boolean;
  /** Whether an input method is composing text right now. */
  composing: boolean;
}

/** Decides which deliveries reach the owner as change reports. */
export interface ChangeReporter {
  /** A delivery after changes; reports it when it should. */
  delivered(delivery: Delivery): void;
  /** The input method committed its text; `current` serialises the document as it is now. */
  compositionEnded(current: () => string): void;
}

/**
 * Reports a delivered text unless the loading pass made it (nothing edited yet), an input
 * method is still composing (the composition is reported once, when it ends), or it is
 * the text reported last (`initial` counts as reported: it is what the owner holds).
 */
export function createChangeReporter(initial: string, report: (text: string) => void): ChangeReporter {
  let last = initial;
  let held = false;
  const send = (text: string) => {
    held = false;
    if (text === last) return;
    last = text;
    report(text);
  };
  return {
    delivered({ text, edited, composing }) {
      if (!edited) return;
      if (composing) held = true;
      else send(text);
    },
    compositionEnded(current) {
      if (held) send(current());
    },
  };
}
