export { countText, createTextCounter, readingMinutes, EMPTY_COUNTS } from "./counts";
export type { TextCounts } from "./counts";
export {
  WORD_TARGET_KEY,
  parseWordTarget,
  loadWordTarget,
  storeWordTarget,
  confirmWordTarget,
  wordTargetPromptText,
  targetProgress,
} from "./wordTarget";
export { statusBarContent } from "./statusBarContent";
export type { StatusBarProps, StatusBarContent, StatusItem } from "./statusBarContent";
export { StatusBar } from "./StatusBar";
export { WritingDeskSlot } from "./WritingDeskSlot";
export type { WritingDeskProps } from "./WritingDeskSlot";
