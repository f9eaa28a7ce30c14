// Export and plain-text copy. The first screen shows none of it, so the commands are
// loaded when one is first used.
export type { OutputContext, OutputHost, OutputTab, RenderedEditor } from "./types";

type OutputCommands = typeof import("./commands");

/** Runs `use` with the output commands, loading them first if need be; a failed load does nothing. */
export function withOutputCommands(use: (commands: OutputCommands) => unknown): void {
  import("./commands").then(use).catch(() => undefined);
}
