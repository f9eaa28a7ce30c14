#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>

// An HTTPS server on 127.0.0.1 with a certificate made for the test by openssl, answering
// each path with a prepared response and closing the connection after it.
class TestHttpsServer : public QObject
{
    Q_OBJECT
public:
    struct Response {
        enum class Length {
            Announced,   // Content-Length matches the body
            Unannounced, // no Content-Length; the body ends when the connection closes
            Overstated,  // Content-Length twice the body, which is then cut off
        };

        Response(int status = 200, QByteArray body = {}, QList<QByteArray> headers = {},
                 Length length = Length::Announced)
            : status(status), body(std::move(body)), headers(std::move(headers)), length(length)
        {
        }

        int status;
        QByteArray body;
        // Extra header lines, e.g. "Location: https://...".
        QList<QByteArray> headers;
        Length length;
    };

    TestHttpsServer();

    bool isListening() const { return m_server.isListening(); }
    QString error() const { return m_error; }
    // The certificate to trust: it signs itself.
    QSslCertificate certificate() const { return m_certificate; }
    QString url(const QString &path) const;
    void serve(const QString &path, const Response &response) { m_responses.insert(path, response); }
    // The paths asked for, in order.
    QStringList requests() const { return m_requests; }

private:
    bool makeCertificate();
    void answer(QSslSocket *socket);

    QTemporaryDir m_folder;
    QSslServer m_server;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, Response> m_responses;
    QStringList m_requests;
    QString m_error;
};
