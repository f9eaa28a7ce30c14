/*
 * Signals a restart request on the next turn of the event loop, and starts a detached copy of the
 * program when the static relaunch is called.
 */
#include "services/processservice.h"

#include "bridge/hostbridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

namespace quillora {

ProcessService::ProcessService(QObject *parent)
    : QObject(parent)
{
}

void ProcessService::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("process_restart"), [this](const QJsonObject &) {
        // After the answer, so the page hears that the request was taken.
        QTimer::singleShot(0, this, &ProcessService::restartRequested);
        return BridgeResult::success();
    });
}

bool ProcessService::relaunch(const QStringList &arguments)
{
    // Drops the first argument, the program's own name: {"app", "a.txt"} passes on only "a.txt".
    // The current folder is handed over so that relative paths still resolve.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments.mid(1), QDir::currentPath());
}

} // namespace quillora
