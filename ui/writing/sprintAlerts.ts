// What a completed sprint does besides stopping: a system notification when the web view
// offers them and they are permitted, and a short 880 Hz tone. Either may be missing or
// fail; the sprint completes all the same.

/** The parts of the page's notification facility used here. */
export interface NotificationFacility {
  readonly permission: NotificationPermission;
  requestPermission(): Promise<NotificationPermission>;
  show(title: string, body: string): void;
}

/** The notification facility of the page, or null where the web view offers none. */
export function pageNotifications(): NotificationFacility | null {
  if (typeof Notification === "undefined") return null;
  return {
    get permission() {
      return Notification.permission;
    },
    requestPermission: () => Notification.requestPermission(),
    show: (title, body) => {
      new Notification(title, { body });
    },
  };
}

/** Asks for permission to notify while it is undecided; a refusal or failure leaves things as they are. */
export function askNotificationPermission(notifications: NotificationFacility | null): void {
  if (notifications === null || notifications.permission !== "default") return;
  try {
    notifications.requestPermission().catch(() => undefined);
  } catch {
    // An engine that refuses to ask at all: the sprint ends with the tone alone.
  }
}

export function notifySprintDone(notifications: NotificationFacility | null, title: string, body: string): void {
  if (notifications === null || notifications.permission !== "granted") return;
  try {
    notifications.show(title, body);
  } catch {
    // The notice is a courtesy; the tone follows.
  }
}

/** The parts of Web Audio the tone uses, so that its shape can be checked without a sound device. */
export interface ToneContext {
  readonly currentTime: number;
  readonly destination: unknown;
  createOscillator(): {
    type: string;
    readonly frequency: { value: number };
    connect(node: unknown): unknown;
    start(when: number): void;
    stop(when: number): void;
    onended: (() => void) | null;
  };
  createGain(): {
    readonly gain: {
      setValueAtTime(value: number, time: number): unknown;
      exponentialRampToValueAtTime(value: number, time: number): unknown;
    };
    connect(node: unknown): unknown;
  };
  close(): Promise<void>;
}

export const TONE_HZ = 880;

/**
 * A sine at 880 Hz whose gain starts at 0.0001, rises exponentially to 0.2 over the first
 * 0.05 s and falls back to 0.0001 by 0.5 s; the oscillator stops at 0.6 s and the context
 * is closed when it has, so that no audio device stays open between sprints.
 */
export function playTone(context: ToneContext): void {
  const start = context.currentTime;
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  oscillator.type = "sine";
  oscillator.frequency.value = TONE_HZ;
  gain.gain.setValueAtTime(0.0001, start);
  gain.gain.exponentialRampToValueAtTime(0.2, start + 0.05);
  gain.gain.exponentialRampToValueAtTime(0.0001, start + 0.5);
  oscillator.connect(gain);
  gain.connect(context.destination);
  oscillator.onended = () => {
    context.close().catch(() => undefined);
  };
  oscillator.start(start);
  oscillator.stop(start + 0.6);
}

/** Plays the tone on a new audio context of the page; without audio the sprint ends silently. */
export function playPageTone(): void {
  try {
    playTone(new AudioContext() as unknown as ToneContext);
  } catch {
    // No audio output.
  }
}
