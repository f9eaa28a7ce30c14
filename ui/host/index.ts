export { createHostClient } from "./hostClient";
export type {
  HostClient,
  FileStat,
  FolderListing,
  ListedEntry,
  AppInfo,
  DialogFilter,
  MessageOptions,
  AskOptions,
  MessageChannelWindow,
} from "./hostClient";
export { createSettingsStore, readFlag, writeFlag } from "./settings";
export { nextTask } from "./nextTask";
export type { SettingsStore } from "./settings";
