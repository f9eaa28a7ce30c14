// Importing this folder applies the stylesheet: the themes first, then the page skeleton,
// then one file per region of the window. The order matters where rules overlap.
import "./themes.css";
import "./base.css";
import "./menubar.css";
import "./toolbar.css";
import "./tabbar.css";
import "./filetree.css";
import "./sidebar.css";
import "./editor.css";
// KaTeX's own rules and fonts come before the document area's.
import "katex/dist/katex.min.css";
import "./document.css";
import "./code-tokens.css";
import "./code-editor-tokens.css";
import "./html-preview.css";
import "./decorations.css";
import "./find.css";
import "./statusbar.css";
import "./dialogs.css";
import "./updates.css";
import "./toast.css";
import "./focus.css";
import "./output.css";
import "./print.css";

export type { Theme } from "./themes";
export { DEFAULT_THEME, THEMES } from "./themes";
