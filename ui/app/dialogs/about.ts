import { version } from "../../../package.json";

/** The program's name as the About box shows it. */
export const APP_NAME = "Quillora";

/** The version of this build, taken from the package manifest. */
export const APP_VERSION: string = version;

/** `url` as the About box shows it: without its scheme and "://" ("https://a.app" gives "a.app"). */
export function addressWithoutScheme(url: string): string {
  return url.replace(/^[a-z][a-z\d+.-]*:\/\//i, "");
}
