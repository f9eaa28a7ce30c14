/** What Tab types in the plain text views. */
export const TAB_TEXT = "  ";
