/** How far from its target the caret may sit before the typewriter scroll moves the document. */
export const TYPEWRITER_TOLERANCE_PX = 4;

/**
 * The distance to scroll the document so that the caret comes to half the scroll area's
 * height, measured from the window's top, or 0 when it is already within the tolerance.
 * `caret` is the caret's rectangle in window coordinates; a rectangle whose top and bottom
 * are both 0 is no caret (an empty line gives no rectangle) and gives 0. `areaHeight` is
 * the visible height of the scroll area; when it is 0, `windowHeight` stands in for it.
 */
export function typewriterDelta(caret: { top: number; bottom: number }, areaHeight: number, windowHeight: number): number {
  if (caret.top === 0 && caret.bottom === 0) return 0;
  const delta = caret.top - (areaHeight || windowHeight) / 2;
  return Math.abs(delta) > TYPEWRITER_TOLERANCE_PX ? delta : 0;
}
