/** A value that is only ever replaced whole, with change notifications. */
export interface Store<T> {
  get(): T;
  /**
   * Replaces the value with `fn(current)`. Returning the current value itself means
   * "no change" and notifies nobody.
   */
  update(fn: (current: T) => T): void;
  /** Calls `listener` with the new and previous value after every change; returns the unsubscribe. */
  subscribe(listener: (value: T, previous: T) => void): () => void;
}

export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<(value: T, previous: T) => void>();
  return {
    get: () => value,
    update(fn) {
      const previous = value;
      const next = fn(previous);
      if (next === previous) return;
      value = next;
      for (const listener of [...listeners]) listener(next, previous);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
