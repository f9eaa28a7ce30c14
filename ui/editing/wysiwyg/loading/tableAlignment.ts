import { prosePluginsCtx } from "@milkdown/kit/core";
import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { keepTableAlignPlugin } from "@milkdown/kit/preset/gfm";
import { Plugin } from "@milkdown/kit/prose/state";
import type { Transaction } from "@milkdown/kit/prose/state";
import { placedPart } from "./progressiveLoading";

const onlyPlacedParts = (transactions: readonly Transaction[]) => transactions.every((tr) => placedPart(tr) !== undefined);

/**
 * The framework's keeper of table cell alignments, left out of the placing of the parts of
 * a document read in parts: it walks every node a change put in, and the tables read there
 * have their alignments already. Register in place of the framework's plugin.
 */
export const tableAlignment: MilkdownPlugin = (ctx) => {
  const register = keepTableAlignPlugin(ctx);
  return async () => {
    const unregister = await register();
    const framework = keepTableAlignPlugin.plugin();
    const append = framework.spec.appendTransaction!;
    const wrapped = new Plugin({
      ...framework.spec,
      appendTransaction: (transactions, old, state) => (onlyPlacedParts(transactions) ? null : append.call(framework, transactions, old, state)),
    });
    ctx.update(prosePluginsCtx, (plugins) => plugins.map((plugin) => (plugin === framework ? wrapped : plugin)));
    return () => {
      ctx.update(prosePluginsCtx, (plugins) => plugins.filter((plugin) => plugin !== wrapped));
      if (typeof unregister === "function") unregister();
    };
  };
};
