#pragma once

#include "bridge/bridgeresult.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>

namespace quillora {

// The one object the page reaches through the web channel. Requests name an operation
// from a fixed table; anything else is refused. Answers are always delivered later from
// the event loop, so several requests may be in flight and complete in any order.
class HostBridge : public QObject
{
    Q_OBJECT
public:
    explicit HostBridge(QObject *parent);

    // Operations are registered once at start by the services that implement them.
    void addOperation(const QString &name, BridgeOperation operation);
    void addAsyncOperation(const QString &name, AsyncBridgeOperation operation);

    // Sends a host event to the page.
    void emitEvent(const QString &name, const QJsonValue &payload = QJsonValue::Null);
    bool isListening(const QString &event) const;
    // A new document starts with no listeners.
    void forgetListeners();

    Q_INVOKABLE void request(int id, const QString &op, const QString &argsJson);

Q_SIGNALS:
    // ok: json is the result as JSON text; otherwise it is the error text itself.
    void answered(int id, bool ok, const QString &json);
    void hostEvent(const QString &name, const QString &payloadJson);

private:
    BridgeResult dispatch(const QString &op, const QString &argsJson) const;
    void dispatchAsync(int id, const AsyncBridgeOperation &operation, const QString &op, const QString &argsJson);
    void answer(int id, const BridgeResult &result);
    void addEventOperations();

    QHash<QString, BridgeOperation> m_operations;
    QHash<QString, AsyncBridgeOperation> m_asyncOperations;
    QHash<QString, int> m_listeners;
};

} // namespace quillora
