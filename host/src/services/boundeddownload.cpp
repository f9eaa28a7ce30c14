/*
 * Runs one GET and checks it at each stage: on a redirect, on arriving data and at the end. Data
 * goes through readBody(), which has begin() judge the status and announced length before the
 * first byte is kept. The first broken rule is stored in m_refusal, which stops further reading
 * and becomes the error that complete() reports. The body is handed over only when there is no
 * error.
 */
#include "services/boundeddownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace quillora {

namespace {

constexpr int MaxRedirects = 5;
// Aborts a transfer that stalls for this long, so the dialog never waits forever.
constexpr int StallTimeoutMs = 30000;

QString megabytes(qint64 bytes)
{
    // Three significant digits: 52428800 bytes read "50 MiB" and 1572864 read "1.5 MiB".
    return QStringLiteral("%1 MiB").arg(double(bytes) / (1024 * 1024), 0, 'g', 3);
}

} // namespace

BoundedDownload::BoundedDownload(QNetworkAccessManager &network, const QUrl &url, const QSslConfiguration &tls,
                                 qint64 maxBytes, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_maxBytes(maxBytes)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    // Under this policy Qt holds a redirect back until redirectAllowed() is emitted, which leaves
    // the decision to the handler below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(StallTimeoutMs);
    m_reply = network.get(request);
    m_reply->setParent(this);

    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        // The target may be relative, so it is resolved first. It is compared with the address
        // first asked for, not with the previous hop, and port(443) makes a missing port equal to
        // a written ":443".
        const QUrl next = m_reply->url().resolved(target);
        if (next.scheme() == QLatin1String("https") && next.host() == m_url.host() && next.port(443) == m_url.port(443))
            Q_EMIT m_reply->redirectAllowed();
        else
            refuse(QStringLiteral("The server redirected the request to another address (%1); the redirect was refused")
                       .arg(next.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedDownload::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &BoundedDownload::complete);
}

void BoundedDownload::refuse(const QString &error)
{
    // The first reason stands; a later one would hide the cause.
    if (m_refusal)
        return;
    // Set before abort(), which makes the reply finish: complete() would otherwise find no refusal
    // and report a stalled server.
    m_refusal = error;
    // A reply that has already failed (an error status) stops by itself.
    if (m_reply->error() == QNetworkReply::NoError)
        m_reply->abort();
}

bool BoundedDownload::begin()
{
    // Later chunks pass straight through. If the first check failed, m_refusal already keeps
    // readBody() from getting here again.
    if (m_started)
        return true;
    m_started = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        refuse(QStringLiteral("The server answered with HTTP status %1").arg(status));
        return false;
    }
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // With -1 there is nothing to compare beforehand, and the limit is kept by counting the
    // received bytes alone.
    m_announcedLength = known ? length : -1;
    if (m_announcedLength > m_maxBytes) {
        refuse(QStringLiteral("The file is larger than the allowed %1").arg(megabytes(m_maxBytes)));
        return false;
    }
    Q_EMIT started(m_announcedLength);
    return true;
}

void BoundedDownload::readBody()
{
    if (m_refusal || !begin())
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    // The limit itself is allowed: with a maximum of 10 and 8 bytes held, a chunk of 2 is kept and
    // one of 3 is refused whole.
    if (m_body.size() + chunk.size() > m_maxBytes) {
        refuse(QStringLiteral("The file is larger than the allowed %1").arg(megabytes(m_maxBytes)));
        return;
    }
    m_body += chunk;
    Q_EMIT received(chunk.size());
}

void BoundedDownload::complete()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString error;
    if (m_refusal) {
        error = *m_refusal;
    } else if (m_reply->error() == QNetworkReply::OperationCanceledError) {
        // Nothing else cancels it: only the stall timeout does.
        error = QStringLiteral("The server stopped sending for %1 seconds").arg(StallTimeoutMs / 1000);
    } else if (m_reply->error() != QNetworkReply::NoError) {
        // An HTTP error status is told by its number; Qt's own text would repeat the address.
        error = status >= 300 ? QStringLiteral("The server answered with HTTP status %1").arg(status)
                              : m_reply->errorString();
    } else {
        // Takes what is still buffered. For an empty body this is also where begin() first runs,
        // so the status is checked and `started` is emitted before `finished`.
        readBody();
        if (m_refusal)
            error = *m_refusal;
        else if (m_announcedLength >= 0 && m_body.size() != m_announcedLength)
            error = QStringLiteral("The download was cut short");
    }
    Q_EMIT finished(status, error.isEmpty() ? m_body : QByteArray(), error);
    // Deletion waits for the event loop, because this runs inside a signal of m_reply, which is a
    // child of this object.
    deleteLater();
}

} // namespace quillora
