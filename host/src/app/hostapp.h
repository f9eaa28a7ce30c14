#pragma once

#include <QDir>
#include <QObject>
#include <QStringList>

#include <memory>

class QWebEngineProfile;

namespace quillora {

class DocumentServer;
class HostBridge;
class MainWindow;

// The running instance: services, the web profile and the main window, torn down in
// that reverse order (the page before its profile).
class HostApp : public QObject
{
    Q_OBJECT
public:
    explicit HostApp(QStringList arguments);
    ~HostApp() override;

    // Shows the window and starts loading the interface.
    void start();
    // A later launch of the program handed its arguments to this instance.
    void handleSecondLaunch(const QStringList &arguments);
    // The page asked for a restart and the window has been asked to close.
    bool restartRequested() const { return m_restartRequested; }

private:
    // The program's per-user data: the web profile and the recovery journal.
    static QDir dataFolder();
    void createProfile();

    QStringList m_arguments;
    HostBridge *m_bridge;
    // Made after the bridge, so destroyed after it: the bridge's workers offer documents to it.
    DocumentServer *m_documents;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<MainWindow> m_window;
    bool m_restartRequested = false;
};

} // namespace quillora
