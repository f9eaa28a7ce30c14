#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSslConfiguration;

namespace quillora {

// One HTTPS GET whose body is kept in memory up to a limit. It refuses what a download of
// the updater must never accept: a body over the limit (announced or received), a redirect
// to another scheme, host or port, an answer other than 2xx, and a body shorter than its
// announced length. It ends with exactly one `finished` and then deletes itself.
class BoundedDownload : public QObject
{
    Q_OBJECT
public:
    BoundedDownload(QNetworkAccessManager &network, const QUrl &url, const QSslConfiguration &tls, qint64 maxBytes,
                    QObject *parent);

Q_SIGNALS:
    // The server's answer has begun; `length` is the announced body length, or -1.
    void started(qint64 length);
    void received(qint64 chunkLength);
    // `error` is empty on success; `status` is the HTTP status when the server answered.
    void finished(int status, const QByteArray &body, const QString &error);

private:
    void refuse(const QString &error);
    void readBody();
    void complete();
    bool begin();

    QNetworkReply *m_reply;
    QUrl m_url;
    qint64 m_maxBytes;
    QByteArray m_body;
    qint64 m_announcedLength = -1;
    bool m_started = false;
    std::optional<QString> m_refusal;
};

} // namespace quillora
