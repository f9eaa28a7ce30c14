import type { HostClient } from "../host";

/**
 * Opens `url` with the system's default application; when the host refuses or fails, in
 * a separate web-view window instead. Never rejects: a failure of both is silent.
 */
export async function openExternal(host: Pick<HostClient, "openWithSystem" | "openFallbackWindow">, url: string): Promise<void> {
  try {
    await host.openWithSystem(url);
  } catch {
    await host.openFallbackWindow(url).catch(() => undefined);
  }
}

/** The feedback page of the maker's website, whether or not the address ends in a slash. */
export function feedbackUrl(website: string): string {
  return website.replace(/\/+$/, "") + "/feedback/";
}
