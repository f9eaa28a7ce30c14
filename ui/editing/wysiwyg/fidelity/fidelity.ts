import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { faithfulImageSchema } from "./images";
import { inlineLineBreakHtmlSchema, keepInlineLineBreaks } from "./inlineHtml";
import { stringifyWith, transformFirst } from "./pipeline";
import { keepReferences, linkDefinitionSchema, referenceLinkSchema, restoreReferences } from "./references";
import { emptyTableCellSchemas } from "./tableCells";
import { textHandler } from "./text";

/**
 * What the editor adds to the CommonMark and GFM presets so that a document read and
 * written back keeps everything it meant: reference-style links and images with their
 * definitions, linked images and images without a title, line-break tags inside text,
 * empty table cells, and text whose escaping the framework skipped. Use it after both
 * presets: it replaces some of their node and mark definitions.
 */
export const fidelity: MilkdownPlugin[] = [
  transformFirst("keepSourceConstructs", (tree) => {
    keepReferences(tree);
    keepInlineLineBreaks(tree);
  }),
  ...linkDefinitionSchema,
  ...referenceLinkSchema,
  ...faithfulImageSchema,
  ...inlineLineBreakHtmlSchema,
  ...emptyTableCellSchemas.flat(),
  stringifyWith("faithfulWriting", () => ({
    text: textHandler,
    root: (node, _parent, state, info) => {
      restoreReferences(node);
      return state.containerFlow(node, info);
    },
  })),
];
