#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

// Arguments for HostBridge::request written as JSON text, handed over as the web channel
// hands over what the page sent: the value the text stands for, or, when it is no JSON at
// all, the text itself.
inline QJsonValue jsonArgs(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return QJsonValue(text);
    return wrapped.array().first();
}
