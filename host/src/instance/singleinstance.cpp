/*
 * Decides at start whether this process keeps running or passes its launch to another one over a
 * local socket. claim() tries handOver() first and calls listen() only when that fails. A launch
 * travels as one line of compact JSON holding the arguments and the working directory. On the
 * receiving side accept() watches each connection it keeps, and readLaunch() turns a complete line
 * into launchReceived.
 */
#include "instance/singleinstance.h"

#include "app/appidentity.h"
#include "platform/usercredentials.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

namespace quillora {

namespace {

// Limits each single wait, for the connection or for written bytes, not the hand-over as a whole.
constexpr int HandOverTimeoutMs = 3000;
// A launch message is a few paths; anything far larger is not one of ours.
constexpr qint64 MaxMessageBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

QString SingleInstance::defaultSocketPath()
{
    const QString identifier = QString::fromLatin1(identity::Identifier);
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty())
        return QDir(runtimeDir).filePath(identifier + QStringLiteral(".sock"));
    // The temporary directory may be shared between users, so here the name also carries the
    // user's id.
    return QDir(QDir::tempPath()).filePath(identifier + QLatin1Char('-') + platform::currentUserId()
                                           + QStringLiteral(".sock"));
}

SingleInstance::Role SingleInstance::claim(const QStringList &arguments, const QString &workingDirectory)
{
    if (handOver(arguments, workingDirectory))
        return Role::HandedOver;
    listen();
    return Role::Running;
}

bool SingleInstance::handOver(const QStringList &arguments, const QString &workingDirectory) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(HandOverTimeoutMs))
        return false;
    const QJsonObject launch{{QStringLiteral("args"), QJsonArray::fromStringList(arguments)},
                             {QStringLiteral("cwd"), workingDirectory}};
    // Compact JSON contains no raw line break, so the newline marks the end of the message for
    // readLaunch().
    socket.write(QJsonDocument(launch).toJson(QJsonDocument::Compact) + '\n');
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(HandOverTimeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    // Nobody answered, so a socket file still there belongs to an instance that died.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failure here is only reported: claim() still returns Running, and the program works
    // without receiving later launches.
    if (!m_server->listen(m_socketPath)) {
        std::fprintf(stderr, "Quillora: later launches cannot reach this window (%s)\n",
                     qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!platform::peerIsCurrentUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLaunch(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The whole message may have arrived before the connection was taken.
        if (socket->bytesAvailable() > 0)
            readLaunch(socket);
    }
}

void SingleInstance::readLaunch(QLocalSocket *socket)
{
    // An incomplete line stays buffered until more data leads back here; without a newline, more
    // than 1,048,576 bytes ends the connection.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxMessageBytes)
            socket->abort();
        return;
    }
    const QJsonObject launch = QJsonDocument::fromJson(socket->readLine()).object();
    socket->disconnectFromServer();
    const QJsonValue args = launch.value(QStringLiteral("args"));
    // Text that does not parse gives an empty object, which stops here without a signal.
    if (!args.isArray())
        return;
    QStringList arguments;
    const QJsonArray list = args.toArray();
    for (const QJsonValue &argument : list)
        arguments << argument.toString();
    Q_EMIT launchReceived(arguments, launch.value(QStringLiteral("cwd")).toString());
}

} // namespace quillora
