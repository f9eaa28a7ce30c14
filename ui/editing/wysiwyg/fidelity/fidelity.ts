import type { MilkdownPlugin } from "@milkdown/kit/ctx";
import { keepAddresses, restoreAddresses } from "./autolinks";
import { spaceCodeSpanLines } from "./codeSpans";
import { dropLeadingEmptyParagraphs } from "./containers";
import { keepEmptyLinks } from "./emptyLinks";
import { regroupFormatting, unnestSameFormatting } from "./emphasis";
import { inlineMathInputRule, inlineMathRule } from "./inlineMath";
import { faithfulImageSchema } from "./images";
import { inlineLineBreakHtmlSchema, keepInlineLineBreaks } from "./inlineHtml";
import { stringifyWith, transformFirst } from "./pipeline";
import { keepReferences, linkDefinitionSchema, referenceLinkSchema, restoreReferences } from "./references";
import { emptyTableCellSchemas } from "./tableCells";
import { rememberDefinitions, textHandler } from "./text";

/**
 * What the editor adds to the CommonMark and GFM presets so that a document read and
 * written back keeps everything it meant: reference-style links and images with their
 * definitions, linked images and images without a title, line-break tags inside text,
 * empty table cells, links without text, links written as an address, list items and quotes that do not start with a
 * paragraph, code spans over several lines, formatting nested in formatting, and text
 * whose escaping the framework skipped; and it reads and takes typed
 * single-dollar math by the common delimiter rule. Use it after both presets and the math plugin: it
 * replaces some of their node and mark definitions.
 */
export const fidelity: MilkdownPlugin[] = [
  transformFirst("keepSourceConstructs", (tree, file) => {
    keepReferences(tree);
    keepInlineLineBreaks(tree);
    spaceCodeSpanLines(tree);
    unnestSameFormatting(tree);
    if (typeof file.value === "string") {
      keepEmptyLinks(tree, file.value);
      keepAddresses(tree, file.value);
    }
  }),
  ...linkDefinitionSchema,
  ...referenceLinkSchema,
  ...faithfulImageSchema,
  ...inlineLineBreakHtmlSchema,
  ...emptyTableCellSchemas.flat(),
  ...inlineMathRule,
  inlineMathInputRule,
  stringifyWith("faithfulWriting", () => ({
    text: textHandler,
    root: (node, _parent, state, info) => {
      regroupFormatting(node);
      restoreReferences(node);
      restoreAddresses(node);
      rememberDefinitions(state, node);
      dropLeadingEmptyParagraphs(node);
      return state.containerFlow(node, info);
    },
  })),
];
