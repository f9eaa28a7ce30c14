// An empty table cell holds an empty paragraph, which the preset writes as "<br />" (its
// mark for an empty line between blocks), so an empty cell came back holding a line break.
import { tableCellSchema, tableHeaderSchema } from "@milkdown/kit/preset/gfm";
import type { Node } from "@milkdown/kit/prose/model";

function isEmptyCell(cell: Node): boolean {
  return cell.childCount === 1 && cell.firstChild!.type.name === "paragraph" && cell.firstChild!.content.size === 0;
}

function keepingEmptyCells(schema: typeof tableCellSchema | typeof tableHeaderSchema) {
  return schema.extendSchema((previous) => (ctx) => {
    const base = previous(ctx);
    return {
      ...base,
      toMarkdown: {
        match: base.toMarkdown.match,
        runner: (state, node) => {
          if (isEmptyCell(node)) state.openNode("tableCell").closeNode();
          else base.toMarkdown.runner(state, node);
        },
      },
    };
  });
}

/** Body and header cells written empty when they hold nothing. */
export const emptyTableCellSchemas = [keepingEmptyCells(tableCellSchema), keepingEmptyCells(tableHeaderSchema)];
