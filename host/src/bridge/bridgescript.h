#pragma once

#include <QList>
#include <QWebEngineScript>

namespace quillora {

// The scripts the host puts into the interface document before its own scripts run.
class BridgeScript
{
public:
    // The web-channel object name the relay looks up.
    static constexpr char ObjectName[] = "quilloraHost";
    // The isolated world that holds the web channel and the relay.
    static constexpr quint32 World = QWebEngineScript::ApplicationWorld;

    // The relay (with Qt's web-channel client) and the alert replacement.
    static QList<QWebEngineScript> scripts();
};

} // namespace quillora
