/*
 * Builds the running instance and wires its parts together. The constructor creates the services,
 * registers their operations on one shared bridge, and then creates the profile and the window
 * that uses both. After that start shows the window and loads the page, while a later launch
 * raises the same window and may send the page an open-file event. The window's closed signal ends
 * the event loop, and m_restartRequested tells whether a restart was asked for.
 */
#include "app/hostapp.h"

#include "app/appidentity.h"
#include "app/commandline.h"
#include "assets/assetschemehandler.h"
#include "assets/documentserver.h"
#include "bridge/hostbridge.h"
#include "platform/desktopnotifications.h"
#include "platform/terminationsignals.h"
#include "services/appservice.h"
#include "services/dialogservice.h"
#include "services/fileservice.h"
#include "services/openerservice.h"
#include "services/previewfiles.h"
#include "services/printservice.h"
#include "services/processservice.h"
#include "services/recoveryjournal.h"
#include "services/updaterservice.h"
#include "services/windowservice.h"
#include "window/mainwindow.h"
#include "window/webpage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

namespace quillora {

HostApp::HostApp(QStringList arguments)
    : m_arguments(std::move(arguments))
    , m_bridge(new HostBridge(this))
    , m_documents(new DocumentServer(this))
{
    auto *dialogs = new DialogService(this);
    auto *files = new FileService(*m_documents, this);
    auto *opener = new OpenerService(this);
    auto *previews = new PreviewFiles(*opener, this);
    auto *windows = new WindowService(this);
    auto *app = new AppService(m_arguments, this);
    auto *updater = new UpdaterService(UpdaterConfig::fromBuild(), this);
    auto *process = new ProcessService(this);
    auto *prints = new PrintService(this);
    // Operations are registered in the constructor, so they are in place before start asks the
    // window to load the page that calls them.
    dialogs->registerOperations(*m_bridge);
    files->registerOperations(*m_bridge);
    opener->registerOperations(*m_bridge);
    previews->registerOperations(*m_bridge);
    windows->registerOperations(*m_bridge);
    app->registerOperations(*m_bridge);
    updater->registerOperations(*m_bridge);
    process->registerOperations(*m_bridge);
    prints->registerOperations(*m_bridge);
    // Benchmarks compare typing with and without the journal in one run.
    if (qEnvironmentVariableIsEmpty("QUILLORA_TEST_JOURNAL_OFF")) {
        auto *journal = new RecoveryJournal(dataFolder().filePath(QStringLiteral("recovery")), this);
        journal->registerOperations(*m_bridge);
    }

    createProfile();
    m_window = std::make_unique<MainWindow>(m_profile.get(), m_bridge, CommandLine::windowTitle(m_arguments));
    // These services were created before the window because the bridge had to be filled first, so
    // they receive their window here.
    dialogs->setWindow(m_window.get());
    windows->setWindow(m_window.get());
    prints->setWindow(m_window.get(), m_window->view());

    // The process ends with the main window, whatever other windows are open.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Queued, so that quit runs from the event loop after the code that emitted closed has
    // returned, not in the middle of it.
    connect(m_window.get(), &MainWindow::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    connect(process, &ProcessService::restartRequested, this, [this] {
        // Set before close, so the flag already holds when closing leads to quit.
        m_restartRequested = true;
        m_window->close();
    });

    auto *termination = new platform::TerminationSignals(this);
    // Ending the session (a logout) ends the program for good, even with a restart pending.
    connect(termination, &platform::TerminationSignals::terminationRequested, this, [this] {
        m_restartRequested = false;
        m_window->closeWithoutAsking();
    });
}

HostApp::~HostApp()
{
    // The window goes before the profile its page uses. The QObject base deletes the children,
    // among them the bridge and the document server, only after this body, so the scheme handler
    // owned by the profile does not outlive the DocumentServer it refers to.
    m_window.reset();
    m_profile.reset();
}

QDir HostApp::dataFolder()
{
    // GenericDataLocation carries no application name, so the identifier is appended by hand; with
    // the usual Linux defaults this gives ~/.local/share/qlr.quillora.desktop.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                + QString::fromLatin1(identity::Identifier));
}

void HostApp::createProfile()
{
    const QString identifier = QString::fromLatin1(identity::Identifier);
    const QDir dataDir = dataFolder();
    // A profile constructed with a storage name keeps its data on disk; one without a name would
    // be off the record and forget it at exit.
    m_profile = std::make_unique<QWebEngineProfile>(identifier);
    m_profile->setPersistentStoragePath(dataDir.filePath(QStringLiteral("webengine")));
    m_profile->setCachePath(dataDir.filePath(QStringLiteral("cache")));
    m_profile->installUrlSchemeHandler(AssetSchemeHandler::Scheme, new AssetSchemeHandler(*m_documents, m_profile.get()));
    auto *notifications = new platform::DesktopNotifications(this);
    // The lambda holds a plain pointer, which stays valid because the notifier is a child of this
    // object and the profile is destroyed first. Notifications from origins other than the
    // interface are dropped.
    m_profile->setNotificationPresenter([notifications](std::unique_ptr<QWebEngineNotification> notification) {
        if (!WebPage::isInterfaceUrl(notification->origin()))
            return;
        notifications->show(notification->title(), notification->message());
        // Draws nothing itself: it fires the show event on the page's notification object, so the
        // page learns that it was displayed.
        notification->show();
    });
}

void HostApp::start()
{
    m_window->show();
    m_window->activateWindow();
    m_window->load();
}

void HostApp::handleSecondLaunch(const QStringList &arguments)
{
    // Done before the path check, so a second launch without a usable file still raises the
    // window.
    m_window->bringToFront();
    // Judged from this instance's working directory; the handed-over one is not used.
    if (const auto path = CommandLine::existingFirstArgument(arguments, QDir::current()))
        m_bridge->emitEvent(QStringLiteral("open-file"), *path);
}

} // namespace quillora
