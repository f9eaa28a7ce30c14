#include "bridge/hostbridge.h"

#include "bridge/bridgeargs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace quillora {

namespace {

// QJsonDocument holds only objects and arrays; a one-element array carries any value.
QString toJsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The arguments of a request: a JSON object, or nothing at all.
std::optional<QJsonObject> parseArgs(const QString &argsJson)
{
    if (argsJson.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(argsJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString invalidArgs(const QString &op)
{
    return QStringLiteral("Invalid arguments for %1: a JSON object is expected").arg(op);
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

void HostBridge::addAsyncOperation(const QString &name, AsyncBridgeOperation operation)
{
    m_asyncOperations.insert(name, std::move(operation));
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
        const auto asyncOperation = m_asyncOperations.constFind(op);
        if (asyncOperation != m_asyncOperations.constEnd())
            dispatchAsync(id, *asyncOperation, op, argsJson);
        else
            answer(id, dispatch(op, argsJson));
    });
}

void HostBridge::answer(int id, const BridgeResult &result)
{
    Q_EMIT answered(id, result.ok, result.ok ? toJsonText(result.value) : result.error);
}

void HostBridge::dispatchAsync(int id, const AsyncBridgeOperation &operation, const QString &op,
                               const QString &argsJson)
{
    const auto args = parseArgs(argsJson);
    if (!args) {
        answer(id, BridgeResult::failure(invalidArgs(op)));
        return;
    }
    // The operation may answer at once or from a later turn of the event loop, but only once.
    auto answered = std::make_shared<bool>(false);
    BridgeReply reply = [this, id, answered](const BridgeResult &result) {
        if (std::exchange(*answered, true))
            return;
        answer(id, result);
    };
    try {
        operation(*args, reply);
    } catch (const std::exception &error) {
        reply(BridgeResult::failure(QStringLiteral("%1 failed: %2").arg(op, QString::fromUtf8(error.what()))));
    } catch (...) {
        reply(BridgeResult::failure(QStringLiteral("%1 failed").arg(op)));
    }
}

BridgeResult HostBridge::dispatch(const QString &op, const QString &argsJson) const
{
    const auto operation = m_operations.constFind(op);
    if (operation == m_operations.constEnd())
        return BridgeResult::failure(QStringLiteral("Operation not permitted: %1").arg(op));

    const auto args = parseArgs(argsJson);
    if (!args)
        return BridgeResult::failure(invalidArgs(op));
    // Nothing thrown by an operation may cross the event loop; it becomes an error text.
    try {
        return (*operation)(*args);
    } catch (const std::exception &error) {
        return BridgeResult::failure(QStringLiteral("%1 failed: %2").arg(op, QString::fromUtf8(error.what())));
    } catch (...) {
        return BridgeResult::failure(QStringLiteral("%1 failed").arg(op));
    }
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
