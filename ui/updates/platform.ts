// What the update dialog decides from the web view itself.

/** Platforms without automatic updates: a user agent that names Linux but not Android. */
export function isUpdateUnsupported(userAgent: string): boolean {
  const agent = userAgent.toLowerCase();
  return agent.includes("linux") && !agent.includes("android");
}

/**
 * The download page of the maker's website in the web view's language: Japanese and
 * English have their own pages, every other language (and none) gets the Korean one.
 */
export function downloadPageUrl(website: string, language: string): string {
  const lang = (language || "ko").toLowerCase();
  const path = lang.startsWith("ja") ? "/ja/download/" : lang.startsWith("en") ? "/en/download/" : "/ko/download/";
  return website.replace(/\/+$/, "") + path;
}
