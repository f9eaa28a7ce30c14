// Reference-style links and images and their definitions. The CommonMark preset resolves
// every reference into an inline link and drops the definitions, so a document written
// back lost its definitions (even those nothing refers to) and every reference's form.
// Here definitions stay in the document as blocks of their own, a resolved link or image
// remembers the reference it was written as, and the writer puts the reference back while
// the document still holds a definition that gives the same target and title.
import { linkSchema } from "@milkdown/kit/preset/commonmark";
import { $nodeSchema } from "@milkdown/kit/utils";
import type { TreeNode } from "./pipeline";
import { addressOf } from "./autolinks";
import { walk } from "./tree";

/** The form a link or image was written in: `[text][label]`, `[label][]` or `[label]`. */
export interface Reference {
  identifier: string;
  label: string;
  referenceType: "full" | "collapsed" | "shortcut";
}

/** The tree type definitions travel under, out of reach of the preset's resolver. */
const KEPT_DEFINITION = "keptDefinition";

/** The reference a syntax tree node was read from, if any. */
export function referenceOf(node: { data?: unknown }): Reference | null {
  return ((node.data as { reference?: Reference } | undefined)?.reference) ?? null;
}

/** `fields` plus the reference to write a link or image back with, when it has one. */
export function withReference<T extends object>(fields: T, reference: Reference | null): T {
  return reference ? { ...fields, data: { reference } } : fields;
}

/**
 * Rewrites a freshly parsed tree so that the preset's resolver finds nothing to do:
 * references become links and images carrying their reference, definitions move to a
 * type of their own. The first definition of a label wins, as in CommonMark.
 */
export function keepReferences(tree: TreeNode): void {
  const definitions = new Map<string, TreeNode>();
  walk(tree, (node) => {
    if (node.type === "definition" && !definitions.has(node.identifier as string)) {
      definitions.set(node.identifier as string, node);
    }
  });
  walk(tree, (node) => {
    if (node.type === "definition") {
      node.type = KEPT_DEFINITION;
      return;
    }
    if (node.type !== "linkReference" && node.type !== "imageReference") return;
    const definition = definitions.get(node.identifier as string);
    if (!definition) return;
    const reference: Reference = {
      identifier: node.identifier as string,
      label: (node.label as string | undefined) ?? (node.identifier as string),
      referenceType: node.referenceType as Reference["referenceType"],
    };
    node.type = node.type === "linkReference" ? "link" : "image";
    node.url = definition.url;
    node.title = definition.title ?? null;
    node.data = { ...node.data, reference };
    delete node.identifier;
    delete node.label;
    delete node.referenceType;
  });
}

/**
 * Turns the links and images of a tree about to be written back into references again
 * where the tree holds a definition of their label with the same target and title (a
 * copied part of the document without the definition gets inline links).
 */
export function restoreReferences(tree: TreeNode): void {
  const definitions = new Map<string, TreeNode>();
  walk(tree, (node) => {
    if (node.type === "definition" && !definitions.has(node.identifier as string)) {
      definitions.set(node.identifier as string, node);
    }
  });
  walk(tree, (node) => {
    const reference = referenceOf(node);
    if (!reference || (node.type !== "link" && node.type !== "image")) return;
    const definition = definitions.get(reference.identifier);
    if (!definition || definition.url !== node.url || (definition.title || null) !== (node.title || null)) return;
    node.type = node.type === "link" ? "linkReference" : "imageReference";
    Object.assign(node, reference);
    delete node.url;
    delete node.title;
  });
}

/**
 * A link reference definition, kept where it stood and written back as it was read. It is
 * shown as its source text, like raw HTML, and edited in source mode.
 */
export const linkDefinitionSchema = $nodeSchema("link_definition", () => ({
  group: "block",
  atom: true,
  selectable: true,
  attrs: {
    identifier: { default: "", validate: "string" },
    label: { default: "", validate: "string" },
    url: { default: "", validate: "string" },
    title: { default: null, validate: "string|null" },
  },
  toDOM: (node) => {
    const { label, url, title } = node.attrs;
    const text = `[${label}]: ${url}${title === null ? "" : ` "${title}"`}`;
    return ["div", { class: "link-definition", "data-identifier": node.attrs.identifier, "data-label": label, "data-url": url, "data-title": title }, text];
  },
  parseDOM: [
    {
      tag: "div.link-definition",
      getAttrs: (dom) => {
        const element = dom as HTMLElement;
        return {
          identifier: element.dataset.identifier ?? "",
          label: element.dataset.label ?? "",
          url: element.dataset.url ?? "",
          title: element.dataset.title ?? null,
        };
      },
    },
  ],
  parseMarkdown: {
    match: (node) => node.type === KEPT_DEFINITION,
    runner: (state, node, type) => {
      state.addNode(type, {
        identifier: node.identifier as string,
        label: (node.label as string | undefined) ?? (node.identifier as string),
        url: node.url as string,
        title: (node.title as string | null | undefined) ?? null,
      });
    },
  },
  toMarkdown: {
    match: (node) => node.type.name === "link_definition",
    runner: (state, node) => {
      const { identifier, label, url, title } = node.attrs;
      state.addNode("definition", undefined, undefined, { identifier, label, url, title });
    },
  },
}));

/**
 * The link mark, remembering the reference a link was read from, or the address it was
 * written as. It is opened before the other marks of its text, so that a link whose text
 * starts with formatting ("[**200+** functions](u)") stays one link: the writer keeps a
 * mark open into the next text only when every mark opened before it continues too.
 */
export const referenceLinkSchema = linkSchema.extendSchema((previous) => (ctx) => {
  const base = previous(ctx);
  return {
    ...base,
    priority: 10,
    attrs: { ...base.attrs, reference: { default: null }, address: { default: null } },
    parseMarkdown: {
      match: base.parseMarkdown.match,
      runner: (state, node, markType) => {
        const attrs = { href: node.url as string, title: (node.title as string | null) ?? null, reference: referenceOf(node), address: addressOf(node) };
        state.openMark(markType, attrs);
        state.next(node.children);
        state.closeMark(markType);
      },
    },
    toMarkdown: {
      match: base.toMarkdown.match,
      runner: (state, mark) => {
        const fields = { title: mark.attrs.title, url: mark.attrs.href };
        const { address, reference } = mark.attrs;
        state.withMark(mark, "link", undefined, address ? { ...fields, data: { address } } : withReference(fields, reference));
      },
    },
  };
});
