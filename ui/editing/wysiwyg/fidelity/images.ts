// Images as the CommonMark preset reads them lose two things: an image without a title
// (the tree gives null, which the node's string attribute refuses, so the whole paragraph
// was dropped) and the link around an image (the node took no marks, so a linked image,
// such as every badge of a README, dropped its paragraph too).
import { imageSchema } from "@milkdown/kit/preset/commonmark";
import { referenceOf, withReference } from "./references";

/** The image node, taking links and a missing title, and remembering its reference. */
export const faithfulImageSchema = imageSchema.extendSchema((previous) => (ctx) => {
  const base = previous(ctx);
  return {
    ...base,
    marks: "link",
    attrs: { ...base.attrs, reference: { default: null } },
    parseMarkdown: {
      match: base.parseMarkdown.match,
      runner: (state, node, type) => {
        state.addNode(type, {
          src: node.url as string,
          alt: (node.alt as string | null) ?? "",
          title: (node.title as string | null) ?? "",
          reference: referenceOf(node),
        });
      },
    },
    toMarkdown: {
      match: base.toMarkdown.match,
      runner: (state, node) => {
        const { src, alt, title, reference } = node.attrs;
        state.addNode("image", undefined, undefined, withReference({ title, url: src, alt }, reference));
      },
    },
  };
});
