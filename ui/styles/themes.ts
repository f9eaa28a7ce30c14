/** One colour theme: its id, the value of the root's `data-theme`, and its menu label. */
export interface Theme {
  readonly id: string;
  readonly label: string;
}

/**
 * The selectable themes in menu order. Each id has a block of variables in themes.css;
 * an id missing there renders with the classic colours.
 */
export const THEMES: readonly Theme[] = [
  { id: "classic", label: "Classic" },
  { id: "dark", label: "Dark" },
  { id: "qlr-azure", label: "QLR Azure" },
  { id: "qlr-ember", label: "QLR Ember" },
  { id: "qlr-duet", label: "QLR Duet" },
];

/** The theme shown when none is stored. */
export const DEFAULT_THEME = "classic";
