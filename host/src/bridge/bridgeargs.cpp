/*
 * Reads named values out of a request's JSON object without converting between types, so the text
 * "true" does not pass for a boolean.
 */
#include "bridge/bridgeargs.h"

#include <QJsonValue>

namespace quillora {

std::optional<QString> BridgeArgs::string(const QString &name) const
{
    const QJsonValue value = m_args.value(name);
    // An absent name gives an undefined value, which fails this test too; an empty string passes.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> BridgeArgs::boolean(const QString &name) const
{
    const QJsonValue value = m_args.value(name);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

bool BridgeArgs::flag(const QString &name) const
{
    return m_args.value(name).toBool(false);
}

QString BridgeArgs::missing(const QString &name)
{
    return QStringLiteral("Missing or invalid argument: %1").arg(name);
}

} // namespace quillora
