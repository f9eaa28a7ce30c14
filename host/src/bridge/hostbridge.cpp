#include "bridge/hostbridge.h"

#include "bridge/bridgeargs.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace quillora {

namespace {

// QJsonDocument holds only objects and arrays; a one-element array carries any value.
QString toJsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

HostBridge::HostBridge(QObject *parent)
    : QObject(parent)
{
    addEventOperations();
}

void HostBridge::addOperation(const QString &name, BridgeOperation operation)
{
    m_operations.insert(name, std::move(operation));
}

void HostBridge::addBackgroundOperation(const QString &name, BridgeOperation operation)
{
    m_backgroundOperations.insert(name, std::move(operation));
}

void HostBridge::emitEvent(const QString &name, const QJsonValue &payload)
{
    Q_EMIT hostEvent(name, toJsonText(payload));
}

bool HostBridge::isListening(const QString &event) const
{
    return m_listeners.value(event) > 0;
}

void HostBridge::forgetListeners()
{
    m_listeners.clear();
}

void HostBridge::request(int id, const QString &op, const QString &argsJson)
{
    QTimer::singleShot(0, this, [this, id, op, argsJson] {
        const auto background = m_backgroundOperations.constFind(op);
        if (background != m_backgroundOperations.constEnd()) {
            answerInBackground(id, *background, op, argsJson);
            return;
        }
        const auto operation = m_operations.constFind(op);
        const Answer answer = operation == m_operations.constEnd()
            ? Answer{false, QStringLiteral("Operation not permitted: %1").arg(op)}
            : run(*operation, op, argsJson);
        Q_EMIT answered(id, answer.ok, answer.json);
    });
}

void HostBridge::answerInBackground(int id, const BridgeOperation &operation, const QString &op,
                                    const QString &argsJson)
{
    auto *watcher = new QFutureWatcher<Answer>(this);
    connect(watcher, &QFutureWatcher<Answer>::finished, this, [this, watcher, id] {
        const Answer answer = watcher->result();
        watcher->deleteLater();
        Q_EMIT answered(id, answer.ok, answer.json);
    });
    // The answer's JSON text is made on the worker too: for a large file it is most of the work.
    watcher->setFuture(
        QtConcurrent::run(&m_workers, [operation, op, argsJson] { return run(operation, op, argsJson); }));
}

HostBridge::Answer HostBridge::run(const BridgeOperation &operation, const QString &op, const QString &argsJson)
{
    QJsonObject args;
    if (!argsJson.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(argsJson.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {false, QStringLiteral("Invalid arguments for %1: a JSON object is expected").arg(op)};
        args = document.object();
    }
    // Nothing thrown by an operation may cross the event loop; it becomes an error text.
    BridgeResult result;
    try {
        result = operation(args);
    } catch (const std::exception &error) {
        result = BridgeResult::failure(QStringLiteral("%1 failed: %2").arg(op, QString::fromUtf8(error.what())));
    } catch (...) {
        result = BridgeResult::failure(QStringLiteral("%1 failed").arg(op));
    }
    return {result.ok, result.ok ? toJsonText(result.value) : result.error};
}

void HostBridge::addEventOperations()
{
    addOperation(QStringLiteral("event_listen"), [this](const QJsonObject &args) {
        const auto event = BridgeArgs(args).string(QStringLiteral("event"));
        if (!event)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("event")));
        ++m_listeners[*event];
        return BridgeResult::success();
    });
    addOperation(QStringLiteral("event_unlisten"), [this](const QJsonObject &args) {
        const auto event = BridgeArgs(args).string(QStringLiteral("event"));
        if (!event)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("event")));
        if (m_listeners.value(*event) > 1)
            --m_listeners[*event];
        else
            m_listeners.remove(*event);
        return BridgeResult::success();
    });
    addOperation(QStringLiteral("event_emit"), [this](const QJsonObject &args) {
        const auto event = BridgeArgs(args).string(QStringLiteral("event"));
        if (!event)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("event")));
        const QJsonValue payload = args.value(QStringLiteral("payload"));
        // Delivered after the answer, like any other event.
        QTimer::singleShot(0, this, [this, name = *event, payload] {
            emitEvent(name, payload.isUndefined() ? QJsonValue(QJsonValue::Null) : payload);
        });
        return BridgeResult::success();
    });
}

} // namespace quillora
