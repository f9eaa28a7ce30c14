#pragma once

#include <QObject>
#include <QStringList>

namespace quillora {

class HostBridge;

// Restarting the program: the page asks, the main window closes through its usual path
// (so unsaved work is asked about), and once this process has let go of its single-instance
// socket and web storage, `relaunch` starts it again with the same arguments.
class ProcessService : public QObject
{
    Q_OBJECT
public:
    explicit ProcessService(QObject *parent);

    void registerOperations(HostBridge &bridge);

    // Starts this program again, detached; false when the system refused.
    static bool relaunch(const QStringList &arguments);

Q_SIGNALS:
    void restartRequested();
};

} // namespace quillora
