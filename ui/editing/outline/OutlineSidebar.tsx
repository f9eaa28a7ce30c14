import { memo } from "preact/compat";
import { useEffect, useState } from "preact/hooks";
import { useLanguage } from "../../i18n";
import { flushPendingEdits } from "../pendingEdits";
import { scrollToHeading } from "../wysiwyg/headingScroll";
import { extractHeadings, moveHeadingSection } from "./headings";
import type { HeadingEntry } from "./headings";

export interface OutlineSidebarProps {
  /** The active tab's text. */
  markdown: string;
  /** The active tab's text setter; given for Markdown tabs only, which alone allow moving sections. */
  onChange?: (text: string) => void;
}

/** The drag marks, by entry index. */
interface DragMarks {
  dragged: number | null;
  over: number | null;
}

const NO_DRAG: DragMarks = { dragged: null, over: null };

/** Whether two lists hold the same headings on the same lines. */
function sameHeadings(a: readonly HeadingEntry[], b: readonly HeadingEntry[]): boolean {
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index++) {
    const x = a[index];
    const y = b[index];
    if (x.level !== y.level || x.text !== y.text || x.lineStart !== y.lineStart) return false;
  }
  return true;
}

/**
 * The headings of `markdown`, worked out again after each change once the browser is idle
 * (between keystrokes, or when typing pauses), so that neither typing nor a change report
 * waits for the outline; the first list comes at once. The list stays the same value while
 * the headings stay the same (most edits touch none), so nothing is drawn again for them.
 */
function useHeadings(markdown: string): readonly HeadingEntry[] {
  const [state, setState] = useState(() => ({ markdown, entries: extractHeadings(markdown) }));
  useEffect(() => {
    if (state.markdown === markdown) return;
    const handle = requestIdleCallback(() =>
      setState((current) => {
        const entries = extractHeadings(markdown);
        return { markdown, entries: sameHeadings(entries, current.entries) ? current.entries : entries };
      }),
    );
    return () => cancelIdleCallback(handle);
  }, [markdown]);
  return state.entries;
}

// Every row is this high (4 + 4 px of padding and a line of 13 px type at 1.6), so that only
// the rows near the visible part need to exist: typing beside an outline of thousands of
// headings costs no more than beside a short one.
const ROW_HEIGHT = 28.8;
// Rows drawn above and below the visible ones, so that scrolling shows no gap before the next frame.
const EXTRA_ROWS = 20;

interface EntryRowProps {
  level: number;
  top: number;
  text: string;
  index: number;
  draggable: boolean;
  dragging: boolean;
  dragOver: boolean;
  events: RowEvents;
}

interface RowEvents {
  dragStart(index: number, event: DragEvent): void;
  dragOver(index: number, event: DragEvent): void;
  dragLeave(index: number): void;
  dragEnd(): void;
  drop(index: number, event: DragEvent): void;
}

// A row is drawn again only when its own heading, place or marks change (its props are
// plain values for that), so a change elsewhere in a long document redraws no other row.
const EntryRow = memo(function EntryRow({ level, top, text, index, draggable, dragging, dragOver, events }: EntryRowProps) {
  let className = `sidebar-item sidebar-h${level}`;
  if (dragging) className += " dragging";
  if (dragOver) className += " drag-over";
  return (
    <div
      class={className}
      style={{ top: `${top}px`, height: `${ROW_HEIGHT}px` }}
      title={text}
      draggable={draggable}
      onClick={() => scrollToHeading(text)}
      onDragStart={(event) => events.dragStart(index, event)}
      onDragOver={(event) => events.dragOver(index, event)}
      onDragLeave={() => events.dragLeave(index)}
      onDragEnd={events.dragEnd}
      onDrop={(event) => events.drop(index, event)}
    >
      {text}
    </div>
  );
});

/**
 * The outline of the active tab: its headings in text order. A click scrolls the WYSIWYG
 * view to the heading; in a Markdown tab, dropping a heading on another moves its whole
 * section before that heading and hands the new text to `onChange`. Drawn again only when
 * its inputs change, not with every change of the window around it (a keystroke moves
 * the selection count).
 */
export const OutlineSidebar = memo(function OutlineSidebar({ markdown, onChange }: OutlineSidebarProps) {
  const { t } = useLanguage();
  const entries = useHeadings(markdown);
  const [scrollTop, setScrollTop] = useState(0);
  const [marks, setMarks] = useState<DragMarks>(NO_DRAG);
  const [latest] = useState(() => ({ markdown, entries, onChange }));
  Object.assign(latest, { markdown, entries, onChange });

  const [events] = useState<RowEvents>(() => ({
    dragStart(index, event) {
      // The text the move starts from must hold the edits the editor has not reported yet.
      flushPendingEdits();
      setMarks({ dragged: index, over: null });
      if (!event.dataTransfer) return;
      event.dataTransfer.effectAllowed = "move";
      event.dataTransfer.setData("text/plain", String(index));
    },
    dragOver(index, event) {
      if (!latest.onChange) return;
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = "move";
      setMarks((current) => (current.over === index ? current : { ...current, over: index }));
    },
    dragLeave(index) {
      setMarks((current) => (current.over === index ? { ...current, over: null } : current));
    },
    dragEnd() {
      setMarks(NO_DRAG);
    },
    drop(index, event) {
      event.preventDefault();
      setMarks(NO_DRAG);
      const change = latest.onChange;
      if (!change) return;
      const source = Number.parseInt(event.dataTransfer?.getData("text/plain") ?? "", 10);
      if (Number.isNaN(source) || source === index) return;
      // The list may lag the text by one idle moment; the move reads the text as it is now.
      const current = extractHeadings(latest.markdown);
      const moved = moveHeadingSection(latest.markdown, current, source, index);
      if (moved !== latest.markdown) change(moved);
    },
  }));

  return (
    <div class="sidebar">
      <div class="sidebar-header">{t("sidebar.outline")}</div>
      <div class="sidebar-content" onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}>
        {entries.length === 0 ? (
          <div class="sidebar-empty">{t("sidebar.noHeadings")}</div>
        ) : (
          <EntryRows entries={entries} scrollTop={scrollTop} draggable={onChange !== undefined} marks={marks} events={events} />
        )}
      </div>
    </div>
  );
});

interface EntryRowsProps {
  entries: readonly HeadingEntry[];
  scrollTop: number;
  draggable: boolean;
  marks: DragMarks;
  events: RowEvents;
}

// Apart from the sidebar so that a new text with the same headings redraws no row. The list
// is never higher than the window, so the rows that cover the window's height from the
// scroll position are all that can be seen.
const EntryRows = memo(function EntryRows({ entries, scrollTop, draggable, marks, events }: EntryRowsProps) {
  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - EXTRA_ROWS);
  const last = Math.min(entries.length, Math.ceil((scrollTop + window.innerHeight) / ROW_HEIGHT) + EXTRA_ROWS);
  const rows = [];
  for (let index = first; index < last; index++) {
    const entry = entries[index];
    rows.push(
      <EntryRow
        key={index}
        level={entry.level}
        top={index * ROW_HEIGHT}
        text={entry.text}
        index={index}
        draggable={draggable}
        dragging={marks.dragged === index}
        dragOver={marks.over === index}
        events={events}
      />,
    );
  }
  return (
    <div class="sidebar-rows" style={{ height: `${entries.length * ROW_HEIGHT}px` }}>
      {rows}
    </div>
  );
});
