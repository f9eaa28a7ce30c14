/*
 * Takes requests from the page, runs the operation registered under the requested name and signals
 * the answer with the request's id. request() looks the name up in three tables: operations that
 * call back, those run on a worker thread and those run in place. Whichever way is taken, the
 * outcome becomes an Answer holding JSON or error text and leaves through answer(). The
 * constructor registers the event operations, which keep a listener count per event name;
 * emitEvent() sends without consulting that count.
 */
#include "bridge/hostbridge.h"

#include "bridge/bridgeargs.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace quillora {

namespace {

// QJsonDocument holds only objects and arrays; a one-element array carries any value.
QString toJsonText(const QJsonValue &value)
{
    // Compact form adds no whitespace, so dropping the first and last byte leaves the value alone:
    // the string a gives ["a"], five bytes, of which the middle three stay.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The arguments of a request: a JSON object, or nothing at all.
std::optional<QJsonObject> argsObject(const QJsonValue &args)
{
    // Absent and null arguments both become an empty object, so an operation without arguments
    // needs no special case.
    if (args.isUndefined() || args.isNull())
        return QJsonObject();
    if (!args.isObject())
        return std::nullopt;
    return args.toObject();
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
    // Registering a name again in the same table replaces the earlier operation.
    m_operations.insert(name, std::move(operation));
}

void HostBridge::addAsyncOperation(const QString &name, AsyncBridgeOperation operation)
{
    m_asyncOperations.insert(name, std::move(operation));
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

void HostBridge::request(int id, const QString &op, const QJsonValue &args)
{
    // Deferring to the event loop lets this call return before its answer is signalled. With the
    // bridge as context, a request still waiting is dropped if the bridge is destroyed first.
    QTimer::singleShot(0, this, [this, id, op, args] {
        const auto asyncOperation = m_asyncOperations.constFind(op);
        const auto background = m_backgroundOperations.constFind(op);
        const auto operation = m_operations.constFind(op);
        // The name is checked before the arguments, so an unknown operation is refused as such
        // whatever came with it.
        if (asyncOperation == m_asyncOperations.constEnd() && background == m_backgroundOperations.constEnd()
            && operation == m_operations.constEnd()) {
            answer(id, {false, QStringLiteral("Operation not permitted: %1").arg(op)});
            return;
        }
        // A name present in several tables goes to the callback operation first, then to the
        // background one.
        const auto object = argsObject(args);
        if (!object)
            answer(id, {false, invalidArgs(op)});
        else if (asyncOperation != m_asyncOperations.constEnd())
            dispatchAsync(id, *asyncOperation, op, *object);
        else if (background != m_backgroundOperations.constEnd())
            answerInBackground(id, *background, op, *object);
        else
            answer(id, run(*operation, op, *object));
    });
}

void HostBridge::answer(int id, const Answer &answer)
{
    Q_EMIT answered(id, answer.ok, answer.json);
}

void HostBridge::dispatchAsync(int id, const AsyncBridgeOperation &operation, const QString &op,
                               const QJsonObject &args)
{
    // The operation may answer at once or from a later turn of the event loop, but only once.
    auto answered = std::make_shared<bool>(false);
    // Copies of the reply share one flag, so the first call answers and later ones do nothing.
    BridgeReply reply = [this, id, answered](const BridgeResult &result) {
        if (std::exchange(*answered, true))
            return;
        answer(id, {result.ok, result.ok ? toJsonText(result.value) : result.error});
    };
    // An operation that replies and then throws still gives one answer: the reply from the catch
    // block finds the flag already set.
    try {
        operation(args, reply);
    } catch (const std::exception &error) {
        reply(BridgeResult::failure(QStringLiteral("%1 failed: %2").arg(op, QString::fromUtf8(error.what()))));
    } catch (...) {
        reply(BridgeResult::failure(QStringLiteral("%1 failed").arg(op)));
    }
}

void HostBridge::answerInBackground(int id, const BridgeOperation &operation, const QString &op,
                                    const QJsonObject &args)
{
    auto *watcher = new QFutureWatcher<Answer>(this);
    // The connection is made before the future is set, so a worker that finishes quickly is not
    // missed. With the bridge as receiver, the answer is signalled on the bridge's thread and not
    // on the worker.
    connect(watcher, &QFutureWatcher<Answer>::finished, this, [this, watcher, id] {
        const Answer result = watcher->result();
        watcher->deleteLater();
        answer(id, result);
    });
    // The answer's JSON text is made on the worker too: for a large file it is most of the work.
    watcher->setFuture(QtConcurrent::run(&m_workers, [operation, op, args] { return run(operation, op, args); }));
}

// Being static, this can run on a worker thread without reaching the bridge's members.
HostBridge::Answer HostBridge::run(const BridgeOperation &operation, const QString &op, const QJsonObject &args)
{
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
        // An event not counted yet starts at 0, so its first listener makes the count 1.
        ++m_listeners[*event];
        return BridgeResult::success();
    });
    addOperation(QStringLiteral("event_unlisten"), [this](const QJsonObject &args) {
        const auto event = BridgeArgs(args).string(QStringLiteral("event"));
        if (!event)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("event")));
        // A count of 2 drops to 1; a count of 1 or 0 removes the entry, so a surplus unlisten
        // cannot push it below zero.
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
        // A payload left out is undefined here, and is sent as null.
        const QJsonValue payload = args.value(QStringLiteral("payload"));
        // Delivered after the answer, like any other event.
        QTimer::singleShot(0, this, [this, name = *event, payload] {
            emitEvent(name, payload.isUndefined() ? QJsonValue(QJsonValue::Null) : payload);
        });
        return BridgeResult::success();
    });
}

} // namespace quillora
