export { OutlineSidebar } from "./OutlineSidebar";
export type { OutlineSidebarProps } from "./OutlineSidebar";
export { extractHeadings, moveHeadingSection } from "./headings";
export type { HeadingEntry } from "./headings";
