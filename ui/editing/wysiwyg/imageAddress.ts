// Where the editor shows an image from. A picture on the disk is named in Markdown by a
// path relative to the document, an absolute path or a file URL; the page can load none
// of these itself, so the host serves such pictures under the program's own origin at
// LOCAL_IMAGE_PREFIX followed by the absolute path, encoded as one segment.

/** The address prefix under which the host serves pictures from the disk. */
export const LOCAL_IMAGE_PREFIX = "/local-image/";

const URL_SCHEME = /^([a-z][a-z\d+.-]*):/i;
// A drive path (C:\ or C:/) or a UNC path: kept as written, and only on Windows.
const WINDOWS_ABSOLUTE = /^([a-z]:[\\/]|\\\\)/i;
const DRIVE_SEGMENT = /^[a-z]:$/i;
const DRIVE_PATH = /^\/([a-z]:)(\/|$)/i;

/** The segment with its percent escapes decoded; as written when they do not decode. */
function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** A file URL of the folder holding `documentPath`, to resolve references against; the root when untitled. */
function folderUrl(documentPath: string | null, windows: boolean): string {
  if (documentPath === null) return "file:///";
  const path = windows ? documentPath.replace(/\\/g, "/") : documentPath;
  const folder = path.slice(0, path.lastIndexOf("/") + 1);
  const encoded = folder
    .split("/")
    .map((segment) => (DRIVE_SEGMENT.test(segment) ? segment : encodeURIComponent(segment)))
    .join("/");
  if (encoded.startsWith("//")) return `file:${encoded}`;
  return `file://${encoded.startsWith("/") ? "" : "/"}${encoded}`;
}

/**
 * The absolute path of the picture an image reference names on the disk, or null when it
 * names none: a web or data address, a fragment, a relative reference in an untitled
 * document (`documentPath` null), or a Windows path elsewhere than on Windows.
 * Relative references (with "./" and "../" steps, percent escapes, a query or fragment
 * cut off as in a browser) resolve against the document's folder; absolute paths and
 * file URLs stand on their own; Windows drive and UNC paths are taken verbatim.
 */
export function localPicturePath(reference: string, documentPath: string | null, windows: boolean): string | null {
  if (reference === "" || reference.startsWith("#") || reference.startsWith("?")) return null;
  if (WINDOWS_ABSOLUTE.test(reference)) return windows ? reference : null;
  const scheme = URL_SCHEME.exec(reference)?.[1].toLowerCase();
  if (scheme !== undefined && scheme !== "file") return null;
  const absolute = scheme !== undefined || reference.startsWith("/") || (windows && reference.startsWith("\\"));
  if (!absolute && documentPath === null) return null;
  let url: URL;
  try {
    url = new URL(reference, folderUrl(absolute ? null : documentPath, windows));
  } catch {
    return null;
  }
  const path = url.pathname.split("/").map(decodeSegment).join("/");
  if (url.host !== "") return windows ? `//${url.host}${path}` : null;
  // A file URL naming a drive names a Windows path.
  if (DRIVE_PATH.test(path)) return windows ? path.slice(1) : null;
  if (!windows) return path;
  // A rooted path without a drive lies on the document's drive.
  const documentDrive = documentPath && /^[a-z]:/i.exec(documentPath)?.[0];
  return documentDrive ? documentDrive + path : null;
}

/**
 * The address the editor loads an image from: for a picture on the disk the host's
 * address of its absolute path, carrying `generation` so that a new one loads the file
 * afresh; any other address as written; null when a local reference cannot be resolved.
 */
export function imageDisplayAddress(reference: string, documentPath: string | null, windows: boolean, generation: number): string | null {
  const path = localPicturePath(reference, documentPath, windows);
  if (path !== null) return `${LOCAL_IMAGE_PREFIX}${encodeURIComponent(path)}?v=${generation}`;
  const scheme = URL_SCHEME.exec(reference)?.[1].toLowerCase();
  return scheme !== undefined && scheme !== "file" && !WINDOWS_ABSOLUTE.test(reference) ? reference : null;
}
