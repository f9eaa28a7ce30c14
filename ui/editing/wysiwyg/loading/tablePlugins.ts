import { prosePluginsCtx } from "@milkdown/kit/core";
import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { keepTableAlignPlugin, tableEditingPlugin } from "@milkdown/kit/preset/gfm";
import { Plugin } from "@milkdown/kit/prose/state";
import type { Transaction } from "@milkdown/kit/prose/state";
import { stepsTouch } from "../stepsTouch";
import { isTextOnly } from "../textOnlyChanges";
import { placedPart } from "./progressiveLoading";

type FrameworkPlugin = typeof keepTableAlignPlugin;

// The plugins compare the whole document before and after, which costs every key press
// in a long document; tables need fixing only after a change of more than text in or
// around one (a change of the selection alone may still need setting right in a table).
const leavesTablesAlone = (tr: Transaction) =>
  placedPart(tr) !== undefined || isTextOnly(tr) || (tr.docChanged && !stepsTouch(tr, (node) => node.type.spec.tableRole !== undefined));

// The framework's `plugin`, registered as the framework registers it, with its appending
// of transactions left out after the placing of parts, changes of text alone and changes
// away from tables.
function outsidePlacedParts(plugin: FrameworkPlugin): MilkdownPlugin {
  return (ctx) => {
    const register = plugin(ctx);
    return async () => {
      const unregister = await register();
      const framework = plugin.plugin();
      const append = framework.spec.appendTransaction!;
      const wrapped = new Plugin({
        ...framework.spec,
        appendTransaction: (transactions, old, state) => (transactions.every(leavesTablesAlone) ? null : append.call(framework, transactions, old, state)),
      });
      ctx.update(prosePluginsCtx, (plugins) => plugins.map((registered) => (registered === framework ? wrapped : registered)));
      return () => {
        ctx.update(prosePluginsCtx, (plugins) => plugins.filter((registered) => registered !== wrapped));
        if (typeof unregister === "function") unregister();
      };
    };
  };
}

/** The framework's table plugins that the placing of parts leaves out. */
export const PLUGINS_OUTSIDE_PLACED_PARTS: readonly FrameworkPlugin[] = [keepTableAlignPlugin, tableEditingPlugin];

/**
 * The framework's table plugins that fix tables after a change, left out of the placing of
 * the parts of a document read in parts: they walk every node a change put in (most of
 * the placing's time), and the tables read there must stay as read, as those of a document
 * read whole do (a table with only a header row would get an empty row, and not be
 * written back as it was). They are left out too after changes that touch no table.
 * Register in place of the framework's plugins.
 */
export const tablePlugins: MilkdownPlugin[] = PLUGINS_OUTSIDE_PLACED_PARTS.map(outsidePlacedParts);
