import type { Editor } from "@milkdown/kit/core";
import { editorViewCtx } from "@milkdown/kit/core";
import { registerPendingEdits } from "../pendingEdits";
import { assembleEditor } from "./assembly";
import { createChangeReporter } from "./changeReporter";
import { joinFrontMatter, takeFrontMatter } from "./frontMatterText";
import { serializeDocument } from "./markdownDelivery";
import { userChangeCount } from "./userChanges";

export interface InstanceOptions {
  /** The element the editor is built in; emptied first. */
  root: HTMLElement;
  /** The Markdown the document is made from, front matter included. */
  text: string;
  /** Receives each reported change, the whole Markdown with the front matter. */
  report: (text: string) => void;
  /** Stores the current Markdown after every change of the document, reported or not. */
  current: (text: string) => void;
  /** Gives the current Markdown (the decoration pass reads it). */
  currentMarkdown: () => string;
  openLink: (url: string) => void;
  /** The document's file, against whose folder relative pictures are shown; null when untitled. */
  documentPath: () => string | null;
}

/** One live editor instance. */
export interface EditorInstance {
  /** Resolves with the Milkdown editor once it is ready; never after `destroy`. */
  readonly ready: Promise<Editor>;
  /** Reports at once a change still waiting for the report delay. */
  flush(): void;
  /** Reports what is waiting, then destroys the editor. */
  destroy(): void;
}

/**
 * Builds a Milkdown instance in `root` from `text`, front matter kept aside. Reports each
 * change of the user (never the loading pass, a composition once when it ends), and
 * reports a change still inside the report delay when a shortcut is pressed in the
 * editor, the editor loses the focus or the instance is destroyed: the shortcut may close,
 * save or leave the tab, and the text must be in the tab first.
 */
export function createEditorInstance(options: InstanceOptions): EditorInstance {
  const { root } = options;
  root.textContent = "";
  const { head, body } = takeFrontMatter(options.text);
  const reporter = createChangeReporter(options.text, options.report);
  let destroyed = false;
  let ready: Editor | null = null;
  let deliveredChanges = 0;

  const editor = assembleEditor({
    root,
    markdown: body,
    currentMarkdown: options.currentMarkdown,
    openLink: options.openLink,
    documentPath: options.documentPath,
    onMarkdown: (serialised) => {
      if (destroyed) return;
      const view = editor.ctx.get(editorViewCtx);
      deliver(joinFrontMatter(head, serialised), userChangeCount(view.state), view.composing);
    },
  });

  function deliver(text: string, changes: number, composing: boolean): void {
    options.current(text);
    deliveredChanges = changes;
    reporter.delivered({ text, edited: changes > 0, composing });
  }

  function serialised(): string {
    const text = joinFrontMatter(head, editor.action((ctx) => serializeDocument(ctx, ctx.get(editorViewCtx).state.doc)));
    options.current(text);
    return text;
  }

  function flush(): void {
    if (!ready) return;
    const view = editor.ctx.get(editorViewCtx);
    const changes = userChangeCount(view.state);
    if (changes !== deliveredChanges) deliver(serialised(), changes, view.composing);
  }

  // A composition held its reports back; what it committed is reported when it ends, once
  // the view has read the committed text (on the next task).
  let compositionTimer: ReturnType<typeof setTimeout> | undefined;
  const onCompositionEnd = () => {
    clearTimeout(compositionTimer);
    compositionTimer = setTimeout(() => {
      if (ready) reporter.compositionEnded(serialised);
    });
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.ctrlKey || event.metaKey || event.altKey) flush();
  };
  root.addEventListener("compositionend", onCompositionEnd);
  root.addEventListener("keydown", onKeyDown, true);
  root.addEventListener("focusout", flush);
  const unregisterFlush = registerPendingEdits(flush);

  const created = editor.create().then((made) => {
    if (destroyed) throw new Error("The editor was destroyed while it was made");
    ready = made;
    return made;
  });
  created.catch(() => undefined);

  return {
    ready: created,
    flush,
    destroy() {
      flush();
      unregisterFlush();
      destroyed = true;
      ready = null;
      clearTimeout(compositionTimer);
      root.removeEventListener("compositionend", onCompositionEnd);
      root.removeEventListener("keydown", onKeyDown, true);
      root.removeEventListener("focusout", flush);
      created.then(
        () => editor.destroy(),
        () => editor.destroy(),
      );
    },
  };
}
