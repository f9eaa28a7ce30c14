#include "window/mainwindow.h"

#include "bridge/bridgescript.h"
#include "bridge/hostbridge.h"
#include "window/filedropfilter.h"
#include "window/webpage.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace quillora {

namespace {

const QString CloseRequested = QStringLiteral("close-requested");

// A renderer that ends this many times within the window is not started again.
constexpr int CrashLoopCount = 3;
constexpr qint64 CrashLoopWindowMs = 60'000;

} // namespace

MainWindow::MainWindow(QWebEngineProfile *profile, HostBridge *bridge, const QString &title)
    : m_bridge(bridge)
    , m_view(new QWebEngineView(this))
{
    setWindowTitle(title);
    setWindowIcon(QIcon(QStringLiteral(":/quillora/quillora.png")));
    resize(1000, 700);
    setMinimumSize(600, 400);
    setCentralWidget(m_view);
    setUpPage(profile);

    auto *drops = new FileDropFilter(m_view);
    connect(drops, &FileDropFilter::fileDrag, this, [this](const QString &type, const QStringList &paths) {
        m_bridge->emitEvent(QStringLiteral("drag-drop"),
                            QJsonObject{{QStringLiteral("type"), type},
                                        {QStringLiteral("paths"), QJsonArray::fromStringList(paths)}});
    });
}

void MainWindow::setUpPage(QWebEngineProfile *profile)
{
    m_page = new WebPage(profile, m_view);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Copy as Plain Text writes the clipboard from a script; reading it stays refused.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);

    auto *channel = new QWebChannel(m_page);
    channel->registerObject(QString::fromLatin1(BridgeScript::ObjectName), m_bridge);
    m_page->setWebChannel(channel, BridgeScript::World);
    m_page->scripts().insert(BridgeScript::scripts());

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        // A new document: its listeners and any question about closing start afresh.
        m_bridge->forgetListeners();
        m_rendererAlive = true;
        m_closePending = false;
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                m_rendererAlive = false;
                if (status != QWebEnginePage::NormalTerminationStatus)
                    reloadAfterCrash();
            });
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        request.accept();
        if (request.toggleOn())
            showFullScreen();
        else
            showNormal();
    });
    m_view->setPage(m_page);
}

// The interface is loaded again and recovers the unsaved work from the journal, as at a
// start; a renderer that keeps crashing is left alone rather than restarted for ever.
void MainWindow::reloadAfterCrash()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_recentCrashes.removeIf([now](qint64 at) { return now - at > CrashLoopWindowMs; });
    m_recentCrashes.append(now);
    if (m_recentCrashes.size() >= CrashLoopCount || m_closeAllowed)
        return;
    // Not from inside the signal of the ending renderer.
    QTimer::singleShot(0, this, &MainWindow::load);
}

void MainWindow::load()
{
    m_page->load(QUrl(QStringLiteral("quillora://app/index.html")));
}

void MainWindow::bringToFront()
{
    show();
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void MainWindow::setAlwaysOnTop(bool onTop)
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing window flags hides the window.
    if (visible)
        show();
}

bool MainWindow::confirmClose()
{
    if (!m_closePending)
        return false;
    m_closeAllowed = true;
    // Later, so that the request that confirmed is answered first.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

void MainWindow::closeWithoutAsking()
{
    m_closeAllowed = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const bool pageDecides = m_rendererAlive && m_bridge->isListening(CloseRequested);
    if (m_closeAllowed || !pageDecides) {
        event->accept();
        Q_EMIT closed();
        return;
    }
    event->ignore();
    m_closePending = true;
    m_bridge->emitEvent(CloseRequested);
}

} // namespace quillora
