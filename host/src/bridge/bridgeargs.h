#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillora {

// Typed access to the arguments of one request. A missing or mistyped argument gives
// nothing and the error text that the operation answers with.
class BridgeArgs
{
public:
    explicit BridgeArgs(const QJsonObject &args) : m_args(args) {}

    std::optional<QString> string(const QString &name) const;
    std::optional<bool> boolean(const QString &name) const;
    bool flag(const QString &name) const; // absent means false

    static QString missing(const QString &name);

private:
    QJsonObject m_args;
};

} // namespace quillora
