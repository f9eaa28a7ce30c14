/*
 * Plays back dialog answers from a JSON array on disk. The file itself is the queue: an answer is
 * read from its front and the shortened array is written back, so no position is held in memory.
 */
#include "services/scripteddialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace quillora {

ScriptedDialogs::ScriptedDialogs(QString scriptPath)
    : m_scriptPath(std::move(scriptPath))
{
}

QString ScriptedDialogs::scriptPathFromEnvironment()
{
    return qEnvironmentVariable("QUILLORA_TEST_DIALOG_SCRIPT");
}

QJsonValue ScriptedDialogs::answer(const QString &op, const QJsonObject &request)
{
    // Logged before the script is opened, so a request that finds no answer left still leaves its
    // line.
    log(op, request);

    QFile script(m_scriptPath);
    if (!script.open(QIODevice::ReadOnly))
        return QJsonValue::Null;
    QJsonArray answers = QJsonDocument::fromJson(script.readAll()).array();
    // Closed before the same path is replaced below, because Windows refuses to rename over an
    // open file.
    script.close();
    if (answers.isEmpty())
        return QJsonValue::Null;

    const QJsonValue next = answers.takeAt(0);
    QSaveFile rest(m_scriptPath);
    if (rest.open(QIODevice::WriteOnly)) {
        rest.write(QJsonDocument(answers).toJson(QJsonDocument::Compact));
        rest.commit();
    }
    return next;
}

void ScriptedDialogs::log(const QString &op, const QJsonObject &request) const
{
    QJsonObject line = request;
    line.insert(QStringLiteral("op"), op);
    QFile file(m_scriptPath + QStringLiteral(".log"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace quillora
