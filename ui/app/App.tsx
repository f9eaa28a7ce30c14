import { useEffect, useState } from "preact/hooks";
import type { Store, TabManager } from "../documents";
import { TabBar } from "../documents";
import { PlainTextEditor } from "../editing";
import { ignoreFailure } from "./async";
import { CommandStrip } from "./CommandStrip";
import type { HostClient } from "./host";
import type { SettingsStore } from "./settings";
import { startSession } from "./startup";

function useStore<T>(store: Store<T>): T {
  const [value, setValue] = useState(store.get);
  useEffect(() => {
    setValue(store.get);
    return store.subscribe((next) => setValue(() => next));
  }, [store]);
  return value;
}

export interface AppProps {
  manager: TabManager;
  host: HostClient;
  settings: SettingsStore;
}

/** The window's shell: file commands, the tab bar and the editor of the active tab. */
export function App({ manager, host, settings }: AppProps) {
  const state = useStore(manager.store);
  const recentFiles = useStore(manager.recentFiles);
  const active = state.tabs.find((t) => t.id === state.activeTabId) ?? state.tabs[0];

  // Effects run after the first paint, which is when the session starts.
  useEffect(() => startSession({ manager, host, settings }), [manager, host, settings]);

  return (
    <div class="app">
      <CommandStrip
        recentFiles={recentFiles}
        onOpen={() => ignoreFailure(manager.openFile())}
        onSave={() => ignoreFailure(manager.saveFile())}
        onSaveAs={() => ignoreFailure(manager.saveFileAs())}
        onOpenRecent={(path) => ignoreFailure(manager.openRecentFile(path))}
      />
      <TabBar
        tabs={state.tabs}
        activeTabId={state.activeTabId}
        onSwitch={manager.switchTab}
        onClose={(id) => ignoreFailure(manager.closeTab(id))}
        onNew={manager.newFile}
        onReorder={manager.reorderTabs}
      />
      <div class="main-area">
        <div class="editor-wrapper">
          <PlainTextEditor
            key={`${active.id}:${active.fileVersion}`}
            text={active.content}
            onChange={manager.setContent}
          />
        </div>
      </div>
    </div>
  );
}
