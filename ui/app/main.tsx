import { render } from "preact";
import { createTabManager, journalHostOf } from "../documents";
import "../styles";
import { App } from "./App";
import { createController } from "./controller";
import { createHostClient, createSettingsStore } from "../host";
import { browserPlatform } from "./startup";

// The settings and the tab list are read here, before the first paint; texts follow after it.
const settings = createSettingsStore();
const host = createHostClient();
const manager = createTabManager({ host, settings, journal: journalHostOf(host) });
const controller = createController({ manager, host, settings, platform: browserPlatform });

render(<App manager={manager} host={host} settings={settings} controller={controller} />, document.getElementById("root")!);
