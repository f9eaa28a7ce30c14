import { en } from "./en";
import { ja } from "./ja";
import { ko } from "./ko";

/** A language the interface offers: its id and its own name, which is never translated. */
export interface LanguageOption {
  id: string;
  label: string;
}

/** The interface languages, in menu order. */
export const LANGUAGES: readonly LanguageOption[] = [
  { id: "ko", label: "한국어" },
  { id: "en", label: "English" },
  { id: "ja", label: "日本語" },
];

const TABLES: Readonly<Record<string, Readonly<Record<string, string>>>> = { ko, en, ja };

// Own members only, so that ids and keys such as "constructor" never reach Object.prototype.
function entry<T>(record: Readonly<Record<string, T>>, name: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(record, name) ? record[name] : undefined;
}

/**
 * The text of `key` in language `lang`: that language's entry, else the Korean one, else the
 * key itself. An unknown language id reads the Korean table.
 */
export function translate(lang: string, key: string): string {
  const table = entry(TABLES, lang);
  return (table && entry(table, key)) ?? entry(ko, key) ?? key;
}

/**
 * `text` with the first occurrence of the literal `token` (such as "{count}") replaced by
 * `value` written as is: numbers as plain decimal digits, strings verbatim ("$&" included).
 * A text without the token comes back unchanged.
 */
export function fillPlaceholder(text: string, token: string, value: string | number): string {
  // A replacer function keeps "$" sequences in the value from being read as patterns.
  return text.replace(token, () => String(value));
}
