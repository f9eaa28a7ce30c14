export { FindReplaceBar } from "./FindReplaceBar";
export type { FindReplaceBarProps } from "./FindReplaceBar";
export { promptFind, promptReplace, REPLACED_SUFFIX } from "./prompts";
export type { PromptFindContext } from "./prompts";
