/*
 * Lets the page query and control the main window through bridge operations. The window is handed
 * over separately from the registration, so the operations can exist before it does; each one
 * tests for it when called and fails with a common message if it is absent. Replies are immediate,
 * as nothing here waits for the network or the user.
 */
#include "services/windowservice.h"

#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"
#include "window/fallbackwindow.h"
#include "window/mainwindow.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QUrl>

namespace quillora {

namespace {

BridgeResult noWindow()
{
    return BridgeResult::failure(QStringLiteral("The window is not available"));
}

// Asks for the screens on each call, so a monitor plugged in later shows up. Sizes are in
// device-independent pixels: 1920 by 1080 with a scale factor of 1.5 stands for 2880 by 1620
// physical pixels.
QJsonArray monitors()
{
    QJsonArray list;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect geometry = screen->geometry();
        list.append(QJsonObject{
            {QStringLiteral("name"), screen->name()},
            {QStringLiteral("x"), geometry.x()},
            {QStringLiteral("y"), geometry.y()},
            {QStringLiteral("width"), geometry.width()},
            {QStringLiteral("height"), geometry.height()},
            {QStringLiteral("scaleFactor"), screen->devicePixelRatio()},
        });
    }
    return list;
}

} // namespace

WindowService::WindowService(QObject *parent)
    : QObject(parent)
{
}

void WindowService::setWindow(MainWindow *window)
{
    m_window = window;
}

void WindowService::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("window_set_always_on_top"), [this](const QJsonObject &args) {
        const auto value = BridgeArgs(args).boolean(QStringLiteral("value"));
        // Arguments are checked before the window, so a malformed call is reported as such even
        // when there is no window.
        if (!value)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("value")));
        if (!m_window)
            return noWindow();
        m_window->setAlwaysOnTop(*value);
        return BridgeResult::success();
    });
    bridge.addOperation(QStringLiteral("window_info"), [this](const QJsonObject &) { return info(); });
    bridge.addOperation(QStringLiteral("window_open_fallback"),
                        [this](const QJsonObject &args) { return openFallback(args); });
    bridge.addOperation(QStringLiteral("window_confirm_close"), [this](const QJsonObject &) {
        if (!m_window)
            return noWindow();
        // Confirming works only as the answer to a close request that is still waiting; otherwise
        // the page gets an error and no success.
        if (!m_window->confirmClose())
            return BridgeResult::failure(QStringLiteral("No close request is pending"));
        return BridgeResult::success();
    });
}

BridgeResult WindowService::info() const
{
    if (!m_window)
        return noWindow();
    // The position is that of the frame, with title bar and borders, while width and height below
    // are those of the content alone. Together they do not describe one rectangle.
    const QRect frame = m_window->frameGeometry();
    return BridgeResult::success(QJsonObject{
        {QStringLiteral("title"), m_window->windowTitle()},
        {QStringLiteral("width"), m_window->width()},
        {QStringLiteral("height"), m_window->height()},
        {QStringLiteral("x"), frame.x()},
        {QStringLiteral("y"), frame.y()},
        {QStringLiteral("maximized"), m_window->isMaximized()},
        {QStringLiteral("minimized"), m_window->isMinimized()},
        {QStringLiteral("fullscreen"), m_window->isFullScreen()},
        {QStringLiteral("focused"), m_window->isActiveWindow()},
        {QStringLiteral("alwaysOnTop"), m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)},
        {QStringLiteral("monitors"), monitors()},
    });
}

BridgeResult WindowService::openFallback(const QJsonObject &args) const
{
    const auto address = BridgeArgs(args).string(QStringLiteral("url"));
    if (!address)
        return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("url")));
    const QUrl url(*address, QUrl::StrictMode);
    // Only web addresses: the window must not become a viewer of local files.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return BridgeResult::failure(QStringLiteral("Only http and https addresses can be opened: %1").arg(*address));
    if (!m_window)
        return noWindow();
    auto *window = new FallbackWindow(url, m_window);
    window->show();
    return BridgeResult::success();
}

} // namespace quillora
