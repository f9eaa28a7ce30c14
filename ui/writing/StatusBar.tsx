import { useLanguage } from "../i18n";
import type { StatusBarProps, StatusItem } from "./statusBarContent";
import { statusBarContent } from "./statusBarContent";

function Item({ item }: { item: StatusItem }) {
  if (item.kind === "text") return <span class={item.className}>{item.text}</span>;
  return (
    <div class="statusbar-item statusbar-word-target">
      <span class="statusbar-word-target-label">{item.label}</span>
      <div class="statusbar-progress">
        <div class="statusbar-progress-bar" style={{ width: `${item.percent}%` }} />
      </div>
    </div>
  );
}

/** The bar along the bottom of the window: the path on the left, the badges and counts on the right. */
export function StatusBar(props: StatusBarProps) {
  const { t } = useLanguage();
  const { path, items } = statusBarContent(props, t);
  return (
    <div class="statusbar">
      <span class="statusbar-item statusbar-path">{path}</span>
      <div class="statusbar-right">
        {items.map((item) => (
          <Item key={item.key} item={item} />
        ))}
      </div>
    </div>
  );
}
