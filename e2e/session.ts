// The per-test session of the whole-program tests: hooks that give every test a fresh
// sandbox and stop the programs it started.
import { afterEach, beforeEach } from "vitest";
import { launch, makeSandbox, removeSandbox, type LaunchOptions, type Quillora, type Sandbox } from "./harness";

/** A fresh sandbox for each test of a file, and the programs a test started, stopped after it. */
export interface TestSession {
  readonly sandbox: Sandbox;
  start: (options?: LaunchOptions) => Promise<Quillora>;
}

/** Registers the hooks that give every test of the calling file its own session. */
export function useTestSession(): TestSession {
  let sandbox: Sandbox | undefined;
  const running: Quillora[] = [];
  beforeEach(() => {
    sandbox = makeSandbox();
  });
  afterEach(async () => {
    for (const app of running.splice(0)) await app.stop();
    if (sandbox) removeSandbox(sandbox);
  });
  return {
    get sandbox() {
      if (!sandbox) throw new Error("the session's sandbox exists only inside a test");
      return sandbox;
    },
    async start(options) {
      const app = await launch(this.sandbox, options);
      running.push(app);
      return app;
    },
  };
}
