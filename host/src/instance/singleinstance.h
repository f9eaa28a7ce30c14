#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace quillora {

// Keeps the program to one running instance per user. The first process listens on a
// local socket; a later launch hands its arguments and working directory over that
// socket and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Running,   // this process is the instance
        HandedOver // another instance took the launch; this process should end
    };

    SingleInstance(QString socketPath, QObject *parent);

    // $XDG_RUNTIME_DIR/<identifier>.sock, or <temp>/<identifier>-<user>.sock.
    static QString defaultSocketPath();

    // Hands the launch to a running instance, or becomes the running instance (removing
    // the socket a crashed instance left behind).
    Role claim(const QStringList &arguments, const QString &workingDirectory);

Q_SIGNALS:
    void launchReceived(const QStringList &arguments, const QString &workingDirectory);

private:
    bool handOver(const QStringList &arguments, const QString &workingDirectory) const;
    void listen();
    void accept();
    void readLaunch(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};

} // namespace quillora
