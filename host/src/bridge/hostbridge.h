#pragma once

#include "bridge/bridgeresult.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QThreadPool>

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
    // An operation that answers later, from the event loop (network transfers).
    void addAsyncOperation(const QString &name, AsyncBridgeOperation operation);
    // An operation that may take long (reading a large file) runs on a worker thread, so
    // the window keeps answering; it must not touch objects of the main thread.
    void addBackgroundOperation(const QString &name, BridgeOperation operation);

    // Sends a host event to the page.
    void emitEvent(const QString &name, const QJsonValue &payload = QJsonValue::Null);
    bool isListening(const QString &event) const;
    // A new document starts with no listeners.
    void forgetListeners();

    // `args` arrive as the web channel decoded them: an object, or nothing at all.
    Q_INVOKABLE void request(int id, const QString &op, const QJsonValue &args);

Q_SIGNALS:
    // ok: json is the result as JSON text; otherwise it is the error text itself.
    void answered(int id, bool ok, const QString &json);
    void hostEvent(const QString &name, const QString &payloadJson);

private:
    struct Answer {
        bool ok;
        QString json;
    };
    static Answer run(const BridgeOperation &operation, const QString &op, const QJsonObject &args);
    void answerInBackground(int id, const BridgeOperation &operation, const QString &op, const QJsonObject &args);
    void dispatchAsync(int id, const AsyncBridgeOperation &operation, const QString &op, const QJsonObject &args);
    void answer(int id, const Answer &answer);
    void addEventOperations();

    QHash<QString, BridgeOperation> m_operations;
    QHash<QString, AsyncBridgeOperation> m_asyncOperations;
    QHash<QString, BridgeOperation> m_backgroundOperations;
    QHash<QString, int> m_listeners;
    // Declared last, so destroyed first: it waits for work still running, which uses
    // nothing else of the bridge.
    QThreadPool m_workers;
};

} // namespace quillora
