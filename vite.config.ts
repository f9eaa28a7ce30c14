import { resolve } from "node:path";
import { defineConfig } from "vite";
import type { Plugin } from "vite";

const EDIT_MAP = resolve(__dirname, "ui/editing/wysiwyg/parsing/editMap.ts");

// The Markdown parser gets the program's edit map in place of the one it ships, whose
// cost grows with the square of the document's length (see the module).
function linearEditMap(): Plugin {
  return {
    name: "quillora-linear-edit-map",
    enforce: "pre",
    resolveId(source, importer) {
      return source === "micromark-util-edit-map" && importer !== EDIT_MAP ? EDIT_MAP : null;
    },
  };
}

const KATEX_ON_DEMAND = resolve(__dirname, "ui/editing/wysiwyg/katexOnDemand.ts");
const MATH_PLUGIN = /@milkdown[\\/]plugin-math[\\/]/;

// The math plugin typesets with KaTeX through the program's module that loads it on
// demand, so that KaTeX stays out of the start-up code (see the module).
function katexOnDemand(): Plugin {
  return {
    name: "quillora-katex-on-demand",
    enforce: "pre",
    resolveId(source, importer) {
      return source === "katex" && importer !== undefined && MATH_PLUGIN.test(importer) ? KATEX_ON_DEMAND : null;
    },
  };
}

// `code` with every match of the global `pattern` replaced, once there are `expected` of
// them: a new version of a patched package fails the build instead of going unpatched.
function replaceCounted(code: string, pattern: RegExp, replacement: string, expected: number, what: string): string {
  let found = 0;
  const patched = code.replace(pattern, () => {
    found++;
    return replacement;
  });
  if (found !== expected) throw new Error(`${what}, found ${found}`);
  return patched;
}

const MILKDOWN_TRANSFORMER = /@milkdown[\\/]transformer[\\/]lib[\\/]index\.js$/;
const SCHEMA_TYPE_LIST = /Object\.values\(\{\s*\.\.\.this\.schema\.nodes,\s*\.\.\.this\.schema\.marks\s*\}\)/g;

// Milkdown's parser and serialiser build the list of the schema's node and mark types
// again for every syntax node they meet (most of a second for a 1 MiB document). The
// list never changes for a schema, so it is built once per schema.
function schemaTypeListOnce(): Plugin {
  return {
    name: "quillora-schema-type-list-once",
    transform(code, id) {
      if (!MILKDOWN_TRANSFORMER.test(id)) return null;
      const patched = replaceCounted(code, SCHEMA_TYPE_LIST, "schemaTypeList(this.schema)", 2, "@milkdown/transformer: expected its 2 schema type lists");
      const helper = `const schemaTypeLists = new WeakMap();
function schemaTypeList(schema) {
  let list = schemaTypeLists.get(schema);
  if (!list) schemaTypeLists.set(schema, (list = Object.values({ ...schema.nodes, ...schema.marks })));
  return list;
}
`;
      return { code: helper + patched, map: null };
    },
  };
}

const VISIT_PARENTS = /unist-util-visit-parents[\\/]lib[\\/]index\.js$/;
const VISITOR_NAMING = /Object\.defineProperty\(visit, 'name', \{[^}]*\}\)/;

// The tree walker that the Markdown parser's transforms share renames its visitor function
// after every node it meets, for debugging stack traces; redefining a function's name is
// slow in V8 and was about a tenth of the time a long document took to read. The walk
// itself is unchanged.
function visitorsUnnamed(): Plugin {
  return {
    name: "quillora-visitors-unnamed",
    transform(code, id) {
      if (!VISIT_PARENTS.test(id)) return null;
      if (!VISITOR_NAMING.test(code)) throw new Error("unist-util-visit-parents: expected its visitor naming");
      return { code: code.replace(VISITOR_NAMING, ""), map: null };
    },
  };
}

const FROM_MARKDOWN = /mdast-util-from-markdown[\\/]lib[\\/]index\.js$/;
const EVENT_CONTEXT = /\{\s*\.\.\.context,\s*sliceSerialize: events\[index\]\[2\]\.sliceSerialize\s*\}/g;

// The step that turns the parser's events into a syntax tree gave each handler call a copy
// of its context, made for every event (a 1 MiB document has about a million), and making
// the copies was most of that step's time. No handler keeps its context or sets anything on
// it, so one context is given to all, with the event's text reader set.
function oneEventContext(): Plugin {
  return {
    name: "quillora-one-event-context",
    transform(code, id) {
      if (!FROM_MARKDOWN.test(id)) return null;
      const patched = replaceCounted(
        code,
        EVENT_CONTEXT,
        "withSliceSerialize(context, events[index][2].sliceSerialize)",
        3,
        "mdast-util-from-markdown: expected its 3 event contexts",
      );
      const helper = `function withSliceSerialize(context, sliceSerialize) {
  context.sliceSerialize = sliceSerialize;
  return context;
}
`;
      return { code: helper + patched, map: null };
    },
  };
}

const PROSEMIRROR_VIEW = /prosemirror-view[\\/]dist[\\/]index\.js$/;
const DECORATION_SET_MADE = /this\.children = children\.length \? children : none;/g;
const CHILD_INLINE_SCAN = /(?<=let start = offset \+ 1, end = start \+ node\.content\.size;\s*)for \(let i = 0; i < this\.local\.length; i\+\+\) \{/g;

// When the view is brought up to date, each top-level block asks the document's decoration
// set for its own share, and the set looked through all its local decorations for inline
// ones reaching into the block: about 1 ms per key in a 1 MiB document, where the
// decorations on top-level blocks are all node decorations. A set is never changed once
// made, so it notes at birth whether it holds any inline decoration and skips the search
// when not.
function decorationsForBlocksWithoutSearch(): Plugin {
  return {
    name: "quillora-decorations-for-blocks-without-search",
    transform(code, id) {
      if (!PROSEMIRROR_VIEW.test(id)) return null;
      const noted = replaceCounted(
        code,
        DECORATION_SET_MADE,
        "this.children = children.length ? children : none;\n        this.holdsInline = this.local.some(InlineType.is);",
        1,
        "prosemirror-view: expected the decoration set's constructor",
      );
      const patched = replaceCounted(
        noted,
        CHILD_INLINE_SCAN,
        "for (let i = 0, count = this.holdsInline ? this.local.length : 0; i < count; i++) {",
        1,
        "prosemirror-view: expected the search for inline decorations of a child",
      );
      return { code: patched, map: null };
    },
  };
}

// The program's web view is Chromium 102 (Qt 6.4); keep the output runnable there.
export default defineConfig({
  root: "ui",
  base: "./",
  esbuild: { jsx: "automatic", jsxImportSource: "preact" },
  plugins: [linearEditMap(), katexOnDemand(), schemaTypeListOnce(), visitorsUnnamed(), oneEventContext(), decorationsForBlocksWithoutSearch()],
  build: {
    target: "chrome102",
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    // The program's engine preloads modules itself; the polyfill would be dead weight at start-up.
    modulePreload: { polyfill: false },
  },
});
