export { LANGUAGES, translate, fillPlaceholder } from "./translate";
export type { LanguageOption } from "./translate";
export { LanguageContext, languageFor, useLanguage } from "./context";
export type { Language } from "./context";
export type { TextKey, TextTable } from "./ko";
