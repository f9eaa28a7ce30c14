#pragma once

#include <QList>
#include <QMainWindow>

class QWebEngineProfile;
class QWebEngineView;

namespace quillora {

class HostBridge;
class WebPage;

// The one window of the program, showing the interface document. Closing it waits for
// the interface's consent while the interface listens for "close-requested".
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(QWebEngineProfile *profile, HostBridge *bridge, const QString &title);

    void load();
    void bringToFront();
    void setAlwaysOnTop(bool onTop);
    // Closes the window when a close request is pending; false otherwise.
    bool confirmClose();
    void closeWithoutAsking();
    QWebEngineView *view() const { return m_view; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpPage(QWebEngineProfile *profile);
    void reloadAfterCrash();

    HostBridge *m_bridge;
    QWebEngineView *m_view;
    WebPage *m_page = nullptr;
    bool m_rendererAlive = true;
    bool m_closePending = false;
    bool m_closeAllowed = false;
    // When the renderer ended unexpectedly lately (ms since 1970), to stop a crash loop.
    QList<qint64> m_recentCrashes;
};

} // namespace quillora
