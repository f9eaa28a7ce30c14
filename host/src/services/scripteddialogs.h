#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace quillora {

// Dialog answers taken from a file instead of the user, for automated tests of the
// whole program: the file holds a JSON array of answers; each dialog takes the first
// and writes the rest back, and is logged as one JSON line to "<file>.log".
class ScriptedDialogs
{
public:
    explicit ScriptedDialogs(QString scriptPath);

    // The script file named by QUILLORA_TEST_DIALOG_SCRIPT, or empty when not testing.
    static QString scriptPathFromEnvironment();

    // Logs {op, ...request} and returns the next answer; null when the script is
    // missing, empty or unreadable.
    QJsonValue answer(const QString &op, const QJsonObject &request);

private:
    void log(const QString &op, const QJsonObject &request) const;

    QString m_scriptPath;
};

} // namespace quillora
