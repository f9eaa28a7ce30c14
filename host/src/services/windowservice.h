#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QPointer>

namespace quillora {

class HostBridge;
class MainWindow;

// Window queries and the few window actions the interface may take.
class WindowService : public QObject
{
    Q_OBJECT
public:
    explicit WindowService(QObject *parent);

    // The window is made after the services; until then window operations fail.
    void setWindow(MainWindow *window);
    void registerOperations(HostBridge &bridge);

private:
    BridgeResult info() const;
    BridgeResult openFallback(const QJsonObject &args) const;

    QPointer<MainWindow> m_window;
};

} // namespace quillora
