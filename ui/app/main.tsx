import { render } from "preact";
import { createTabManager, journalHostOf } from "../documents";
import "../styles";
import { App } from "./App";
import { createController } from "./controller";
import { createHostClient, createSettingsStore } from "../host";
import { browserPlatform } from "./startup";

// A host that has not answered by then does not hold the window back: the document then
// arrives after the first paint.
const READ_AHEAD_WAIT_MS = 500;

// The settings, the tab list and the active document are read here, before the first paint;
// the other tabs' texts follow after it.
const settings = createSettingsStore();
const host = createHostClient();
const manager = createTabManager({ host, settings, journal: journalHostOf(host) });

// The active document (the command-line file, or the active restored tab) is read while
// the page starts, so that the first frame shows it rather than an empty tab that it
// replaces a moment later.
const readAhead = Promise.race([manager.readActiveDocumentAhead(), new Promise((wait) => setTimeout(wait, READ_AHEAD_WAIT_MS))]);

readAhead.then(() => {
  const controller = createController({ manager, host, settings, platform: browserPlatform });
  render(<App manager={manager} host={host} settings={settings} controller={controller} />, document.getElementById("root")!);
});
