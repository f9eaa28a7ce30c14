export { UpdateDialog } from "./UpdateDialog";
export type { UpdateDialogProps, UpdateDialogFrameProps, UpdateDialogAction } from "./UpdateDialog";
export { createUpdateTracker } from "./tracker";
export type { UpdateTracker } from "./tracker";
export { hostUpdater } from "./updater";
export type { Updater, UpdateHandle } from "./updater";
export { downloadPageUrl, isUpdateUnsupported } from "./platform";
export { INITIAL_UPDATE_STATE, nextUpdateState, progressPercent, meansNoUpdate } from "./updateState";
export type { UpdateState, UpdateStatus, UpdateEvent, DownloadEvent } from "./updateState";
