import { useEffect, useMemo, useState } from "preact/hooks";
import type { Store, TabManager } from "../documents";
import { TabBar, listenForRefreshKeys } from "../documents";
import { LANGUAGES, LanguageContext, fillPlaceholder, languageFor } from "../i18n";
import { THEMES } from "../styles/themes";
import { StatusBar, WritingDeskSlot, wordTargetPromptText } from "../writing";
import { ignoreFailure } from "./async";
import type { Controller } from "./controller";
import { MessageDialog, loadAboutDialog, loadPromptDialog } from "./dialogs";
import { EditorArea } from "./EditorArea";
import { chooseEditor } from "./editorChoice";
import { FindBarSlot } from "./FindBarSlot";
import { FocusExitStrip } from "./FocusExitStrip";
import { lazyView } from "./lazyView";
import type { HostClient, SettingsStore } from "../host";
import { MenuBar } from "./MenuBar";
import { FileTreeSlot, OutlineSlot, createFileTreeLoader } from "./SidePanels";
import { startSession } from "./startup";
import { Toolbar } from "./Toolbar";
import { UpdateDialogSlot } from "./UpdateDialogSlot";
import { useWysiwygObstacle } from "./wysiwygFallback";

// Dialogs the first screen never shows load after it.
const AboutDialog = lazyView(loadAboutDialog, () => null);
const PromptDialog = lazyView(loadPromptDialog, () => null);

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
  controller: Controller;
}

/**
 * The whole window: focus-exit strip, menu bar, toolbar, tab bar, the file tree and the
 * outline, the editor of the active tab, status bar, dialogs and toast, all under the
 * language of the controller's state.
 */
export function App({ manager, host, settings, controller }: AppProps) {
  const tabs = useStore(manager.store);
  const recentFiles = useStore(manager.recentFiles);
  const view = useStore(controller.view);
  const language = useMemo(() => languageFor(view.lang), [view.lang]);
  const { t } = language;
  const { commands } = controller;
  const active = tabs.tabs.find((tab) => tab.id === tabs.activeTabId) ?? tabs.tabs[0];
  const { focusMode } = view;
  const obstacle = useWysiwygObstacle(active, view.sourceMode, (key) => controller.showToast(t(key)));
  const writingActive = view.writingMode && active.fileType === "markdown";
  const editorKind = chooseEditor(active.fileType, view, obstacle);

  // Effects run after the first paint, which is when the session starts.
  useEffect(() => startSession({ manager, host, controller }), [manager, host, controller]);
  const fileTree = useMemo(() => createFileTreeLoader(host, settings), [host, settings]);
  const openFromTree = useMemo(() => (path: string) => ignoreFailure(manager.loadFileFromPath(path)), [manager]);
  // The refresh keys work for the whole session, also while the tree is hidden.
  useEffect(() => listenForRefreshKeys(window, fileTree.refresh), [fileTree]);

  return (
    <LanguageContext.Provider value={language}>
      <div class={focusMode ? "app focus-mode" : "app"}>
        {focusMode && <FocusExitStrip onExit={commands.onToggleFocus} />}
        {!focusMode && (
          <MenuBar
            fileName={active.fileName}
            isModified={active.isModified}
            fileType={active.fileType}
            sourceMode={view.sourceMode}
            htmlPreview={view.htmlPreview}
            sidebarVisible={view.sidebarVisible}
            fileTreeVisible={view.fileTreeVisible}
            focusMode={focusMode}
            writingMode={view.writingMode}
            alwaysOnTop={view.alwaysOnTop}
            autoSaveEnabled={view.autoSaveEnabled}
            recentFiles={recentFiles}
            fontSize={view.fontSize}
            theme={view.theme}
            themes={THEMES}
            languages={LANGUAGES}
            commands={commands}
            onFeedback={controller.openFeedback}
          />
        )}
        {!focusMode && !view.sourceMode && <Toolbar editorRef={controller.editorRef} />}
        {!focusMode && (
          <TabBar
            tabs={tabs.tabs}
            activeTabId={tabs.activeTabId}
            onSwitch={manager.switchTab}
            onClose={(id) => ignoreFailure(manager.closeTab(id))}
            onNew={commands.onNew}
            onReorder={manager.reorderTabs}
          />
        )}
        <div class="main-area">
          <FileTreeSlot
            visible={view.fileTreeVisible && !focusMode}
            loader={fileTree}
            onOpenFile={openFromTree}
          />
          <OutlineSlot
            visible={view.sidebarVisible && !focusMode}
            markdown={active.content}
            onChange={active.fileType === "markdown" ? controller.replaceActiveText : undefined}
          />
          <div class="editor-wrapper">
            <FindBarSlot
              visible={view.findBarVisible && !view.sourceMode}
              replaceMode={view.findReplaceMode}
              onClose={controller.closeFindBar}
              editorRef={controller.editorRef}
              editorKey={`${active.id}:${editorKind}`}
            />
            <EditorArea
              tab={active}
              kind={editorKind}
              fontSize={view.fontSize}
              writingMode={writingActive}
              editorRef={controller.editorRef}
              codeEditorRef={controller.codeEditorRef}
              onChange={controller.editorChangedIn}
              onOpenLink={controller.openExternal}
              onOpenInBrowser={(html) => ignoreFailure(host.openHtmlInBrowser(html))}
            />
          </div>
          {/* The statistics start from the documents as read, not from the empty tabs before: a
              stored baseline of today would otherwise give way to an empty text at every start. */}
          <WritingDeskSlot
            text={active.content}
            active={writingActive && view.startupFilesRead}
            visible={writingActive && !focusMode}
            onClose={commands.onToggleWritingMode}
            onEditGoal={controller.openDailyGoalPrompt}
          />
        </div>
        {!focusMode && (
          <StatusBar
            chars={view.counts.chars}
            words={view.counts.words}
            lines={view.counts.lines}
            filePath={active.filePath}
            sourceMode={view.sourceMode}
            autoSave={view.autoSaveEnabled}
            fontSize={view.fontSize}
            wordTarget={view.wordTarget}
            selectionCount={view.selectionCount}
          />
        )}
        <AboutDialog visible={view.aboutVisible} onClose={controller.closeAbout} website={view.website} onOpenLink={controller.openExternal} />
        <PromptDialog
          visible={view.wordTargetPromptVisible}
          title={t("menu.wordTarget")}
          placeholder="500"
          defaultValue={wordTargetPromptText(view.wordTarget)}
          onConfirm={controller.confirmWordTarget}
          onCancel={controller.cancelWordTarget}
        />
        <PromptDialog
          visible={view.dailyGoalPrompt !== null}
          title={t("writing.goalPrompt")}
          placeholder="500"
          defaultValue={String(view.dailyGoalPrompt ?? "")}
          onConfirm={controller.confirmDailyGoal}
          onCancel={controller.cancelDailyGoal}
        />
        <MessageDialog
          visible={view.whatsNewVersion !== null}
          title={fillPlaceholder(t("update.whatsNewTitle"), "{version}", view.whatsNewVersion ?? "")}
          message={fillPlaceholder(t("update.whatsNewMessage"), "{version}", view.whatsNewVersion ?? "")}
          onClose={controller.closeWhatsNew}
        />
        <UpdateDialogSlot host={host} website={view.website} onOpenLink={controller.openExternal} />
        {view.toast && (
          <div key={view.toast.serial} class="app-toast" role="status">
            {view.toast.text}
          </div>
        )}
      </div>
    </LanguageContext.Provider>
  );
}
