/** Lets a promise fail silently: for commands whose failures the user is not told about. */
export function ignoreFailure(promise: Promise<unknown>): void {
  promise.catch(() => undefined);
}
