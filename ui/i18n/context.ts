import { createContext } from "preact";
import { useContext } from "preact/hooks";
import { translate } from "./translate";

/** What every component reads to show its texts: the active language id and its lookup. */
export interface Language {
  lang: string;
  /** The text of a key in `lang`, falling back to Korean, then to the key. */
  t: (key: string) => string;
}

/** The language value for `lang`; a new value on every call, so callers keep one per language. */
export function languageFor(lang: string): Language {
  return { lang, t: (key) => translate(lang, key) };
}

/** Carries the active language down the tree; outside any provider it is Korean. */
export const LanguageContext = createContext<Language>(languageFor("ko"));

/** The active language of the nearest `LanguageContext` provider. */
export function useLanguage(): Language {
  return useContext(LanguageContext);
}
