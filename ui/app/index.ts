export { App } from "./App";
export type { AppProps } from "./App";
export { createController } from "./controller";
export type { Controller, ViewState, WindowPlatform } from "./controller";
export type { AppCommands } from "./commands";
export { featureHooks } from "./featureHooks";
export type { FeatureHooks, FormatResult } from "./featureHooks";
