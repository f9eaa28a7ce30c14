import type { AboutDialog } from "./AboutDialog";
import type { PromptDialog } from "./PromptDialog";

export { DialogFrame, DialogMessage } from "./DialogFrame";
export type { DialogFrameProps, DialogAction } from "./DialogFrame";
export { PromptDialog } from "./PromptDialog";
export type { PromptDialogProps } from "./PromptDialog";
export { MessageDialog } from "./MessageDialog";
export type { MessageDialogProps } from "./MessageDialog";
export type { AboutDialogProps } from "./AboutDialog";
export { OPEN_SOURCE_COMPONENTS } from "./components";
export type { OpenSourceComponent } from "./components";
export { APP_NAME, APP_VERSION, addressWithoutScheme } from "./about";

/** The About box: not part of the first screen, so it loads after it. */
export function loadAboutDialog(): Promise<typeof AboutDialog> {
  return import("./AboutDialog").then((module) => module.AboutDialog);
}

/** The prompt: not part of the first screen, so it loads after it. */
export function loadPromptDialog(): Promise<typeof PromptDialog> {
  return import("./PromptDialog").then((module) => module.PromptDialog);
}
