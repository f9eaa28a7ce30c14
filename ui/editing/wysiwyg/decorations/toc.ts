/** A heading as the table of contents lists it. */
export interface TocEntry {
  /** 1 to 6. */
  level: number;
  text: string;
}

/** Whether a paragraph whose text is `text` asks for a table of contents ("[TOC]", any case, spaces around allowed). */
export function isTocMarker(text: string): boolean {
  return text.trim().toLowerCase() === "[toc]";
}

