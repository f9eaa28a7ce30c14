import type { RefObject } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import type { EditorView } from "@milkdown/kit/prose/view";
import { useLanguage } from "../../i18n";
import type { EditorHandle } from "../editorHandle";
import { flushPendingEdits } from "../pendingEdits";
import { clearMatches, highlightMatches, highlightWhileScrolling, markCurrent, replaceAllMatches, replaceMatch, scrollToMatch } from "./matchView";
import { prepareSearch } from "./searchReadAhead";

export interface FindReplaceBarProps {
  visible: boolean;
  /** Whether the replace row shows; the toggle flips it until this changes again. */
  replaceMode: boolean;
  onClose: () => void;
  /** The WYSIWYG editor's handle while one shows: over any other view the bar finds nothing. */
  editorRef: RefObject<EditorHandle>;
  /** Changes whenever another editor takes the editor area (another tab or another kind of view). */
  editorKey: string;
}

interface Count {
  total: number;
  /** 1 to total, 0 when total is 0. */
  current: number;
}

const NONE: Count = { total: 0, current: 0 };

/**
 * The find bar over the WYSIWYG document: finds its query literally, ignoring letter case,
 * in the document's text runs, highlights the matches, steps through them and replaces
 * them. Hidden, it keeps its fields; its highlights show only while it does.
 */
export function FindReplaceBar({ visible, replaceMode, onClose, editorRef, editorKey }: FindReplaceBarProps) {
  const { t } = useLanguage();
  const [query, setQuery] = useState("");
  const [replacement, setReplacement] = useState("");
  const [count, setCount] = useState<Count>(NONE);
  const [replaceShown, setReplaceShown] = useState(replaceMode);
  const [view, setView] = useState<EditorView | null>(null);
  const findField = useRef<HTMLInputElement>(null);
  // Key presses arrive between renders: they read and write the count here.
  const latest = useRef({ count, query, replacement, view });
  latest.current = { ...latest.current, query, replacement, view };

  function show(next: Count): void {
    latest.current.count = next;
    setCount(next);
  }

  // Cancels the search still going on over a long document, if any.
  const stopSearching = useRef(() => {});

  function search(text: string): void {
    stopSearching.current();
    const target = latest.current.view;
    if (!target) return show(NONE);
    if (text === "") {
      clearMatches(target);
      return show(NONE);
    }
    stopSearching.current = highlightMatches(target, text, (total) => show({ total, current: total > 0 ? 1 : 0 }));
  }

  function forget(target: EditorView | null): void {
    stopSearching.current();
    if (target && !target.isDestroyed) clearMatches(target);
  }

  function step(forward: boolean): void {
    const { count: { total, current }, view: target } = latest.current;
    if (total === 0 || !target) return;
    const next = forward ? (current === total ? 1 : current + 1) : current === 1 ? total : current - 1;
    markCurrent(target, next - 1);
    show({ total, current: next });
    scrollToMatch(target, next - 1);
  }

  function replaceCurrent(): void {
    const { count: { total, current }, view: target, query: text, replacement: by } = latest.current;
    if (total === 0 || !target) return;
    replaceMatch(target, current - 1, text, by);
    search(text);
  }

  function replaceAll(): void {
    const { count: { total }, view: target, query: text, replacement: by } = latest.current;
    if (total === 0 || !target) return;
    stopSearching.current();
    replaceAllMatches(target, text, by);
    show(NONE);
  }

  function close(): void {
    forget(latest.current.view);
    onClose();
  }

  useEffect(() => setReplaceShown(replaceMode), [replaceMode]);

  // Another editor (another tab, or the document read anew) is searched again.
  useEffect(() => {
    const handle = editorRef.current;
    if (!handle) {
      setView(null);
      return;
    }
    return handle.watchView((next) => setView(() => next));
  }, [editorKey, editorRef]);

  useEffect(() => {
    latest.current.view = view;
    if (!visible) return forget(view);
    const stopPreparing = view ? prepareSearch(view) : () => {};
    const stopFollowing = view ? highlightWhileScrolling(view) : () => {};
    search(latest.current.query);
    return () => {
      stopPreparing();
      stopFollowing();
      forget(view);
    };
  }, [visible, view]);

  useEffect(() => {
    if (!visible) return;
    findField.current?.focus();
    findField.current?.select();
    // Wherever the focus is: Enter in the document keeps its editing effect and also
    // moves to the next match. A key that ends an input method's composition is its own.
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || event.keyCode === 229) return;
      if (event.key === "Escape") close();
      else if (event.key === "Enter") {
        event.preventDefault();
        step(!event.shiftKey);
      }
    };
    addEventListener("keydown", onKey);
    return () => removeEventListener("keydown", onKey);
  }, [visible]);

  if (!visible) return null;
  return (
    <div
      class="find-replace"
      onKeyDown={(event) => {
        // A shortcut may save, close or leave the tab: a replacement made here must be in the tab's text first.
        if (event.ctrlKey || event.metaKey || event.altKey) flushPendingEdits();
      }}
    >
      <div class="find-row">
        <input
          ref={findField}
          class="find-input"
          placeholder={t("find.placeholder")}
          value={query}
          onInput={(event) => {
            const text = event.currentTarget.value;
            latest.current.query = text;
            setQuery(text);
            search(text);
          }}
        />
        <span class="find-count">{count.total > 0 ? `${count.current}/${count.total}` : t("find.noResults")}</span>
        <button type="button" class="find-btn" title={t("find.previous")} onClick={() => step(false)}>
          ▲
        </button>
        <button type="button" class="find-btn" title={t("find.next")} onClick={() => step(true)}>
          ▼
        </button>
        <button type="button" class="find-btn" title={t("find.toggleReplace")} onClick={() => setReplaceShown(!replaceShown)}>
          {replaceShown ? "▾" : "▸"}
        </button>
        <button type="button" class="find-btn find-close" onClick={close}>
          ✕
        </button>
      </div>
      {replaceShown && (
        <div class="find-row">
          <input
            class="find-input"
            placeholder={t("find.replacePlaceholder")}
            value={replacement}
            onInput={(event) => {
              latest.current.replacement = event.currentTarget.value;
              setReplacement(event.currentTarget.value);
            }}
          />
          <button type="button" class="find-btn find-action" onClick={replaceCurrent}>
            {t("find.replace")}
          </button>
          <button type="button" class="find-btn find-action" onClick={replaceAll}>
            {t("find.replaceAll")}
          </button>
        </div>
      )}
    </div>
  );
}
