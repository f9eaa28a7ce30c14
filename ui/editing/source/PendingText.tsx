/** A tab's text, shown but not editable, while the view that edits it loads. */
export function PendingText({ content }: { content: string }) {
  return <pre class="source-pending">{content}</pre>;
}
