/**
 * Resolves in a task of its own, after whatever the window has waiting (input, a frame):
 * long work split at these points never stops the window for the whole of it. A message
 * to itself rather than a timer: timers may be clamped, and a test's clock may hold them.
 */
export function nextTask(): Promise<void> {
  return new Promise((resume) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resume();
    };
    channel.port2.postMessage(null);
  });
}
