// Hooks into the Markdown pipeline that the Milkdown presets leave no option for: a tree
// transform that must see the syntax tree before the presets' own transforms rewrite it,
// and serialiser handlers that must be in place before the serialiser is built.
import { initTimerCtx, remarkPluginsCtx, remarkStringifyOptionsCtx, schemaTimerCtx, ConfigReady, InitReady } from "@milkdown/kit/core";
import { createTimer, type MilkdownPlugin, type SliceType } from "@milkdown/kit/ctx";
import type { RemarkPlugin } from "@milkdown/kit/transformer";

/** A Markdown syntax tree node as the remark pipeline hands it around. */
export interface TreeNode {
  type: string;
  children?: TreeNode[];
  value?: string;
  data?: Record<string, unknown>;
  [field: string]: unknown;
}

type StringifyOptions = typeof remarkStringifyOptionsCtx extends SliceType<infer T, string> ? T : never;

/** The serialiser's handlers, by syntax tree node type. */
export type StringifyHandlers = NonNullable<StringifyOptions["handlers"]>;

/** The file a tree was parsed from, as the pipeline hands it to transforms. */
export interface ParsedFile {
  value?: unknown;
}

/**
 * A plugin that runs `transform` on every parsed tree ahead of every other transform of
 * the pipeline, whatever order the plugins were added in. The schema is built only once
 * it is in place.
 */
export function transformFirst(name: string, transform: (tree: TreeNode, file: ParsedFile) => void): MilkdownPlugin {
  return (ctx) => {
    const ready = createTimer(`${name}Ready`);
    ctx.record(ready).update(schemaTimerCtx, (timers) => timers.concat(ready));
    return async () => {
      await ctx.wait(InitReady);
      const entry = { plugin: () => transform, options: {} } as unknown as RemarkPlugin;
      ctx.update(remarkPluginsCtx, (plugins) => [entry, ...plugins]);
      ctx.done(ready);
      return () => {
        ctx.update(remarkPluginsCtx, (plugins) => plugins.filter((plugin) => plugin !== entry));
        ctx.clearTimer(ready);
      };
    };
  };
}

/**
 * A plugin that replaces serialiser handlers by those `handlers` gives from the current
 * ones; the serialiser is built only once they are in place.
 */
export function stringifyWith(name: string, handlers: (current: StringifyHandlers) => Partial<StringifyHandlers>): MilkdownPlugin {
  return (ctx) => {
    const ready = createTimer(`${name}Ready`);
    ctx.record(ready).update(initTimerCtx, (timers) => timers.concat(ready));
    return async () => {
      await ctx.wait(ConfigReady);
      ctx.update(remarkStringifyOptionsCtx, (options) => {
        const current = options.handlers ?? {};
        return { ...options, handlers: { ...current, ...handlers(current) } };
      });
      ctx.done(ready);
      return () => {
        ctx.clearTimer(ready);
      };
    };
  };
}
