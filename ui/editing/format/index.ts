export { formatDocument } from "./formatDocument";
export type { FormatResult } from "./formatDocument";
export type { YamlKeptReason } from "./formatYaml";
