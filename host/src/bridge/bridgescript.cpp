/*
 * Reads script sources from the program's built-in resources and wraps each with a name, a world
 * and an injection time.
 */
#include "bridge/bridgescript.h"

#include <QFile>

namespace quillora {

namespace {

QString readResource(const QString &path)
{
    QFile file(path);
    // qFatal ends the program, so no caller goes on with an empty source.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing built-in script %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript makeScript(const QString &name, const QString &source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setWorldId(world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

QList<QWebEngineScript> BridgeScript::scripts()
{
    // Qt's client comes first so that its definitions exist when the relay's code runs.
    const QString relay = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
                          + readResource(QStringLiteral(":/quillora/relay.js"));
    // The alert script needs the main world, because page scripts do not see globals replaced in
    // an isolated one.
    return {
        makeScript(QStringLiteral("quillora-relay"), relay, World),
        makeScript(QStringLiteral("quillora-alert"), readResource(QStringLiteral(":/quillora/alert.js")),
                   QWebEngineScript::MainWorld),
    };
}

} // namespace quillora
