import { LARGE_TEXT_CHARS } from "./largeText";

/**
 * A tab's text, shown but not editable, while the view that edits it loads. Of a large
 * text only the start shows: laying out all of it would stop the window for longer than
 * the view takes to load.
 */
export function PendingText({ content }: { content: string }) {
  return <pre class="source-pending">{content.length > LARGE_TEXT_CHARS ? content.slice(0, LARGE_TEXT_CHARS) : content}</pre>;
}
