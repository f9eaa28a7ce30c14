export { createHostClient, base64ToBytes } from "./hostClient";
export type {
  FileContents,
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
