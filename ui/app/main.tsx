import { render } from "preact";
import { createTabManager } from "../documents";
import "../styles";
import { App } from "./App";
import { createHostClient } from "./host";
import { createSettingsStore } from "./settings";

// The tab list is restored here, before the first paint; texts follow after it.
const settings = createSettingsStore();
const host = createHostClient();
const manager = createTabManager({ host, settings });

render(<App manager={manager} host={host} settings={settings} />, document.getElementById("root")!);
