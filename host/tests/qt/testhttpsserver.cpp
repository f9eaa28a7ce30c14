/*
 * Runs a small HTTPS server for the tests on the loopback address. The constructor has openssl
 * make a self-signed certificate, then listens; each connection gets one prepared response, looked
 * up by path, and is closed. Everything runs on signals, so the test's event loop must turn for a
 * request to be answered. Call isListening before use, since a failed setup leaves the server not
 * listening.
 */
#include "testhttpsserver.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

TestHttpsServer::TestHttpsServer()
{
    if (!makeCertificate())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(m_key);
    // The server asks clients for no certificate. Whether a client accepts this server's
    // certificate is still the client's decision.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection())) {
            socket->setParent(this);
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            // Data that arrived before readyRead was connected would not be announced again.
            if (socket->bytesAvailable() > 0)
                answer(socket);
        }
    });
    // Port 0 lets the system pick a free port, which url() reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_error = m_server.errorString();
}

bool TestHttpsServer::makeCertificate()
{
    const QString certificatePath = m_folder.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = m_folder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // The key has no passphrase, and the address is listed as a subject alternative name because
    // clients match the host in the URL against it.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   keyPath, QStringLiteral("-out"), certificatePath});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile certificate(certificatePath);
    QFile key(keyPath);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The test certificate could not be read");
        return false;
    }
    m_certificate = QSslCertificate(&certificate, QSsl::Pem);
    // The algorithm given here must match the "ec" key requested above.
    m_key = QSslKey(&key, QSsl::Ec, QSsl::Pem);
    return !m_certificate.isNull() && !m_key.isNull();
}

// The path brings its own leading slash; an empty one gives just the scheme, host and port.
QString TestHttpsServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void TestHttpsServer::answer(QSslSocket *socket)
{
    // One request per connection: its first line names the path.
    if (socket->property("answered").toBool() || !socket->canReadLine())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    // "GET /update.json HTTP/1.1" splits into three parts, and part 1 is the path. A malformed
    // line is recorded as an empty path.
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    m_requests << path;

    // Paths without a prepared response get a 404.
    const Response response = m_responses.value(path, Response(404, "not found"));
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\nConnection: close\r\n";
    for (const QByteArray &header : response.headers)
        head += header + "\r\n";
    if (response.length == Response::Length::Announced)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    else if (response.length == Response::Length::Overstated)
        head += "Content-Length: " + QByteArray::number(response.body.size() * 2) + "\r\n";
    socket->write(head + "\r\n" + response.body);
    // Pending bytes are sent before the connection closes. That close ends an Unannounced body and
    // cuts an Overstated one short.
    socket->disconnectFromHost();
}
