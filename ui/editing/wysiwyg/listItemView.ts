import type { Node as ProseNode } from "@milkdown/kit/prose/model";
import { listItemSchema } from "@milkdown/kit/preset/commonmark";
import { $view } from "@milkdown/kit/utils";

/** The class of a list item's label by its kind: a task's state, else its list's type. */
export function labelClass(listType: string, checked: boolean | null | undefined): string {
  if (checked === true) return "checked";
  if (checked === false) return "unchecked";
  return listType === "bullet" ? "bullet" : "ordered";
}

/** The text of a list item's label: a task's box, else a bullet or the item's number. */
export function labelText(label: string, listType: string, checked: boolean | null | undefined): string {
  if (checked === true) return "\u2611";
  if (checked === false) return "\u25A1";
  return listType === "bullet" ? "\u29BF" : label;
}

/**
 * The list-item-block component's view of a list item, drawn with plain elements: the same
 * structure and classes (`milkdown-list-item-block` > `list-item` > `label-wrapper` with
 * the `label` icon, and `children` holding the content) and the component's default
 * labels. The component mounts a framework app per item and restores, one frame later,
 * the selection it saw when mounting: in a long document that is one app and one extra
 * transaction per item while loading, and a fast typist's letters land before the ones
 * typed in that frame. This view is built synchronously and touches no selection; with
 * it, the component's module (and the framework and sanitiser it brings) stays out of the
 * start-up code.
 */
export const listItemView = $view(listItemSchema.node, () => (initial, view, getPos) => {
  const dom = document.createElement("div");
  dom.className = "milkdown-list-item-block";
  const item = dom.appendChild(document.createElement("li"));
  item.className = "list-item";
  const wrapper = item.appendChild(document.createElement("div"));
  wrapper.className = "label-wrapper";
  wrapper.contentEditable = "false";
  const label = wrapper.appendChild(document.createElement("span"));
  const children = item.appendChild(document.createElement("div"));
  children.className = "children";
  const contentDOM = children.appendChild(document.createElement("div"));
  contentDOM.className = "content-dom";
  contentDOM.dataset.contentDom = "true";

  let node = initial;
  const draw = () => {
    const { label: text, listType, checked } = node.attrs;
    label.className = `milkdown-icon label ${labelClass(listType, checked)}${view.editable ? "" : " readonly"}`;
    label.textContent = labelText(text, listType, checked);
  };
  draw();

  // A task's label ticks it; the label is not text, so the press must not move the cursor.
  wrapper.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    event.stopPropagation();
    const pos = getPos();
    if (node.attrs.checked == null || !view.editable || pos == null) return;
    if (!view.hasFocus()) view.focus();
    view.dispatch(view.state.tr.setNodeAttribute(pos, "checked", !node.attrs.checked));
  });

  return {
    dom,
    contentDOM,
    update: (updated: ProseNode) => {
      if (updated.type !== node.type) return false;
      node = updated;
      draw();
      return true;
    },
    // Only the content is the document's; the label and the wrappers are the view's own.
    ignoreMutation: (mutation) =>
      mutation.type !== "selection" && (!contentDOM.contains(mutation.target) || (mutation.target === contentDOM && mutation.type === "attributes")),
    selectNode: () => dom.classList.add("selected"),
    deselectNode: () => dom.classList.remove("selected"),
  };
});
