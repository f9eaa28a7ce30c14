export { App } from "./App";
export type { AppProps } from "./App";
export { createHostClient, base64ToBytes } from "./host";
export type { HostClient, FileStat, AppInfo, DialogFilter, MessageOptions, AskOptions } from "./host";
export { createSettingsStore, readFlag, writeFlag } from "./settings";
export type { SettingsStore } from "./settings";
