#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

namespace quillora {

// The outcome of one host operation: a JSON result, or an error text for the page.
struct BridgeResult {
    bool ok = true;
    QJsonValue value;
    QString error;

    static BridgeResult success(const QJsonValue &value = QJsonValue::Null) { return {true, value, {}}; }
    static BridgeResult failure(const QString &error) { return {false, QJsonValue::Null, error}; }
};

using BridgeOperation = std::function<BridgeResult(const QJsonObject &args)>;

// An operation that answers later (network transfers): it is handed the function that
// delivers its one answer.
using BridgeReply = std::function<void(const BridgeResult &result)>;
using AsyncBridgeOperation = std::function<void(const QJsonObject &args, BridgeReply reply)>;

} // namespace quillora
